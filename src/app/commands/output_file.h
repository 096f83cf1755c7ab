// Where a command's result goes: standard output, or a file written whole or not at all.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace marvane {

class WholeFileWriter;

// Adds --format (one of formats, the first the default) and --output FILE.
void add_output_options(CLI::App* command, std::string* format,
                        const std::vector<std::string>& formats, std::string* output);

// Writes the text to `out` when path is empty, else to the file at path: into a file of its own
// beside it first, put in its place once complete, so the file has all of the text or is as it
// was. Throws CommandError(kExitFailed) saying what went wrong.
void write_result(const std::string& path, const std::string& text, std::ostream& out);

// The same, the text given a piece at a time as it is worked out: to `out` as it comes, or into
// the file's own file beside it, which takes its place at `finish`. write and finish throw
// CommandError(kExitFailed) saying what went wrong; left unfinished, the file is as it was.
class ResultWriter {
 public:
  ResultWriter(const std::string& path, std::ostream& out);
  ~ResultWriter();
  ResultWriter(const ResultWriter&) = delete;
  ResultWriter& operator=(const ResultWriter&) = delete;

  void write(std::string_view text);
  void finish();

 private:
  std::string path_;
  std::ostream& out_;
  std::unique_ptr<WholeFileWriter> file_;
};

}  // namespace marvane
