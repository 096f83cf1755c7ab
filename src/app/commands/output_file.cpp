// A command's result to standard output, or to a file written whole or not at all.
#include "app/commands/output_file.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"
#include "store/data_file.h"

namespace marvane {

void add_output_options(CLI::App* command, std::string* format,
                        const std::vector<std::string>& formats, std::string* output) {
  *format = formats.front();
  command->add_option("--format", *format, "how the result is written")
      ->check(CLI::IsMember(formats))
      ->capture_default_str();
  command->add_option("--output", *output, "write to FILE, whole or not at all, not to stdout")
      ->type_name("FILE");
}

void write_result(const std::string& path, const std::string& text, std::ostream& out) {
  if (path.empty()) {
    out << text << std::flush;
    if (!out) throw CommandError(kExitFailed, "cannot write to standard output");
    return;
  }
  std::string why;
  if (!write_whole_file(path, text, &why))
    throw CommandError(kExitFailed, "cannot write " + path + ": " + why);
}

}  // namespace marvane
