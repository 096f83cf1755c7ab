// What a front end (a window, a terminal, a key script) supplies to the emulated PC: it shows the
// screens, delivers keys and the mouse, and keeps time.
#pragma once

#include <memory>
#include <string>

namespace marvane {

struct MouseState {
  int x = 0, y = 0;  // screen pixels
  int buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Whether a graphics screen can be shown (false on a terminal or with --no-graphics), and if
  // not, why, in a few words for the graphics error message.
  virtual bool graphics_available() const = 0;
  virtual std::string why_no_graphics() const { return "no graphics screen"; }
  // The next key byte; waits until one comes. The screen is shown while waiting.
  virtual int wait_key() = 0;
  // Whether a key byte is waiting; never waits. May show the screen now and then.
  virtual bool key_waiting() = 0;
  // A pause in milliseconds of the program's time; the screen is shown during it.
  virtual void pause(int ms) = 0;
  // Text written to the text screen in the colours given, for front ends that show it as a
  // stream (a terminal) or copy it elsewhere (standard output of a headless run).
  virtual void text_written(const std::string& text, int fg, int bg) {
    (void)text, (void)fg, (void)bg;
  }
  // The text screen has been cleared in the background colour.
  virtual void text_cleared(int bg) { (void)bg; }
  // A text drawn on the graphics screen at screen position (x, y) in the colour.
  virtual void graphics_text(int x, int y, int colour, const std::string& text) {
    (void)x, (void)y, (void)colour, (void)text;
  }
  // The graphics screen has been started or closed.
  virtual void mode_changed(bool graphics) { (void)graphics; }
  // The mouse as the user or script has it; confining is done by the mouse layer.
  virtual MouseState mouse() { return {}; }
  virtual void show_pointer(bool shown) { (void)shown; }
  virtual void move_pointer(int x, int y) { (void)x, (void)y; }
};

// The front end that the console and the device talk to. Without one set, keys run out at once.
FrontEnd& front_end();
void set_front_end(FrontEnd* front);

}  // namespace marvane
