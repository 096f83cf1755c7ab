// The terminal front end: raw keys through termios, colours through ANSI escapes, and the terminal
// put back on every way out.
#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "platform/console.h"
#include "platform/program_end.h"

namespace marvane {

namespace {

termios saved_mode, raw_mode;
volatile sig_atomic_t raw = 0;
std::deque<int> keys;  // bytes in PC form, waiting to be read
std::string pending;   // the start of an escape sequence, not yet complete

// PC colour numbers (blue is 1) to ANSI colour numbers (red is 1).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A screen that cannot be written to (a full disk or a closed pipe behind standard output) ends
// the run: the user would go on blind.
void write_all(const char* text, std::size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(STDOUT_FILENO, text, n);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    if (done <= 0)
      throw ProgramEnd(
          ProgramEnd::Screen::Stderr,
          std::string("cannot write to standard output: ") + std::strerror(done < 0 ? errno : EIO),
          2);
    text += done;
    n -= std::size_t(done);
  }
}

void write_str(const std::string& s) {
  write_all(s.data(), s.size());
}

std::string colour_escape(int fg, int bg) {
  const int f = fg & 7, bright = fg & 8;
  return "\x1b[0;" + std::to_string((bright ? 90 : 30) + kAnsi[f]) + ";" +
         std::to_string(40 + kAnsi[bg & 7]) + "m";
}

void on_signal(int sig) {
  restore_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Ctrl-Z: the shell gets its terminal back as it was, and the keys go raw again on return.
void on_suspend(int) {
  const bool was_raw = raw;
  restore_terminal();
  signal(SIGTSTP, SIG_DFL);
  // The signal is held while its handler runs: let it through, so that the stop happens here.
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);
  signal(SIGTSTP, on_suspend);
  if (was_raw && tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw_mode) == 0) raw = 1;
}

}  // namespace

void restore_terminal() {
  if (!raw) return;
  raw = 0;
  static const char reset[] = "\x1b[0m\r\n";
  // Best effort: a terminal that takes no more output is left as it is.
  if (::write(STDOUT_FILENO, reset, sizeof reset - 1) < 0) {
  }
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_mode);
}

TerminalFrontEnd::TerminalFrontEnd() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_mode) == 0) {
    termios mode = saved_mode;
    // Keys one at a time and unechoed; Ctrl-C still interrupts, as Ctrl-Break did.
    mode.c_lflag &= tcflag_t(~(ICANON | ECHO | IEXTEN));
    mode.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    raw_mode = mode;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) == 0) raw = 1;
  }
  std::atexit(restore_terminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) signal(sig, on_signal);
  signal(SIGTSTP, on_suspend);
  // A closed output is seen as a failed write, not as a death that leaves the terminal raw.
  signal(SIGPIPE, SIG_IGN);
}

TerminalFrontEnd::~TerminalFrontEnd() {
  restore_terminal();
}

bool TerminalFrontEnd::read_available(int timeout_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return false;
  unsigned char buffer[64];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) {
    // The input has ended (a closed pipe or terminal): nobody can answer any more.
    throw ProgramEnd(ProgramEnd::Screen::Stderr, "the keyboard input has ended", 3);
  }
  for (ssize_t i = 0; i < n; ++i) translate(buffer[i]);
  return true;
}

// Escape sequences of cursor and function keys become 0 and the PC scan code.
void TerminalFrontEnd::translate(unsigned char byte) {
  if (pending.empty() && byte != 0x1b) {
    keys.push_back(byte == 127 ? 8 : byte == '\n' ? 13 : byte);
    return;
  }
  pending += char(byte);
  struct Seq {
    const char* text;
    int scan;
  };
  static const Seq seqs[] = {{"\x1b[A", 72},   {"\x1b[B", 80},   {"\x1b[C", 77},   {"\x1b[D", 75},
                             {"\x1b[H", 71},   {"\x1b[F", 79},   {"\x1b[1~", 71},  {"\x1b[4~", 79},
                             {"\x1b[5~", 73},  {"\x1b[6~", 81},  {"\x1b[2~", 82},  {"\x1b[3~", 83},
                             {"\x1bOP", 59},   {"\x1bOQ", 60},   {"\x1bOR", 61},   {"\x1bOS", 62},
                             {"\x1b[15~", 63}, {"\x1b[17~", 64}, {"\x1b[18~", 65}, {"\x1b[19~", 66},
                             {"\x1b[20~", 67}, {"\x1b[21~", 68}, {"\x1bOH", 71},   {"\x1bOF", 79}};
  bool prefix = false;
  for (const Seq& s : seqs) {
    if (pending == s.text) {
      keys.push_back(0);
      keys.push_back(s.scan);
      pending.clear();
      return;
    }
    if (std::strncmp(s.text, pending.c_str(), pending.size()) == 0) prefix = true;
  }
  if (!prefix) flush_pending();
}

// Not a key we know: ESC alone, then the rest as typed.
void TerminalFrontEnd::flush_pending() {
  const std::string rest = pending.substr(1);
  pending.clear();
  keys.push_back(27);
  for (char c : rest) translate(static_cast<unsigned char>(c));
}

int TerminalFrontEnd::wait_key() {
  while (keys.empty()) {
    read_available(-1);
    // A lone ESC: wait briefly for the rest of a sequence, else it is the ESC key.
    if (keys.empty() && !pending.empty() && !read_available(50)) flush_pending();
  }
  const int key = keys.front();
  keys.pop_front();
  return key;
}

bool TerminalFrontEnd::key_waiting() {
  if (keys.empty()) read_available(0);
  // A lone ESC is the ESC key once the rest of a sequence has had its moment to come.
  if (keys.empty() && !pending.empty() && !read_available(50)) flush_pending();
  return !keys.empty();
}

void TerminalFrontEnd::pause(int ms) {
  if (ms <= 0) return;
  timespec t{ms / 1000, long(ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

void TerminalFrontEnd::text_written(const std::string& text, int fg, int bg) {
  std::string out = colour_escape(fg, bg);
  for (char c : shown_on_a_stream(text)) {
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  write_str(out);
}

void TerminalFrontEnd::text_cleared(int bg) {
  write_str(colour_escape(7, bg) + "\x1b[2J\x1b[H");
}

}  // namespace marvane
