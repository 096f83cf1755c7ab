// Running the program under a front end, and refusing what a headless run cannot use.
#include "app/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/commands/commands.h"
#include "app/ending.h"
#include "app/startup.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/terminal.h"

namespace marvane {

namespace {

// The most bytes a key script may hold: a session takes a few hundred keys, and an endless
// input (yes x | marvane --headless, --keys /dev/zero) is refused rather than read for ever.
constexpr std::size_t kMaxScriptBytes = std::size_t(1) << 20;

int refuse(const std::string& message) {
  std::fprintf(stderr, "marvane: %s\n", message.c_str());
  return 2;
}

// The whole key script from fd; a folder, a read error or a script beyond kMaxScriptBytes is
// refused with *why.
bool read_script(int fd, std::string* text, std::string* why) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    *why = std::strerror(EISDIR);
    return false;
  }
  char block[65536];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    text->append(block, std::size_t(n));
    if (text->size() > kMaxScriptBytes) {
      *why =
          "longer than " + std::to_string(kMaxScriptBytes) + " bytes, more keys than a run takes";
      return false;
    }
  }
}

// A closed standard stream would be taken by the next file opened, and the transcript or the
// messages would go into it: each is opened on /dev/null. Returns the streams that were closed,
// bit n for descriptor n.
int open_closed_standard_streams() {
  int closed = 0;
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      closed |= 1 << fd;
      const int opened = open("/dev/null", O_RDWR);
      if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    }
  return closed;
}

// The shot folder is made if it is not there; it must be a folder we can write in.
bool usable_folder(const std::string& dir, std::string* why) {
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0) {
    if (mkdir(dir.c_str(), 0777) != 0) {
      *why = std::strerror(errno);
      return false;
    }
    return true;
  }
  if (!S_ISDIR(info.st_mode)) {
    *why = "not a folder";
    return false;
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int run_headless(const Options& options) {
  const int closed = open_closed_standard_streams();
  if (closed & 2) return refuse("standard output is closed: the transcript would be lost");
  const std::string script_name =
      options.keys_file.empty() ? std::string("(standard input)") : options.keys_file;
  std::string text, why;
  if (options.keys_file.empty()) {
    if (closed & 1) return refuse("cannot read the key script (standard input): it is closed");
    if (!read_script(STDIN_FILENO, &text, &why))
      return refuse("cannot read the key script " + script_name + ": " + why);
  } else {
    const int fd = open(options.keys_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return refuse("cannot read the key script " + script_name + ": " + std::strerror(errno));
    const bool read = read_script(fd, &text, &why);
    close(fd);
    if (!read) return refuse("cannot read the key script " + script_name + ": " + why);
  }
  std::vector<ScriptItem> script;
  try {
    script = parse_key_script(text);
  } catch (const KeyScriptError& e) {
    return refuse("key script " + script_name + ": " + e.what());
  }
  bool wants_shots = false;
  for (const ScriptItem& item : script) wants_shots |= item.kind == ScriptItem::Kind::Shot;
  if (wants_shots && options.shots_dir.empty())
    return refuse("the key script takes shots: give a folder with --shots DIR");
  if (!options.shots_dir.empty() && !usable_folder(options.shots_dir, &why))
    return refuse("cannot write shots in " + options.shots_dir + ": " + why);

  std::FILE* trace = nullptr;
  if (!options.trace_file.empty()) {
    trace = std::fopen(options.trace_file.c_str(), "w");
    if (!trace)
      return refuse("cannot write the trace file " + options.trace_file + ": " +
                    std::strerror(errno));
    // Line by line, so that a trace that cannot be written (a full disk, /dev/full) ends the run
    // at its first line, not at the end.
    std::setvbuf(trace, nullptr, _IOLBF, BUFSIZ);
  }
  HeadlessOptions headless;
  headless.shots_dir = options.shots_dir;
  headless.transcript = stdout;
  headless.trace = trace;
  headless.graphics = !options.no_graphics;
  HeadlessFrontEnd front(std::move(script), headless);
  set_front_end(&front);
  const int status = run_guarded(main_sequence);
  set_front_end(nullptr);
  // A transcript that did not reach standard output whole is a failed run. When the run failed
  // already, its ending has said why.
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if ((!flushed || std::ferror(stdout)) && status == 0)
    return refuse(std::string("cannot write the transcript") +
                  (flushed ? "" : std::string(": ") + std::strerror(error)));
  if (trace && std::fclose(trace) != 0 && status == 0)
    return refuse("cannot write the trace file " + options.trace_file + ": " +
                  std::strerror(errno));
  return status;
}

int run_in_terminal() {
  TerminalFrontEnd front;
  set_front_end(&front);
  const int status = run_guarded(main_sequence);
  set_front_end(nullptr);
  restore_terminal();
  // The PC's ending stays as it was; then a word on what does work without a display.
  if (graphics_refused()) std::fprintf(stderr, "%s", no_display_note().c_str());
  return status;
}

}  // namespace marvane
