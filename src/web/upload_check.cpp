// An upload is read as the program reads its data file, but all of it: a rest that the program
// would pass over unread is a damaged file here, which must not replace a good one.
#include "web/upload_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "gear/gear_check.h"
#include "gear/locodata.h"
#include "gear/record_format.h"

namespace marvane {

namespace {

// Title, slide kind, then the dimensions.
constexpr std::size_t kFields = 2 + kDimensions.size();
constexpr std::size_t kShownLength = 24;

struct Word {
  std::size_t pos;
  std::string_view text;
};

std::vector<Word> words_from(const std::string& bytes, std::size_t pos, std::size_t most) {
  std::vector<Word> words;
  while (words.size() < most) {
    while (pos < bytes.size() && is_blank(bytes[pos])) ++pos;
    if (pos == bytes.size()) break;
    const std::size_t start = pos;
    while (pos < bytes.size() && !is_blank(bytes[pos])) ++pos;
    words.push_back({start, std::string_view(bytes).substr(start, pos - start)});
  }
  return words;
}

// The first field of a record that does not read, found by the reader itself: it is given the
// record's own fields up to that one and, after them, values that read.
std::size_t first_bad_field(const std::vector<Word>& words) {
  for (std::size_t n = 1; n <= words.size(); ++n) {
    std::string text;
    for (std::size_t i = 0; i < kFields; ++i) {
      text += i < n ? std::string(words[i].text) : std::string("1");
      text += '\n';
    }
    if (parse_gear_records(text, 1).records.empty()) return n - 1;
  }
  return words.size();
}

std::string field_name(std::size_t field) {
  if (field == 0) return "title";
  if (field == 1) return "slide";
  return std::string(kDimensions[field - 2].name);
}

// Why a field does not read: a title reads unless it holds a zero byte.
std::string fault_of(std::size_t field) {
  if (field == 0) return "holds a zero byte";
  if (field == 1) return "is not a whole number";
  return "is not a number";
}

std::size_t line_of(const std::string& bytes, std::size_t pos) {
  return 1 + std::size_t(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(pos), '\n'));
}

// A value as the message shows it: control and non-ASCII bytes as '?', a long one cut.
std::string shown(std::string_view word) {
  std::string text(word.substr(0, kShownLength));
  for (char& c : text)
    if ((unsigned char)c < 32 || (unsigned char)c > 126) c = '?';
  if (word.size() > kShownLength) text += "...";
  return text;
}

// A record that reads but holds a value the program cannot work with: the editor's reason, with
// the record and the line of the value.
std::string value_refusal(const std::string& bytes, const RecordSpan& span, std::size_t index,
                          const GearReason& fault) {
  const std::vector<Word> words = words_from(bytes, span.begin, kFields);
  std::size_t field = 2;
  while (field < kFields && kDimensions[field - 2].name != fault.field) field++;
  const std::size_t at = field < words.size() ? words[field].pos : span.begin;
  return "record " + std::to_string(index + 1) + ", line " + std::to_string(line_of(bytes, at)) +
         ": " + fault.text;
}

}  // namespace

UploadVerdict check_upload(const std::string& bytes) {
  UploadVerdict verdict;
  const WholeReading whole = read_every_record(bytes);
  const GearReading& reading = whole.reading;
  verdict.records = reading.records.size();
  for (std::size_t i = 0; i < reading.records.size(); i++) {
    const GearCheck check = check_gear(reading.records[i]);
    if (const GearReason* fault = check.value_fault()) {
      verdict.refusal = value_refusal(bytes, reading.spans[i], i, *fault);
      return verdict;
    }
  }
  if (!whole.rest) {
    if (verdict.records == 0) verdict.refusal = "it holds no gear record";
    return verdict;
  }
  const std::vector<Word> rest = words_from(bytes, *whole.rest, kFields);
  const std::string record = "record " + std::to_string(verdict.records + 1);
  const std::size_t bad = first_bad_field(rest);
  if (bad == rest.size()) {
    verdict.refusal = record + ", from line " + std::to_string(line_of(bytes, rest.front().pos)) +
                      ", ends after " + std::to_string(rest.size()) + " of its " +
                      std::to_string(kFields) + " lines";
  } else {
    verdict.refusal = record + ", line " + std::to_string(line_of(bytes, rest[bad].pos)) +
                      ": the " + field_name(bad) + " \"" + shown(rest[bad].text) + "\" " +
                      fault_of(bad);
  }
  return verdict;
}

}  // namespace marvane
