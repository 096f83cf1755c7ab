// A routine run in-process under a key script: a fresh console and graphics device, the headless
// front end typing the keys, the texts drawn on the graphics screen and the transcript kept.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace marvane {

// Text written to the text screen, caught in memory; made before the front end that writes it.
class TranscriptBuffer {
 protected:
  TranscriptBuffer();
  ~TranscriptBuffer();
  std::string text();
  std::FILE* stream() const { return stream_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

// The current front end while it lives; with graphics false it is a PC without a display.
class ScriptedSession : private TranscriptBuffer, public HeadlessFrontEnd {
 public:
  explicit ScriptedSession(const std::string& keys, bool graphics = true);
  ~ScriptedSession() override;
  ScriptedSession(const ScriptedSession&) = delete;
  ScriptedSession& operator=(const ScriptedSession&) = delete;

  struct DrawnText {
    int x, y, colour;  // screen position and drawing colour
    std::string text;
    bool operator==(const DrawnText&) const = default;
    friend void PrintTo(const DrawnText& drawn, std::ostream* out);
  };

  void graphics_text(int x, int y, int colour, const std::string& text) override;

  // The keys of the script that the program has not read, as their bytes.
  std::string unread_keys();
  // Everything written to the text screen so far.
  std::string transcript();

  std::vector<DrawnText> drawn;
};

}  // namespace marvane
