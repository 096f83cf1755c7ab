// The window front end: one SDL window that is the PC's monitor. It shows the text screen or the
// graphics screen, whichever is active, at the moments the program waits; it delivers the keys and
// the mouse of the window, and keeps real time.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/frontend.h"

namespace marvane {

struct WindowOptions {
  int scale = 2;         // the window's first size, as a whole multiple of 640 x 480
  bool graphics = true;  // false: as a PC without a graphics display
};

class WindowFrontEnd : public FrontEnd {
 public:
  // Closing the window ends the program at once, as an interrupted program does.
  static constexpr int kClosedStatus = 130;
  // While the program only polls the keyboard, the screen is shown this often.
  static constexpr int kPollPresentMs = 50;
  // The text screen (640 x 400) stands this far down in the 640 x 480 picture, black above and
  // below.
  static constexpr int kTextTop = 40;

  // Opens the window; nullptr, with the reason in *why, when no window can be had (no display).
  static std::unique_ptr<WindowFrontEnd> open(const WindowOptions& options, std::string* why);
  ~WindowFrontEnd() override;
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  bool graphics_available() const override { return options_.graphics; }
  std::string why_no_graphics() const override { return "graphics turned off by --no-graphics"; }
  int wait_key() override;
  bool key_waiting() override;
  void pause(int ms) override;
  MouseState mouse() override;
  void show_pointer(bool shown) override;
  void move_pointer(int x, int y) override;

  // Shows the active screen now: converts it to colours, uploads it and draws it scaled.
  void present();
  // The 640 x 480 picture that was shown last.
  RgbImage presented_picture() const;
  // What the window holds now, at the window's own size, read back from the renderer.
  RgbImage read_window();
  // The video driver and renderer in use, as "x11, opengl".
  std::string video_description() const;

 private:
  WindowFrontEnd(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                 const WindowOptions& options);
  void compose();  // the active screen into picture_
  void draw();     // picture_'s texture into the window, letterboxed
  void present_now_and_then();
  void take_events();  // every event waiting, without waiting
  void handle(const SDL_Event& event);
  void end_if_closed() const;
  void set_mouse_from_window(int wx, int wy);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  WindowOptions options_;
  std::vector<std::uint32_t> picture_;  // ARGB, 640 x 480
  std::deque<int> keys_;                // bytes in PC form, waiting to be read
  MouseState mouse_;
  bool closed_ = false;
  std::chrono::steady_clock::time_point last_present_;
};

}  // namespace marvane
