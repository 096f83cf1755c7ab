// The gear data file on disk: finding it whatever the case of its name, reading it, adding a
// record at its end and replacing it whole. A write either happens whole or leaves the file
// exactly as it was.
#include "store/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

bool is_regular_file(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool fail(std::string* why) {
  *why = std::strerror(errno);
  return false;
}

// The whole text in one write; only a short write is followed by another for the rest.
bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = store_calls().write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// Cuts the file back to its old length after a failed write. Should even that fail, the part
// written stays behind the old records as a rest that the reader does not take.
void cut_back(int fd, off_t size) {
  while (ftruncate(fd, size) != 0 && errno == EINTR) {
  }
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
      if (same_but_case(entry->d_name, filename) && is_regular_file(entry->d_name))
        found.emplace_back(entry->d_name);
    closedir(folder);
  }
  // The choice must not depend on the spelling asked for: the start-up reads "mardata" and the
  // editor saves to "MARDATA", and both must reach the same file.
  if (found.empty() ||
      std::find(found.begin(), found.end(), lower_name) != found.end())
    return lower_name;
  return *std::min_element(found.begin(), found.end());
}

bool read_data_file(const std::string& path, std::string* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->clear();
  char block[4096];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(block, std::size_t(n));
  }
  close(fd);
  return true;
}

// Writes the new text beside the old file and puts it in the old one's place only once it is
// complete on the disk: a crash or a full disk leaves the old file whole. A read-only file is not
// replaced.
bool replace_file(const std::string& path, const std::string& text, std::string* why) {
  struct stat old {};
  if (stat(path.c_str(), &old) != 0 || access(path.c_str(), W_OK) != 0) return fail(why);
  std::string temp = "." + path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(why);
  bool ok =
      fchmod(fd, old.st_mode & 07777) == 0 && write_all(fd, text) && store_calls().fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && store_calls().rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
    return fail(why);
  }
  // The rename itself is made lasting by syncing the folder; the new file is in place either way.
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  tell_written(path);
  return true;
}

// Adds the text at the end of the file in one write. If any step fails the file is cut back to
// its old length, so no half record stays behind.
bool append_to_file(const std::string& path, std::string text, std::string* why) {
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return fail(why);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return fail(why);
  }
  const off_t old_size = info.st_size;
  // A file whose last line has no line break would fuse its last value with the new title.
  char last = '\n';
  bool ok = old_size == 0 || pread(fd, &last, 1, old_size - 1) == 1;
  if (ok && !is_blank(last)) text = "\n" + text;
  ok = ok && write_all(fd, text) && store_calls().fsync(fd) == 0;
  int error = errno;  // the first failure is the reason the user is told
  if (!ok) cut_back(fd, old_size);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
    const int reopened = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (reopened >= 0) {
      cut_back(reopened, old_size);
      close(reopened);
    }
  }
  if (ok) {
    tell_written(path);
    return true;
  }
  errno = error;
  return fail(why);
}

}  // namespace marvane
