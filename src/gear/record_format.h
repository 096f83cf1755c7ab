// The gear record as the data file holds it: text, 21 lines per record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gear/locodata.h"

namespace marvane {

// Most records offered at start-up; the ones after them stay in the file untouched.
inline constexpr std::size_t kHeldRecords = 9;

// Where one record stands in the text: from the end of the record before it (the start of the
// text for the first) to the end of its own last line, so that the spans of the records read lie
// end to end from the start of the text to `stop`.
struct RecordSpan {
  std::size_t begin = 0, end = 0;
};

// What reading the text of a data file found.
struct GearReading {
  std::vector<locodata> records;  // the complete records read, in file order
  std::vector<RecordSpan> spans;  // where each of them stands in the text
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

// Every record of a data file's text, read strictly: a file is whole only when nothing but blanks
// follows its last record. `rest` is where what does not read begins (its first byte that is not
// blank), when anything does.
struct WholeReading {
  GearReading reading;
  std::optional<std::size_t> rest;
};
WholeReading read_every_record(const std::string& bytes);

// One record as the file stores it: 21 lines ended by "\n", dimensions with six decimals.
std::string format_gear_record(const locodata& record);

// A record kept by a rewrite, as it stood in the text: every title and number byte for byte (a
// long title, a UTF-8 title, a value finer than six decimals stay as they were); only CR LF line
// ends become the plain line breaks that this system writes.
std::string kept_record_text(const std::string& bytes, const RecordSpan& span);

// The values an entry field of the editor can take: ten characters, a digit or '-' first and
// digits or '.' after it, so from -999999999 to 9999999999, the positive ones from 0.00000001
// and the negative ones from -0.0000001. The editor's prompt shows a value of that range with
// its whole part uncut; the gear's squares and products stay far inside a double.
inline constexpr double kLeastEntered = -999999999.0, kGreatestEntered = 9999999999.0;
inline constexpr double kSmallestPositiveEntered = 1e-8, kSmallestNegativeEntered = 1e-7;

}  // namespace marvane
