// The terminal front end: the text screen in the terminal the program was started from, with
// colours through ANSI escapes and keys read raw. It has no graphics screen.
#pragma once

#include "platform/frontend.h"

namespace marvane {

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd();            // puts the terminal into raw mode
  ~TerminalFrontEnd() override;  // and back

  bool graphics_available() const override { return false; }
  std::string why_no_graphics() const override { return "no graphics screen in a terminal"; }
  int wait_key() override;
  bool key_waiting() override;
  void pause(int ms) override;
  void text_written(const std::string& text, int fg, int bg) override;
  void text_cleared(int bg) override;

 private:
  bool read_available(int timeout_ms);
  void translate(unsigned char byte);
  void flush_pending();
};

// Puts the terminal back as it was; safe to call more than once and from a signal handler.
void restore_terminal();

}  // namespace marvane
