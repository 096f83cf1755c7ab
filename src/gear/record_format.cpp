// The text of the gear data file: 21 lines per record, read as white-space separated words and
// written with six decimals. Bytes in and out; the file itself is handled elsewhere.
#include "gear/record_format.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace marvane {

namespace {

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
  for (const Dimension& dimension : kDimensions)
    if (!to_dimension(next_word(text, pos), &(record->*dimension.field))) return false;
  return true;
}

// Past the blanks that end the current line and its line break, so that what follows a record
// starts on a line of its own.
std::size_t past_line_end(const std::string& text, std::size_t pos) {
  while (pos < text.size() && text[pos] != '\n' && is_blank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '\n') ++pos;
  return pos;
}

}  // namespace

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

GearReading parse_gear_records(const std::string& bytes, std::size_t max_records) {
  GearReading reading;
  std::size_t pos = 0;
  while (reading.records.size() < max_records) {
    locodata record{};
    if (!read_record(bytes, &pos, &record)) break;
    reading.records.push_back(record);
    const std::size_t begin = reading.stop;
    reading.stop = past_line_end(bytes, pos);
    reading.spans.push_back({begin, reading.stop});
  }
  return reading;
}

WholeReading read_every_record(const std::string& bytes) {
  WholeReading whole{parse_gear_records(bytes, std::numeric_limits<std::size_t>::max()), {}};
  for (std::size_t i = whole.reading.stop; i < bytes.size(); i++) {
    if (!is_blank(bytes[i])) {
      whole.rest = i;
      break;
    }
  }
  return whole;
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

std::string kept_record_text(const std::string& bytes, const RecordSpan& span) {
  std::string text;
  text.reserve(span.end - span.begin);
  for (std::size_t k = span.begin; k < span.end; ++k)
    if (!(bytes[k] == '\r' && k + 1 < span.end && bytes[k + 1] == '\n')) text += bytes[k];
  return text;
}

}  // namespace marvane
