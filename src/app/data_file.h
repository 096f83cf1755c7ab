// The gear data file: gear records kept between runs as text in the working directory, listed,
// deleted from and loaded at start-up, and added to when the editor saves.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/state.h"

namespace marvane {

// Most records offered at start-up; the ones after them stay in the file untouched.
inline constexpr std::size_t kHeldRecords = 9;

// What reading the text of a data file found.
struct GearReading {
  std::vector<locodata> records;  // the complete records read, in file order
  // Where reading ended: after the last record read and the end of its line (0 when none was
  // read). What follows is either records beyond the limit or a rest that does not read.
  std::size_t stop = 0;
};

// Reads at most max_records complete records from the bytes of a data file. The 21 fields of a
// record may be separated by any white space (CR LF line ends included). A record counts only if
// every field converts: the slide kind as a whole number of short range, the dimensions as finite
// numbers; a title longer than 19 characters is cut to 19, one holding a zero byte does not read.
GearReading parse_gear_records(const std::string& bytes, std::size_t max_records);

// One record as the file stores it: 21 lines ended by "\n", dimensions with six decimals.
std::string format_gear_record(const locodata& record);

// The file of the working directory that `filename` names, its case not counting: the exact
// spelling if present, else the lower-case one, else the first other spelling in sorted order;
// the lower-case form when there is none (that is the name a new file gets).
std::string data_file_name(const std::string& filename);

// The system calls that store the data file. Tests put failing ones in, since a process run as
// root writes whatever the permissions say.
struct StoreCalls {
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
StoreCalls& store_calls();

// Lists the gears of the data file on the text screen, lets the user delete gears and load one
// into *x, and rewrites the file after deletions. Without a readable gear the demonstration gear
// is loaded.
void input(const char* filename);

// Adds *x at the end of the data file, creating it if need be. When it cannot, the file is left as
// it was and the user is told in the prompt strip.
void append(const char* filename);

}  // namespace marvane
