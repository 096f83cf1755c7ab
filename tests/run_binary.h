// Runs the built program as a separate process, the way a person or a script starts it.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marvane {

// Whether this build runs under AddressSanitizer, which reserves more address space than any
// limit of it (ulimit -v) leaves: tests of such limits are skipped there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

struct BinaryRun {
  int status = -1;  // the exit status; 128 + the signal's number when a signal ended it
  std::string out, err;
};

// Where the program's standard output goes; by default it is caught in BinaryRun::out.
struct StandardOutput {
  std::string path;     // a file or device to write to instead (BinaryRun::out stays empty)
  bool closed = false;  // no standard output at all
};

// Limits the program runs under, as ulimit sets them: its address space (-v) and the size of a
// file it writes (-f), in bytes.
struct RunLimits {
  rlim_t address_space = RLIM_INFINITY;
  rlim_t file_size = RLIM_INFINITY;
};

// Runs the program in folder with the arguments and standard input empty. A key script, when
// given, is written to a file of its own outside folder and named to the program by --keys.
BinaryRun run_marvane(const std::string& folder, const std::vector<std::string>& args,
                      const std::optional<std::string>& keys = std::nullopt,
                      const StandardOutput& output = {}, const RunLimits& limits = {});

// What a routine run in a child process reports: how the child ended, and the text it returned.
struct ChildRun {
  int status = -1;  // the exit status; 128 + the signal's number when a signal ended it
  std::string shown;
};

// Runs body in a child process of its own, for what could kill or hang the test: with the
// file-size limit given (none by default), and an alarm that ends it after 10 s.
ChildRun run_in_child(const std::function<std::string()>& body,
                      rlim_t file_size_limit = RLIM_INFINITY);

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

// A fresh folder that is the working directory while the object lives (the data file is looked
// for there); the old working directory comes back, and the folder goes, with the object.
class WorkingFolder : public TempFolder {
 public:
  WorkingFolder();
  ~WorkingFolder();

 private:
  std::string old_path_;
};

}  // namespace marvane
