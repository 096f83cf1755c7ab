// A command's result to standard output, or to a file written whole or not at all.
#include "app/commands/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/commands/command_error.h"

namespace marvane {

namespace {

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// The permissions a new file gets here, or those of the file it replaces.
mode_t mode_for(const std::string& path) {
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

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
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string temp = (folder / hidden).string();
  const auto fail = [&](int error) {
    throw CommandError(kExitFailed, "cannot write " + path + ": " + std::strerror(error));
  };
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) fail(errno);
  bool ok = fchmod(fd, mode_for(path)) == 0 && write_all(fd, text) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    fail(error);
  }
}

}  // namespace marvane
