// The gear data file on disk: finding it whatever the case of its name, reading it, adding a
// record at its end and rewriting it whole, each under an advisory lock. A write either happens
// whole or leaves the file exactly as it was.
#include "store/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>
#include <vector>

#include "gear/record_format.h"

namespace marvane {

namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string lower_case(std::string text) {
  for (char& c : text) c = lower(c);
  return text;
}

bool same_but_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && lower_case(a) == lower_case(b);
}

bool is_folder(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool fail(std::string* why) {
  *why = std::strerror(errno);
  return false;
}

bool fail(std::string* why, const char* reason) {
  *why = reason;
  return false;
}

// A write beyond the file-size limit (ulimit -f) would kill the program half-way through a
// record; with the signal ignored the write fails with EFBIG and is undone like any other.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &saved_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

// The whole text in one write; only a short write is followed by another for the rest.
bool write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = store_calls().write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

bool write_all(int fd, const std::string& text) {
  return write_all(fd, text.data(), text.size());
}

// At most `limit` bytes from the given place of the file on.
bool read_from(int fd, off_t from, std::size_t limit, std::string* bytes) {
  bytes->clear();
  char block[65536];
  while (bytes->size() < limit) {
    const std::size_t want = std::min(sizeof block, limit - bytes->size());
    const ssize_t n = pread(fd, block, want, from + off_t(bytes->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes->append(block, std::size_t(n));
  }
  return true;
}

// The file from `from` to its end into the other file, a block at a time however long it is.
bool copy_rest(int fd, off_t from, int to) {
  std::string block;
  for (;;) {
    if (!read_from(fd, from, 65536, &block)) return false;
    if (block.empty()) return true;
    if (!write_all(to, block)) return false;
    from += off_t(block.size());
  }
}

// Cuts the file back to its old length after a failed write. Should even that fail, the part
// written stays behind the old records as a rest that the reader does not take.
void cut_back(int fd, off_t size) {
  while (ftruncate(fd, size) != 0 && errno == EINTR) {
  }
}

// Why a file that is there cannot be read or written as the data file.
const char* not_a_data_file(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

// The data file opened and locked; closing it releases the lock.
struct LockedFile {
  LockedFile() = default;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile() { close_file(); }
  int close_file() {
    const int result = fd >= 0 ? close(fd) : 0;
    fd = -1;
    return result;
  }
  int fd = -1;
  struct stat info {};  // as it stands once locked
};

enum class Opened { Ok, Missing, Failed };

// The reason the system gives, or the one given.
Opened failed(std::string* why, const char* reason = nullptr) {
  *why = reason ? reason : std::strerror(errno);
  return Opened::Failed;
}

// Opens the file that path names (through a link to its target) for flags and takes the lock.
// A folder, FIFO or device is refused before it is opened and again by what was opened, which
// is opened without waiting; with `create` a missing file is made, but never through a link to
// nothing. A lock held by another copy is waited for up to kLockWaitMs; a file replaced by a
// rewrite while it was waited for is opened again.
Opened open_locked(const std::string& path, int flags, int lock, bool create, LockedFile* file,
                   std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
  const auto past_deadline = [&] { return std::chrono::steady_clock::now() >= deadline; };
  const int open_flags = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  for (;;) {
    file->close_file();
    struct stat there {};
    if (stat(path.c_str(), &there) != 0) {
      if (errno != ENOENT) return failed(why);
      struct stat link {};
      if (lstat(path.c_str(), &link) == 0)
        return failed(why, "it is a link to a file that does not exist");
      if (!create) {
        failed(why);
        return Opened::Missing;
      }
      file->fd = open(path.c_str(), open_flags | O_CREAT | O_EXCL, 0666);
      if (file->fd < 0 && errno == EEXIST && !past_deadline()) continue;  // made just now
    } else {
      if (!S_ISREG(there.st_mode)) return failed(why, not_a_data_file(there.st_mode));
      file->fd = open(path.c_str(), open_flags);
      if (file->fd < 0 && errno == ENOENT && !past_deadline()) continue;  // removed just now
    }
    if (file->fd < 0) return failed(why);
    if (fstat(file->fd, &file->info) != 0) return failed(why);
    if (!S_ISREG(file->info.st_mode)) return failed(why, not_a_data_file(file->info.st_mode));
    while (flock(file->fd, lock | LOCK_NB) != 0) {
      // A file system without locks: the file is used as it would be without them.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) break;
      if (errno != EWOULDBLOCK && errno != EINTR) return failed(why);
      if (past_deadline()) return failed(why, "it is locked by another program");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    struct stat now {};
    if (fstat(file->fd, &file->info) != 0) return failed(why);
    if (stat(path.c_str(), &now) == 0 && now.st_dev == file->info.st_dev &&
        now.st_ino == file->info.st_ino)
      return Opened::Ok;
    if (past_deadline()) return failed(why, "it keeps being replaced by another program");
  }
}

// The folder and name of the file a path leads to, links followed.
bool resolve(const std::string& path, std::string* folder, std::string* name) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return false;
  const std::string target(resolved);
  std::free(resolved);
  const std::size_t slash = target.rfind('/');
  *folder = slash == 0 ? "/" : target.substr(0, slash);
  *name = target.substr(slash + 1);
  return true;
}

// ".name." and six letters or digits: a temporary file of a rewrite of `name`, as mkostemp
// makes it.
bool is_temp_of(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) return false;
  for (char c : entry.substr(prefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Removes the temporary files that a rewrite killed half-way left beside the data file. Called
// under the exclusive lock, which every rewrite holds while its temporary file exists; only
// plain files of the data file's owner or ours that have not been touched for a while go.
void remove_stale_temps(const std::string& folder, const std::string& name, uid_t owner) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    if (!is_temp_of(entry->d_name, name)) continue;
    const std::string temp = folder + "/" + entry->d_name;
    struct stat info {};
    if (lstat(temp.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (info.st_uid != owner && info.st_uid != geteuid()) continue;
    if (now - info.st_mtime >= kStaleTempSeconds) stale.push_back(temp);
  }
  closedir(dir);
  for (const std::string& temp : stale) unlink(temp.c_str());
}

// The rename itself is made lasting by syncing the folder; the new file is in place either way.
void sync_folder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Gives the new file the old one's owner and group (a rewrite by root must not take the file
// from its owner), then its mode.
bool take_owner_and_mode(int fd, const struct stat& old, std::string* why) {
  struct stat made {};
  if (fstat(fd, &made) != 0) return fail(why);
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0) {
    *why =
        std::string("cannot give the new file the owner of the old one: ") + std::strerror(errno);
    return false;
  }
  return fchmod(fd, old.st_mode & 07777) == 0 || fail(why);
}

StoreCalls system_calls{::write, ::fsync, ::rename};
void (*after_write)(const std::string& path) = nullptr;

// A copy kept elsewhere follows each completed write.
void tell_written(const std::string& path) {
  if (after_write) after_write(path);
}

}  // namespace

StoreCalls& store_calls() {
  return system_calls;
}

void set_after_write(void (*written_hook)(const std::string& path)) {
  after_write = written_hook;
}

std::string data_file_name(const std::string& filename) {
  const std::string lower_name = lower_case(filename);
  std::vector<std::string> found;
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder))
      if (same_but_case(entry->d_name, filename) && !is_folder(entry->d_name))
        found.emplace_back(entry->d_name);
    closedir(folder);
  }
  // The choice must not depend on the spelling asked for: the start-up reads "mardata" and the
  // editor saves to "MARDATA", and both must reach the same file.
  if (found.empty() || std::find(found.begin(), found.end(), lower_name) != found.end())
    return lower_name;
  return *std::min_element(found.begin(), found.end());
}

ReadOutcome read_data_file(const std::string& path, DataFileText* text, std::string* why) {
  LockedFile file;
  switch (open_locked(path, O_RDONLY, LOCK_SH, false, &file, why)) {
    case Opened::Ok:
      break;
    case Opened::Missing:
      return ReadOutcome::Missing;
    case Opened::Failed:
      return ReadOutcome::Refused;
  }
  // One byte beyond the limit tells whether the file goes on.
  if (!read_from(file.fd, 0, kReadLimit + 1, &text->bytes)) {
    fail(why);
    return ReadOutcome::Refused;
  }
  text->whole = text->bytes.size() <= kReadLimit;
  if (!text->whole) {
    std::size_t end = kReadLimit;
    while (end > 0 && !is_blank(text->bytes[end - 1])) --end;
    text->bytes.resize(end);
  }
  return ReadOutcome::Read;
}

// Writes the new text beside the old file and puts it in the old one's place only once it is
// complete on the disk: a crash, a full disk or the file-size limit leaves the old file whole.
// A read-only file is not replaced.
bool rewrite_data_file(const std::string& path, const std::string& expected,
                       const std::string& head, std::size_t rest_from, std::string* why) {
  const FileSizeSignalIgnored no_signal;
  LockedFile file;
  if (open_locked(path, O_RDONLY, LOCK_EX, false, &file, why) != Opened::Ok) return false;
  std::string now;
  if (!read_from(file.fd, 0, expected.size(), &now)) return fail(why);
  if (now != expected) return fail(why, "it was changed by another program since it was read");
  std::string folder, name;
  if (!resolve(path, &folder, &name)) return fail(why);
  const std::string target = folder == "/" ? "/" + name : folder + "/" + name;
  if (access(target.c_str(), W_OK) != 0) return fail(why);
  remove_stale_temps(folder, name, file.info.st_uid);

  std::string temp = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(why);
  bool ok = take_owner_and_mode(fd, file.info, why);
  if (ok) {
    ok = write_all(fd, head) && copy_rest(file.fd, off_t(rest_from), fd) &&
         store_calls().fsync(fd) == 0;
    if (!ok) fail(why);
  }
  if (close(fd) != 0 && ok) ok = fail(why);
  if (ok && store_calls().rename(temp.c_str(), target.c_str()) != 0) ok = fail(why);
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  sync_folder(folder);
  tell_written(path);
  return true;
}

// Adds the text at the end of the file in one write. If any step fails the file is cut back to
// its old length, so no half record stays behind.
bool append_to_file(const std::string& path, std::string text, std::size_t* at, std::string* why) {
  const FileSizeSignalIgnored no_signal;
  LockedFile file;
  if (open_locked(path, O_RDWR | O_APPEND, LOCK_EX, true, &file, why) != Opened::Ok) return false;
  std::string folder, name;
  if (resolve(path, &folder, &name)) remove_stale_temps(folder, name, file.info.st_uid);
  const off_t old_size = file.info.st_size;
  // A file whose last line has no line break would fuse its last value with the new title.
  char last = '\n';
  bool ok = old_size == 0 || pread(file.fd, &last, 1, old_size - 1) == 1;
  const bool line_break_first = ok && !is_blank(last);
  if (line_break_first) text = "\n" + text;
  *at = std::size_t(old_size) + (line_break_first ? 1 : 0);
  ok = ok && write_all(file.fd, text) && store_calls().fsync(file.fd) == 0;
  if (!ok) {
    fail(why);  // the first failure is the reason the user is told
    cut_back(file.fd, old_size);
  }
  if (file.close_file() != 0 && ok) {
    ok = fail(why);
    const int reopened = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reopened >= 0) {
      cut_back(reopened, old_size);
      close(reopened);
    }
  }
  if (ok) tell_written(path);
  return ok;
}

bool replace_data_file(const std::string& path, const std::string& text, std::string* why) {
  DataFileText old;
  switch (read_data_file(path, &old, why)) {
    case ReadOutcome::Missing: {
      std::size_t at = 0;
      return append_to_file(path, text, &at, why);
    }
    case ReadOutcome::Refused:
      return false;
    case ReadOutcome::Read:
      break;
  }
  if (!old.whole) return fail(why, "it is larger than a data file can be");
  return rewrite_data_file(path, old.bytes, text, old.bytes.size(), why);
}

WholeFileWriter::WholeFileWriter(const std::string& path) : path_(path) {
  const std::size_t slash = path.rfind('/');
  folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  temp_ = folder_ + "/." + name + ".XXXXXX";
  mode_t mode = 0;
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    fail(&why_);
    return;
  }
  if (fchmod(fd_, mode) != 0) fail(&why_);
}

WholeFileWriter::~WholeFileWriter() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(temp_.c_str());
  }
}

bool WholeFileWriter::write(std::string_view text) {
  if (!why_.empty()) return false;
  // A file beyond the size limit fails with EFBIG, not with the signal that would end the program.
  const FileSizeSignalIgnored no_signal;
  if (!write_all(fd_, text.data(), text.size())) return fail(&why_);
  return true;
}

bool WholeFileWriter::finish(std::string* why) {
  bool ok = why_.empty();
  if (ok && store_calls().fsync(fd_) != 0) ok = fail(&why_);
  if (fd_ >= 0 && close(fd_) != 0 && ok) ok = fail(&why_);
  fd_ = -1;
  if (ok && store_calls().rename(temp_.c_str(), path_.c_str()) != 0) ok = fail(&why_);
  if (!ok) {
    unlink(temp_.c_str());
    *why = why_;
    return false;
  }
  sync_folder(folder_);
  return true;
}

bool write_whole_file(const std::string& path, const std::string& text, std::string* why) {
  WholeFileWriter file(path);
  file.write(text);
  return file.finish(why);
}

}  // namespace marvane
