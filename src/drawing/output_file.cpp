// Files written whole or not at all, and the format a file name asks for.
#include "drawing/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "drawing/render.h"

namespace marvane::drawing {

std::optional<Format> format_of(std::string_view path) {
  // Only the ending counts, in either case: "plan.PDF" gives Pdf, while "plan" has no extension
  // and gives none.
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".svg") return Format::Svg;
  if (extension == ".pdf") return Format::Pdf;
  if (extension == ".png") return Format::Png;
  if (extension == ".dxf") return Format::Dxf;
  return std::nullopt;
}

namespace {

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, and the caller reports errno.
      if (n == 0) errno = EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// A new file gets the permissions that the user's umask leaves; one that stood there keeps its.
mode_t mode_for(const std::string& path) {
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::string& bytes, std::string* why) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // For "out/plan.svg" the pattern is "out/.plan.svg.XXXXXX". It lies in the target's own folder
  // because rename cannot cross file systems; mkostemp writes the real name into temp.
  std::string hidden(1, '.');
  hidden.append(target.filename().string()).append(".XXXXXX");
  std::string temp = (folder / hidden).string();
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  // The bytes are flushed to disk before the rename gives them the target's name. The chain stops
  // at the first failure, so errno is that step's.
  bool ok = fchmod(fd, mode_for(path)) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
  // Kept now, since close and unlink may change errno.
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // The rename replaces the target in one step; until then the old file stands untouched.
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    *why = std::strerror(error);
  }
  return ok;
}

}  // namespace marvane::drawing
