// marvane: design and analysis of the radial valve gear of a steam locomotive with slide valves.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "app/options.h"
#include "app/session.h"
#include "modules/module.h"
#ifdef MARVANE_HAVE_WINDOW
#include "app/window_session.h"
#endif

int main(int argc, char** argv) {
  // A file grown past the file-size limit (ulimit -f) makes its write fail with EFBIG, which each
  // writer tells in its own words, instead of ending the program by SIGXFSZ half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1 && marvane::is_command(argv[1]))
    return marvane::run_command(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr);
  // A first word that is not an option was meant as a command.
  if (argc > 1 && argv[1][0] != '-' && argv[1][0] != '\0') {
    std::fprintf(stderr, "marvane: %s\n", marvane::unknown_command(argv[1]).c_str());
    return 2;
  }
  marvane::Options options;
  std::string error;
  if (!marvane::parse_options(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "marvane: %s\n%s", error.c_str(), marvane::usage_text());
    return 2;
  }
  if (options.help) {
    std::fputs(marvane::usage_text(), stdout);
    std::fputs(marvane::commands_usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("marvane %s\n", MARVANE_VERSION);
#ifdef MARVANE_HAVE_WINDOW
    std::printf("front ends: %s, terminal, headless\n", marvane::window_front_end_name().c_str());
#else
    std::puts("front ends: terminal, headless (this build has no window)");
#endif
    return 0;
  }
  if (options.headless) return marvane::run_headless(options);
#ifdef MARVANE_HAVE_WINDOW
  // A window where a display is at hand; otherwise the terminal, as before.
  try {
    if (const std::optional<int> status = marvane::run_in_window(options)) return *status;
  } catch (const marvane::ModuleError& missing) {
    // Before anything is shown: the window's module is not there or will not load.
    std::fprintf(stderr, "marvane: %s\n", missing.what());
    return missing.status;
  }
#endif
  return marvane::run_in_terminal();
}
