// The command line.
#pragma once

#include <string>
#include <vector>

namespace marvane {

struct Options {
  bool headless = false;
  std::string keys_file;  // empty: the keys come from standard input
  std::string shots_dir;
  std::string trace_file;
  bool no_graphics = false;
  int scale = 0;  // the window's first size; 0: the largest whole multiple that fits
  bool verbose = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On a mistake returns false with a message naming it.
bool parse_options(const std::vector<std::string>& args, Options* options, std::string* error);

// One line for each option.
const char* usage_text();

}  // namespace marvane
