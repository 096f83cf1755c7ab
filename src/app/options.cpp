// The command line: the front end to run and what a headless run reads and writes.
#include "app/options.h"

#include "app/commands/near_miss.h"

namespace marvane {

// Reads the argument list in one pass from left to right into an Options record, then checks the
// rule that joins several options. The first mistake ends the parse with false and a message in
// *error; fields set before it keep their new values, so the record is complete only after true.
// The help text is a fixed string apart from the parser, so a new option must be added to both,
// and to the list of suggestions.
const char* usage_text() {
  return "usage: marvane [options]\n"
         "  --headless       run without a screen: keys from a script, text screen to stdout\n"
         "  --keys FILE      key script for a headless run (default: standard input)\n"
         "  --shots DIR      folder where {SHOT name} saves name.png\n"
         "  --trace FILE     write one line per text drawn on the graphics screen\n"
         "  --no-graphics    run as on a PC without a graphics display\n"
         "  --scale N        window size as a whole multiple of 640 x 480 (1 to 8, default:\n"
         "                   the largest that fits the display)\n"
         "  --verbose        say on standard error how the window is shown\n"
         "  --help           show this help\n"
         "  --version        show the version\n";
}

bool parse_options(const std::vector<std::string>& args, Options* options, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so the loop does not read it as an option. An empty value counts as
    // missing, since an empty string in Options means not given.
    auto value = [&](std::string* target) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = "option " + arg + " needs a value";
        return false;
      }
      *target = args[++i];
      return true;
    };
    if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--no-graphics") {
      options->no_graphics = true;
    } else if (arg == "--verbose") {
      options->verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--version") {
      options->version = true;
    } else if (arg == "--keys") {
      if (!value(&options->keys_file)) return false;
    } else if (arg == "--shots") {
      if (!value(&options->shots_dir)) return false;
    } else if (arg == "--trace") {
      if (!value(&options->trace_file)) return false;
    } else if (arg == "--scale") {
      std::string n;
      if (!value(&n)) return false;
      // The length test turns away "10" and "08"; 0 is refused because it stands for the default
      // size.
      if (n.size() != 1 || n[0] < '1' || n[0] > '8') {
        *error = "--scale needs a whole number from 1 to 8, not '" + n + "'";
        return false;
      }
      options->scale = n[0] - '0';
    } else {
      *error = "unknown option '" + arg + "'" +
               did_you_mean(arg, {"--headless", "--keys", "--shots", "--trace", "--no-graphics",
                                  "--scale", "--verbose", "--help", "--version"});
      return false;
    }
  }
  // Tested after the loop, so --keys may come before --headless.
  const bool headless_only =
      !options->keys_file.empty() || !options->shots_dir.empty() || !options->trace_file.empty();
  if (headless_only && !options->headless) {
    *error = "--keys, --shots and --trace belong to a --headless run";
    return false;
  }
  return true;
}

}  // namespace marvane
