// The gear data file on disk: found in the working directory whatever the case of its name, read
// from its start, added to at its end and rewritten whole. A write either happens whole or leaves
// the file exactly as it was. Every reading and writing holds an advisory lock on the file
// (flock), shared to read, exclusive to write, so that two copies of the program in one folder
// never write over each other; a lock is waited for a short while only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace marvane {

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

// Adds the text at the end of the file (created if there is none), after a line break if the
// file's last line has none; *at is where the text begins. On failure the file is cut back to
// its old length and *why says why. A link to nothing is refused rather than followed.
bool append_to_file(const std::string& path, std::string text, std::size_t* at, std::string* why);

// Told the name of the file each time rewrite_data_file or append_to_file has completed a write,
// for a copy kept outside the file system (the browser keeps its files in its own storage); nullptr
// for none.
void set_after_write(void (*written)(const std::string& path));

// Writes `text` as the whole of the file at path (not the data file: a command's output), through
// a temporary file beside it that takes its place once complete on the disk. A file replaced keeps
// its permissions; a new one gets those the umask leaves. On failure nothing has changed and *why
// says why.
bool write_whole_file(const std::string& path, const std::string& text, std::string* why);

// The same, the text given a piece at a time: it goes into the temporary file as it comes, and
// the file takes its place at `finish`. Ended without `finish`, or when a write fails, the file
// at path is as it was.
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
  std::string path_, folder_, temp_;
  int fd_ = -1;
  std::string why_;  // the first failure
};

// The system calls that store the data file. Tests put failing ones in, since a process run as
// root writes whatever the permissions say.
struct StoreCalls {
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
StoreCalls& store_calls();

}  // namespace marvane
