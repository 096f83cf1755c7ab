// A routine run in-process under a key script, with what it shows kept for the checks.
#include "scripted_session.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_script.h"
#include "platform/program_end.h"

namespace marvane {

namespace {

HeadlessOptions options_with(std::FILE* transcript, bool graphics) {
  HeadlessOptions options;
  options.transcript = transcript;
  options.graphics = graphics;
  return options;
}

}  // namespace

void PrintTo(const ScriptedSession::DrawnText& drawn, std::ostream* out) {
  *out << "(" << drawn.x << ", " << drawn.y << ") colour " << drawn.colour << " \"" << drawn.text
       << "\"";
}

// data_ and size_ are declared before stream_, so their initialisers have run by the time
// open_memstream takes their addresses.
TranscriptBuffer::TranscriptBuffer() : stream_(open_memstream(&data_, &size_)) {}

TranscriptBuffer::~TranscriptBuffer() {
  // Closing comes first because it flushes into the buffer and may still move it; only then is
  // data_ final and the caller's to free.
  std::fclose(stream_);
  std::free(data_);
}

std::string TranscriptBuffer::text() {
  // data_ and size_ are only brought up to date by a flush or close, and a later write may move
  // the buffer, hence the copy.
  std::fflush(stream_);
  return std::string(data_, size_);
}

ScriptedSession::ScriptedSession(const std::string& keys, bool graphics)
    : HeadlessFrontEnd(parse_key_script(keys), options_with(stream(), graphics)) {
  reset_graphics();
  reset_console();
  set_front_end(this);
}

ScriptedSession::~ScriptedSession() {
  // Null is set, not the previous front end, so sessions must not overlap.
  set_front_end(nullptr);
}

void ScriptedSession::graphics_text(int x, int y, int colour, const std::string& text) {
  drawn.push_back({x, y, colour, text});
}

std::string ScriptedSession::unread_keys() {
  std::string keys;
  try {
    // The loop's only exit is the ProgramEnd that getch throws; the keys are consumed on the way.
    for (;;) keys += char(getch());
  } catch (const ProgramEnd&) {
    // the script has run out
  }
  return keys;
}

std::string ScriptedSession::transcript() {
  return text();
}

}  // namespace marvane
