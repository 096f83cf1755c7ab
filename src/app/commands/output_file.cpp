// A command's result to standard output, or to a file written whole or not at all.
#include "app/commands/output_file.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/commands/command_error.h"
#include "app/commands/gear_options.h"
#include "app/commands/help_style.h"
#include "app/commands/near_miss.h"
#include "store/data_file.h"

namespace marvane {

void add_output_options(CLI::App* command, std::string* format,
                        const std::vector<std::string>& formats, std::string* output) {
  *format = formats.front();
  std::string names;
  for (const std::string& name : formats) names += (names.empty() ? "" : "|") + name;
  command->add_option("--format", *format, "how the result is written")
      ->type_name(names)
      ->check(CLI::Validator(
          [formats](const std::string& name) { return not_one_of(name, formats, "a format"); }, ""))
      ->capture_default_str()
      ->group(kOutputGroup);
  // "-" is standard output, as for most tools.
  command
      ->add_option(
          "--output", *output,
          "write to FILE instead of standard output (- for it): a file whole or not at all, a "
          "device or FIFO as a stream; never the data file")
      ->type_name("FILE")
      ->transform([](const std::string& path) { return path == "-" ? std::string() : path; })
      ->group(kOutputGroup);
}

void refuse_output_on_data_file(const std::string& output, const GearOptions& gear) {
  if (output.empty()) return;
  std::vector<std::string> data_files = {data_file_name(kDataFileName)};
  if (!gear.file.empty()) data_files.push_back(gear.file);
  if (const std::optional<std::string> data = lands_on_data_file(output, data_files, kDataFileName))
    throw CommandError(kExitUsage, "--output '" + output + "' is the data file of the gears ('" +
                                       *data +
                                       "' by that or another name): the result would "
                                       "take the place of its records; name another file");
}

namespace {

// The reason the system gave, where it gave one (a full disk, the file-size limit).
[[noreturn]] void standard_output_failed() {
  throw CommandError(kExitFailed, std::string("cannot write to standard output") +
                                      (errno ? std::string(": ") + std::strerror(errno) : ""));
}

}  // namespace

void write_result(const std::string& path, const std::string& text, std::ostream& out) {
  if (path.empty()) {
    errno = 0;
    out << text << std::flush;
    if (!out) standard_output_failed();
    return;
  }
  std::string why;
  if (!write_whole_file(path, text, &why))
    throw CommandError(kExitFailed, "cannot write " + path + ": " + why);
  // A person at a terminal sees where the result went; a script's log stays quiet.
  if (isatty(STDERR_FILENO)) std::cerr << "wrote " << path << "\n";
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
  errno = 0;
  out_ << text;
  if (!out_) standard_output_failed();
}

void ResultWriter::finish() {
  if (!file_) {
    errno = 0;
    out_ << std::flush;
    if (!out_) standard_output_failed();
    return;
  }
  std::string why;
  if (!file_->finish(&why)) throw CommandError(kExitFailed, "cannot write " + path_ + ": " + why);
  if (isatty(STDERR_FILENO)) std::cerr << "wrote " << path_ << "\n";
}

}  // namespace marvane
