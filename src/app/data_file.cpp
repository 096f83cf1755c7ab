// The gear data file "mardata": reading its records, the start-up menu that loads or deletes them,
// the rewrite after deletions and the editor's save. A write either happens whole or leaves the
// file exactly as it was.
#include "app/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "entry/choose.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace marvane {

namespace {

// The dimensions in the order the file holds them, after the title and the kind of slide.
constexpr double locodata::*kDimensions[] = {
    &locodata::ab,  &locodata::cb, &locodata::fe, &locodata::lap, &locodata::pw,
    &locodata::aq,  &locodata::de, &locodata::pn, &locodata::at,  &locodata::dg1,
    &locodata::gg1, &locodata::gh, &locodata::mh, &locodata::mn,  &locodata::rs,
    &locodata::cd,  &locodata::as, &locodata::fs, &locodata::jt,
};

// White space as the C library's formatted input knows it.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next word from *pos on; empty at the end of the text.
std::string_view next_word(const std::string& text, std::size_t* pos) {
  std::size_t at = *pos;
  while (at < text.size() && is_blank(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !is_blank(text[at])) ++at;
  *pos = at;
  return std::string_view(text).substr(start, at - start);
}

// A word that is a number as a whole and finite: too large a number, "inf" or "nan" would only
// poison the calculations and could not be written back as a number.
bool to_dimension(std::string_view word, double* value) {
  if (word.empty()) return false;
  const std::string text(word);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// A word that is a whole number as a whole and fits the slide kind's short.
bool to_slide(std::string_view word, short* value) {
  if (word.empty()) return false;
  const std::string text(word);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno == ERANGE || v < SHRT_MIN || v > SHRT_MAX)
    return false;
  *value = short(v);
  return true;
}

bool read_record(const std::string& text, std::size_t* pos, locodata* record) {
  const std::string_view title = next_word(text, pos);
  // A zero byte would end the title early and shift every field when the record is written back.
  if (title.empty() || title.find('\0') != std::string_view::npos) return false;
  *record = locodata{};
  title.substr(0, sizeof record->name - 1).copy(record->name, sizeof record->name - 1);
  if (!to_slide(next_word(text, pos), &record->slide)) return false;
  for (double locodata::*field : kDimensions)
    if (!to_dimension(next_word(text, pos), &(record->*field))) return false;
  return true;
}

// Past the blanks that end the current line and its line break, so that what follows a record
// starts on a line of its own.
std::size_t past_line_end(const std::string& text, std::size_t pos) {
  while (pos < text.size() && text[pos] != '\n' && is_blank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '\n') ++pos;
  return pos;
}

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

bool read_file(const std::string& path, std::string* bytes) {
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
  return true;
}

// Cuts the file back to its old length after a failed write. Should even that fail, the part
// written stays behind the old records as a rest that the reader does not take.
void cut_back(int fd, off_t size) {
  while (ftruncate(fd, size) != 0 && errno == EINTR) {
  }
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
  if (ok) return true;
  errno = error;
  return fail(why);
}

// One key, the two bytes of a function or cursor key included, so that none reaches the next
// question.
void wait_for_key() {
  if (getch() == 0) getch();
}

void discard_line() {
  while (con_fgetc() != '\n') {
  }
}

// A title as the list shows it: control characters would act on the screen instead of showing.
std::string printable(const char* name) {
  std::string text(name, strnlen(name, sizeof(locodata::name)));
  for (char& c : text)
    if ((unsigned char)c < 32 || c == 127) c = '?';
  return text;
}

void fall_back_on_defaults(const std::string& first_line) {
  con_write(first_line);
  con_printf("default values will be used\n");
  con_printf("any key to continue");
  wait_for_key();
  defaults();
}

// The number of a listed record, asked for until one of 1 to max_i is typed.
int select_record(int max_i) {
  for (;;) {
    int i = 0;
    if (con_scanf_int(&i) != 1) {
      discard_line();
      con_puts("Try again");
      continue;
    }
    discard_line();
    if (i >= 1 && i <= max_i) return i;
    con_printf("selection doesn't exist, try again\t");
  }
}

StoreCalls system_calls{::write, ::fsync, ::rename};

}  // namespace

StoreCalls& store_calls() {
  return system_calls;
}

GearReading parse_gear_records(const std::string& bytes, std::size_t max_records) {
  GearReading reading;
  std::size_t pos = 0;
  while (reading.records.size() < max_records) {
    locodata record{};
    if (!read_record(bytes, &pos, &record)) break;
    reading.records.push_back(record);
    reading.stop = past_line_end(bytes, pos);
  }
  return reading;
}

std::string format_gear_record(const locodata& r) {
  const char* const format =
      "%s\n%d\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%lf\n%"
      "lf\n%lf\n%lf\n";
  const std::string name(r.name, strnlen(r.name, sizeof r.name - 1));
  const auto print = [&](char* out, std::size_t size) {
    return std::snprintf(out, size, format, name.c_str(), int(r.slide), r.ab, r.cb, r.fe, r.lap,
                         r.pw, r.aq, r.de, r.pn, r.at, r.dg1, r.gg1, r.gh, r.mh, r.mn, r.rs, r.cd,
                         r.as, r.fs, r.jt);
  };
  std::string text(std::size_t(print(nullptr, 0)), '\0');
  print(text.data(), text.size() + 1);
  return text;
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

void input(const char* filename) {
  const std::string path = data_file_name(filename);
  std::string bytes;
  if (!read_file(path, &bytes)) {
    fall_back_on_defaults("cannot open file " + std::string(filename) + "\n");
    return;
  }
  GearReading reading = parse_gear_records(bytes, kHeldRecords);
  std::vector<locodata>& held = reading.records;
  if (held.empty()) {
    fall_back_on_defaults("no complete gear record in file " + std::string(filename) + "\n");
    return;
  }

  int i = 1;
  signed char choice = 'D';
  bool change = false;
  while (choice != 'L' && held.size() > 1) {
    con_printf("Files available are:-\n\n");
    for (std::size_t k = 0; k < held.size(); ++k)
      con_printf("%d %s\n", int(k + 1), printable(held[k].name).c_str());
    con_printf("\nselect loco\t");
    i = select_record(int(held.size()));
    con_printf("\nLoad or Delete?\n\n");
    choice = choose("LD");
    if (choice == 'D') {
      change = true;
      held.erase(held.begin() + (i - 1));
      clrscr();
    }
  }
  *x = choice == 'L' ? held[std::size_t(i - 1)] : held.front();

  if (!change) return;
  // The records after the ninth and a rest that does not read are kept as they stand.
  std::string text;
  for (const locodata& record : held) text += format_gear_record(record);
  text.append(bytes, reading.stop);
  std::string why;
  if (!replace_file(path, text, &why)) {
    con_printf("cannot rewrite file %s: %s\n", path.c_str(), why.c_str());
    con_printf("the file is kept as it was\n");
    con_printf("any key to continue");
    wait_for_key();
  }
}

void append(const char* filename) {
  const std::string path = data_file_name(filename);
  std::string why;
  if (append_to_file(path, format_gear_record(*x), &why)) return;
  // The editor's title field ends at y = 128 of the strip; the message goes below it.
  outtextxy(50, 130, ("cannot save to file " + path + ": " + why).c_str());
  outtextxy(50, 145, "any key to continue");
  wait_for_key();
}

}  // namespace marvane
