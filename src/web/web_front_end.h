// The web front end: a canvas of the page is the PC's monitor. It shows the text screen or the
// graphics screen, whichever is active, at the moments the program waits; it delivers the keys
// and the mouse of the page, and keeps the browser's time. While the program waits the browser
// runs on: the program is suspended (Asyncify) and resumed by a key or the end of a pause.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/frontend.h"

namespace marvane {

class WebFrontEnd : public FrontEnd {
 public:
  // While the program only polls the keyboard, the screen is shown this often.
  static constexpr int kPollPresentMs = 50;
  explicit WebFrontEnd(bool graphics);

  bool graphics_available() const override { return graphics_; }
  std::string why_no_graphics() const override { return "graphics turned off by ?no-graphics"; }
  int wait_key() override;
  bool key_waiting() override;
  void pause(int ms) override;
  MouseState mouse() override;
  void show_pointer(bool shown) override;
  void move_pointer(int x, int y) override;

  // Shows the active screen in the canvas now.
  void present();

 private:
  void present_now_and_then();
  void take_keys();  // the keys the page holds, as PC bytes

  bool graphics_;
  std::vector<std::uint8_t> picture_;  // RGBA, 640 x 480
  std::deque<int> keys_;
  double last_present_ms_ = 0;
};

}  // namespace marvane
