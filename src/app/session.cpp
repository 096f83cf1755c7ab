// Running the program under a front end, and refusing what a headless run cannot use.
#include "app/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/ending.h"
#include "app/startup.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/terminal.h"

namespace marvane {

namespace {

int refuse(const std::string& message) {
  std::fprintf(stderr, "marvane: %s\n", message.c_str());
  return 2;
}

bool read_all(std::istream& in, std::string* text) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return !in.bad();
}

// The shot folder is made if it is not there; it must be a folder we can write in.
bool usable_folder(const std::string& dir, std::string* why) {
  struct stat info{};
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
  std::string text;
  if (options.keys_file.empty()) {
    read_all(std::cin, &text);
  } else {
    std::ifstream file(options.keys_file, std::ios::binary);
    if (!file || !read_all(file, &text))
      return refuse("cannot read the key script " + options.keys_file);
  }
  std::vector<ScriptItem> script;
  try {
    script = parse_key_script(text);
  } catch (const KeyScriptError& e) {
    return refuse("key script " + (options.keys_file.empty() ? std::string("(standard input)")
                                                              : options.keys_file) + ": " + e.what());
  }
  bool wants_shots = false;
  for (const ScriptItem& item : script) wants_shots |= item.kind == ScriptItem::Kind::Shot;
  std::string why;
  if (wants_shots && options.shots_dir.empty())
    return refuse("the key script takes shots: give a folder with --shots DIR");
  if (!options.shots_dir.empty() && !usable_folder(options.shots_dir, &why))
    return refuse("cannot write shots in " + options.shots_dir + ": " + why);

  std::FILE* trace = nullptr;
  if (!options.trace_file.empty()) {
    trace = std::fopen(options.trace_file.c_str(), "w");
    if (!trace) return refuse("cannot write the trace file " + options.trace_file + ": " + std::strerror(errno));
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
  std::fflush(stdout);
  if (trace && std::fclose(trace) != 0)
    return refuse("cannot write the trace file " + options.trace_file);
  return status;
}

int run_in_terminal() {
  TerminalFrontEnd front;
  set_front_end(&front);
  const int status = run_guarded(main_sequence);
  set_front_end(nullptr);
  restore_terminal();
  return status;
}

}  // namespace marvane
