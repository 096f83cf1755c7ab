// The headless front end: keys from a script, time that is the program's own, the text screen
// copied to a stream, graphics text traced, and screens saved as PNG on request.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/key_script.h"

namespace marvane {

struct HeadlessOptions {
  std::string shots_dir;            // where {SHOT name} saves name.png; empty: shots are refused
  std::FILE* transcript = nullptr;  // gets everything written to the text screen
  std::FILE* trace = nullptr;       // gets one line per text drawn on the graphics screen
  bool graphics = true;             // false: as a PC without a suitable display
};

class HeadlessFrontEnd : public FrontEnd {
 public:
  // A plain key that the program only polls for (never waits for) is pressed after this long.
  static constexpr long kPatienceMs = 10000;

  HeadlessFrontEnd(std::vector<ScriptItem> script, HeadlessOptions options);

  bool graphics_available() const override { return options_.graphics; }
  std::string why_no_graphics() const override { return "graphics turned off by --no-graphics"; }
  int wait_key() override;
  bool key_waiting() override;
  void pause(int ms) override;
  void text_written(const std::string& text, int fg, int bg) override;
  void graphics_text(int x, int y, int colour, const std::string& text) override;
  void mode_changed(bool graphics) override { graphics_shown_ = graphics; }
  MouseState mouse() override;
  void move_pointer(int x, int y) override;

  long now_ms() const { return now_ms_; }
  const std::vector<std::string>& shots_taken() const { return shots_taken_; }

 private:
  void take_shots();   // the program waits: save the shots that are due
  void apply_mouse();  // pointer positions reached in the script
  bool next_key_pressed_by(long when_ms) const;

  std::deque<ScriptItem> script_;
  HeadlessOptions options_;
  std::deque<int> pressed_;  // the rest of an extended key, read on the next call
  long now_ms_ = 0;
  long last_read_ms_ = 0;
  bool graphics_shown_ = false;
  MouseState mouse_;
  std::vector<std::string> shots_taken_;
};

}  // namespace marvane
