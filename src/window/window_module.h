// What the program asks of its window: the front end in the module marvane-window.so (SDL2 and
// Xlib), which the program loads only when it opens a window, so that no other run loads them.
#pragma once

#include <string>

#include "platform/frontend.h"

namespace marvane {

struct WindowOptions {
  // The window's first size as a whole multiple of 640 x 480, reduced to what fits the display;
  // 0 for the largest multiple in halves that fits with the window's frame.
  int scale = 0;
  bool graphics = true;  // false: as a PC without a graphics display
};

class Window : public FrontEnd {
 public:
  // The multiple of 640 x 480 the window opened at (1, 1.5, 2, ...).
  virtual double scale() const = 0;
  // The usable area of its display, in pixels.
  virtual int display_width() const = 0;
  virtual int display_height() const = 0;
  // The video driver, and how the picture gets into the window.
  virtual std::string video_description() const = 0;
  // How many times the window has been drawn since it opened.
  virtual long pictures_shown() const = 0;
};

// The module, and its entry point: it opens the window, or gives nullptr with the reason in *why
// when no window can be had here (no display). The window is the caller's to delete.
inline constexpr const char* kWindowModule = "marvane-window.so";
inline constexpr const char* kWindowEntry = "marvane_open_window";
using WindowEntry = Window* (*)(const WindowOptions& options, std::string* why);

}  // namespace marvane
