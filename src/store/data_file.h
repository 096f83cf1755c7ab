// The gear data file on disk: found in the working directory whatever the case of its name, read
// from its start, added to at its end and rewritten whole. A write either happens whole or leaves
// the file exactly as it was. Every reading and writing holds an advisory lock on the file
// (flock), shared to read, exclusive to write, so that two copies of the program in one folder
// never write over each other; a lock is waited for a short while only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane {

// The name the data file is looked for by in the working folder, whatever its case there.
inline constexpr const char* kDataFileName = "mardata";

// The most bytes read from the start of the file: far more than nine records need, and little
// memory, however large the file.
inline constexpr std::size_t kReadLimit = std::size_t(1) << 20;

// How long a lock held by another copy is waited for before the operation is given up; the
// locks are held only while a file is read or written.
inline constexpr int kLockWaitMs = 2000;

// A temporary file left by a rewrite that was killed half-way is removed by a later write once
// it is this old (no copy writes for that long).
inline constexpr int kStaleTempSeconds = 300;

// The file of the working directory that `filename` names, its case not counting: the exact
// spelling if present, else the lower-case one, else the first other spelling in sorted order;
// the lower-case form when there is none (that is the name a new file gets). Anything but a
// folder counts, so that a link or a FIFO of that name is refused with a message, not passed by.
std::string data_file_name(const std::string& filename);

// The bytes read from the start of the data file.
struct DataFileText {
  std::string bytes;  // the whole file, or, when `whole` is false, its first bytes up to the
                      // last blank within kReadLimit, so that no word is cut
  bool whole = true;
};

enum class ReadOutcome { Read, Missing, Refused };

// Reads the file. Missing: there is no file of that name. Refused: a link to nothing, a folder,
// FIFO or device (never opened to read, so never waited on), a file that cannot be read or stays
// locked; *why says which.
ReadOutcome read_data_file(const std::string& path, DataFileText* text, std::string* why);

// Replaces the file, through a link to its target, by `head` followed by the file's own bytes
// from `rest_from` to its end, provided it still begins with `expected`, the bytes read before
// (head is made of them): what another copy added at the end since then is kept. The new file
// is written beside the old one and takes its place once it is complete on the disk, with the
// old one's mode and owner. On failure the file is as it was and *why says why; a file changed
// otherwise since it was read is not rewritten.
bool rewrite_data_file(const std::string& path, const std::string& expected,
                       const std::string& head, std::size_t rest_from, std::string* why);

// Puts `text` in the file's place whole, through the same steps as rewrite_data_file, or makes the
// file of it when there is none (a file other than a data file, or one larger than kReadLimit, is
// refused). On failure the file is as it was and *why says why.
bool replace_data_file(const std::string& path, const std::string& text, std::string* why);

// A look at the file's start as it stands under the write lock (empty for a file made just now),
// before anything is added: a reason not to add, or nothing.
using AppendCheck = std::function<std::optional<std::string>(const DataFileText& now)>;

// Adds the text at the end of the file (created if there is none), after a line break if the
// file's last line has none; *at is where the text begins. The check, when given, may refuse the
// addition (*why is then its reason; a file made just now stays, empty). On failure the file is
// cut back to its old length and *why says why. A link to nothing is refused rather than
// followed.
bool append_to_file(const std::string& path, std::string text, std::size_t* at, std::string* why,
                    const AppendCheck& check = {});

// Told the name of the file each time rewrite_data_file or append_to_file has completed a write,
// for a copy kept outside the file system (the browser keeps its files in its own storage); nullptr
// for none.
void set_after_write(void (*written)(const std::string& path));

// Writes `text` as the whole of what path names (a command's output, never the data file). A
// file, or the file a link leads to, is replaced whole by a temporary file beside it that takes
// its place once complete on the disk, with the old file's owner and mode (a new one gets the mode
// the umask leaves). A character device, a FIFO, or the file this process has as its standard
// output or error (/dev/stdout, /dev/stderr), is written to as a stream. Refused, with *why
// saying why: a folder, a block device, a socket, a link to nothing, a file with other names
// (hard links), a file that may not be written. On failure a file is as it was.
bool write_whole_file(const std::string& path, const std::string& text, std::string* why);

// The same, the text given a piece at a time: into the temporary file as it comes, which takes
// the file's place at `finish` (or, for a device, FIFO or standard stream, to it as it comes).
// Refused as write_whole_file refuses, at the first write or at finish. Ended without `finish`,
// or when a write fails, a file at path is as it was.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(const std::string& path);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // False once any step has failed; the rest of the text is then not written.
  bool write(std::string_view text);
  // Puts the file in place. False, with *why the first failure, when it cannot.
  bool finish(std::string* why);

 private:
  std::string folder_, name_;  // of a file put in place; empty for a stream
  std::string temp_;
  int fd_ = -1;
  std::string why_;  // the first failure
};

// The data file a command's output at `path` would land on, if any: one of `data_files` (the
// same file by device and inode, or the same place by name, links followed), or the file the
// store would find in the working folder as `filename` (any case of the name; the name itself or
// what a link of that name leads to).
std::optional<std::string> lands_on_data_file(const std::string& path,
                                              const std::vector<std::string>& data_files,
                                              const std::string& filename);

// The system calls that store the data file, and how long a lock is waited for. Tests put failing
// calls in, since a process run as root writes whatever the permissions say, and a shorter wait,
// so that a lock kept by another copy is given up without waiting the whole 2 s.
struct StoreCalls {
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int lock_wait_ms = kLockWaitMs;
};
StoreCalls& store_calls();

}  // namespace marvane
