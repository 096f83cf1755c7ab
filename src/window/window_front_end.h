// The window front end: one SDL window that is the PC's monitor. It shows the text screen or the
// graphics screen, whichever is active, over the same 4:3 area, at the moments the program waits;
// it delivers the keys and the mouse of the window, and keeps real time.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "window/picture_scaler.h"
#include "window/window_module.h"
#include "window/x11_watch.h"

namespace marvane {

class WindowFrontEnd : public Window {
 public:
  // Closing the window ends the program at once, as an interrupted program does.
  static constexpr int kClosedStatus = 130;
  // While the program only polls the keyboard, the screen is shown this often.
  static constexpr int kPollPresentMs = 50;
  // The text cursor is shown and hidden every 16 frames of a VGA monitor's 70 Hz.
  static constexpr int kCursorBlinkMs = 229;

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

  // Shows the active screen now: takes its picture and puts what changed into the window.
  void present();
  // The screen's picture shown last (640 x 480, or 640 x 400 for the text screen), unscaled.
  RgbImage presented_picture() const;
  // Whether the text cursor was drawn in that picture.
  bool cursor_shown() const { return cursor_shown_; }
  // What the window holds now, at the window's own size, read back from its memory.
  RgbImage read_window();
  // Gives the window a new size, as a person dragging its edge does.
  void resize(int w, int h);
  bool full_screen() const;
  // Full screen and back, as F11 and Alt+Enter do.
  void toggle_full_screen();

  // The multiple of 640 x 480 the window opened at (1, 1.5, 2, ...), and the usable area of its
  // display.
  double scale() const override { return halves_ / 2.0; }
  int display_width() const override { return display_area_.w; }
  int display_height() const override { return display_area_.h; }
  // The window's place on the display and its size.
  SDL_Rect window_rect() const;
  SDL_Rect display_area() const { return display_area_; }
  // The video driver, and how the picture gets into the window.
  std::string video_description() const override;
  // How many times the window has been drawn since it opened.
  long pictures_shown() const override { return pictures_shown_; }

 private:
  WindowFrontEnd(SDL_Window* window, const WindowOptions& options, int halves,
                 SDL_Rect display_area);
  void compose();            // the active screen into picture_
  void set_cursor(bool on);  // the text cursor into picture_, or out of it
  // Puts the picture into the window: the screen's new one, or the one shown last again (after
  // the window was uncovered or resized).
  void show(bool new_picture);
  // Writes the scaled rows into the window's memory at the band.
  void draw_band(SDL_Surface* surface, Rows rows, const SDL_Rect& band);
  void present_now_and_then();
  // Takes events until the time comes, or until a key waits if keys end the wait; meanwhile the
  // text cursor blinks.
  void wait_events(std::chrono::steady_clock::time_point until, bool until_key);
  bool cursor_phase_on(std::chrono::steady_clock::time_point at) const;
  void take_events();  // every event waiting, without waiting
  void handle(const SDL_Event& event);
  void end_if_closed() const;
  void set_mouse_from_window(int wx, int wy);

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's memory as last drawn, to know when it is new
  int surface_w_ = 0, surface_h_ = 0;
  std::unique_ptr<X11Watch> watch_;
  WindowOptions options_;
  int halves_;  // the first size in halves of 640 x 480
  SDL_Rect display_area_;
  // With no window manager to ask, full screen is the window moved over the whole display by the
  // program itself, and back to this place and size.
  bool no_window_manager_ = false;
  std::optional<SDL_Rect> windowed_;
  std::vector<std::uint32_t> picture_;  // the active screen, 0xffRRGGBB
  std::vector<std::uint32_t> band_;     // for a window memory of another pixel format
  int picture_w_ = 0, picture_h_ = 0;
  bool cursor_shown_ = false;
  int cursor_col_ = 0, cursor_row_ = 0;
  PictureScaler scaler_;
  std::deque<int> keys_;  // bytes in PC form, waiting to be read
  MouseState mouse_;
  bool closed_ = false;
  long pictures_shown_ = 0;
  std::chrono::steady_clock::time_point opened_, last_present_;
};

}  // namespace marvane
