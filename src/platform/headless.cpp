// The headless front end: a key script types, the program's own clock keeps time.
#include "platform/headless.h"

#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/text_render.h"

namespace marvane {

// Plays a script of key, shot and mouse items from front to back against a clock that moves only
// when the program pauses or waits for a timed key. Waiting and pausing save the shots that are
// due, while polling and mouse queries only apply pointer items, so a shot at the front holds back
// the keys behind it. The clock value of the last key read is the base for timing the next one.
HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptItem> script, HeadlessOptions options)
    : script_(script.begin(), script.end()), options_(std::move(options)) {}

void HeadlessFrontEnd::take_shots() {
  // Pointer items are applied before the first shot and after each one, so a run of mixed items is
  // used up and the script is left empty or with a key at its front.
  apply_mouse();
  while (!script_.empty() && script_.front().kind == ScriptItem::Kind::Shot) {
    const std::string name = script_.front().shot;
    script_.pop_front();
    const std::string path =
        options_.shots_dir.empty() ? name + ".png" : options_.shots_dir + "/" + name + ".png";
    try {
      write_png(path,
                graphics_shown_ ? to_image(screen_frame()) : render_text_screen(text_screen()));
    } catch (const std::exception& e) {
      throw ProgramEnd(ProgramEnd::Screen::Stderr, e.what(), 2);
    }
    shots_taken_.push_back(name);
    apply_mouse();
  }
}

void HeadlessFrontEnd::apply_mouse() {
  while (!script_.empty() && script_.front().kind == ScriptItem::Kind::Mouse) {
    mouse_ = script_.front().mouse;
    script_.pop_front();
  }
}

// An untimed key counts as pressed kPatienceMs after the last read: with that read at 2000, it
// shows from 12000, but a key with a wait of 300 shows from 2300.
bool HeadlessFrontEnd::next_key_pressed_by(long when_ms) const {
  if (script_.empty() || script_.front().kind != ScriptItem::Kind::Key) return false;
  const int wait = script_.front().wait_ms;
  const long pressed_at = last_read_ms_ + (wait >= 0 ? wait : kPatienceMs);
  return when_ms >= pressed_at;
}

int HeadlessFrontEnd::wait_key() {
  if (!pressed_.empty()) {
    const int byte = pressed_.front();
    pressed_.pop_front();
    return byte;
  }
  take_shots();
  if (script_.empty())
    throw ProgramEnd(ProgramEnd::Screen::Stderr,
                     "the key script ran out while the program waits for a key", 3);
  ScriptItem key = std::move(script_.front());
  script_.pop_front();
  // A timed key is pressed at its time; the program waits until then.
  if (key.wait_ms >= 0 && now_ms_ < last_read_ms_ + key.wait_ms)
    now_ms_ = last_read_ms_ + key.wait_ms;
  // Set after the clock may have moved: a wait of 200 after a read at 500 gives 700, or 900 if the
  // clock already stood there.
  last_read_ms_ = now_ms_;
  // An extended key such as 0, 72 returns 0 now and 72 on the next call, so bytes must not be
  // empty.
  pressed_.assign(key.bytes.begin() + 1, key.bytes.end());
  return key.bytes.front();
}

bool HeadlessFrontEnd::key_waiting() {
  if (!pressed_.empty()) return true;
  apply_mouse();
  if (next_key_pressed_by(now_ms_)) return true;
  // Polling for a key that the script will never give: the run cannot go on.
  if (script_.empty() && now_ms_ >= last_read_ms_ + kPatienceMs)
    throw ProgramEnd(ProgramEnd::Screen::Stderr,
                     "the key script ran out while the program waits for a key", 3);
  return false;
}

void HeadlessFrontEnd::pause(int ms) {
  // Shots come before the clock moves, and even when ms is zero or negative.
  take_shots();
  if (ms > 0) now_ms_ += ms;
}

// A transcript or trace that cannot be written ends the run: what it would have shown is lost.
void HeadlessFrontEnd::text_written(const std::string& text, int fg, int bg) {
  (void)fg, (void)bg;
  if (!options_.transcript) return;
  const std::string shown = shown_on_a_stream(text);
  if (std::fwrite(shown.data(), 1, shown.size(), options_.transcript) != shown.size())
    throw ProgramEnd(ProgramEnd::Screen::Stderr,
                     std::string("cannot write the transcript: ") + std::strerror(errno), 2);
}

void HeadlessFrontEnd::graphics_text(int x, int y, int colour, const std::string& text) {
  if (options_.trace &&
      std::fprintf(options_.trace, "%d %d %d %s\n", x, y, colour, text.c_str()) < 0)
    throw ProgramEnd(ProgramEnd::Screen::Stderr,
                     std::string("cannot write the trace file: ") + std::strerror(errno), 2);
}

MouseState HeadlessFrontEnd::mouse() {
  apply_mouse();
  return mouse_;
}

void HeadlessFrontEnd::move_pointer(int x, int y) {
  mouse_.x = x;
  mouse_.y = y;
}

}  // namespace marvane
