// The gear record as the data file holds it: text, 21 lines per record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gear/locodata.h"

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

// White space as the C library's formatted input knows it: what separates the fields.
bool is_blank(char c);

// Reads at most max_records complete records from the bytes of a data file. The 21 fields of a
// record may be separated by any white space (CR LF line ends included). A record counts only if
// every field converts: the slide kind as a whole number of short range, the dimensions as finite
// numbers; a title longer than 19 characters is cut to 19, one holding a zero byte does not read.
GearReading parse_gear_records(const std::string& bytes, std::size_t max_records);

// One record as the file stores it: 21 lines ended by "\n", dimensions with six decimals.
std::string format_gear_record(const locodata& record);

}  // namespace marvane
