// Runs the built program as a separate process, the way a person or a script starts it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marvane {

struct BinaryRun {
  int status = -1;  // the exit status; 128 + the signal's number when a signal ended it
  std::string out, err;
};

// Runs the program in folder with the arguments and standard input empty. A key script, when
// given, is written to a file of its own outside folder and named to the program by --keys.
BinaryRun run_marvane(const std::string& folder, const std::vector<std::string>& args,
                      const std::optional<std::string>& keys = std::nullopt);

// A file's bytes (empty when it cannot be read), and a file made to hold exactly the text.
std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);

// The lines of a text, without their line breaks.
std::vector<std::string> lines_of(const std::string& text);

// A fresh, empty folder that is removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace marvane
