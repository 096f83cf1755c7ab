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

ResultWriter::ResultWriter(const std::string& path, std::ostream& out) : path_(path), out_(out) {
  if (!path.empty()) file_ = std::make_unique<WholeFileWriter>(path);
}

ResultWriter::~ResultWriter() = default;

void ResultWriter::write(std::string_view text) {
  if (file_) {
    // A failure is told at finish, with its reason; what comes after it is not written.
    file_->write(text);
    return;
  }
  out_ << text;
  if (!out_) throw CommandError(kExitFailed, "cannot write to standard output");
}

void ResultWriter::finish() {
  if (!file_) {
    out_ << std::flush;
    if (!out_) throw CommandError(kExitFailed, "cannot write to standard output");
    return;
  }
  std::string why;
  if (!file_->finish(&why)) throw CommandError(kExitFailed, "cannot write " + path_ + ": " + why);
}

}  // namespace marvane
