// Numbers as the commands print them, written straight into the line that holds them: a table
// of ten thousand rows has a quarter of a million of them.
#include "app/commands/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <version>

namespace marvane {

void append_number(std::string* text, const std::optional<double>& value, int decimals,
                   std::size_t width) {
  char buffer[400];  // the largest double in fixed notation, with its decimals
  const char* start = kNever;
  const char* end = kNever + std::strlen(kNever);
  if (value) {
    start = buffer;
#if defined(__cpp_lib_to_chars)
    end = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, decimals)
              .ptr;
#else
    // The browser's C++ library has no to_chars for doubles; its printf rounds %.*f the same way,
    // exactly from the binary value.
    end = buffer + std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *value);
#endif
    const auto nothing = [](char c) { return c == '0' || c == '.'; };
    if (*start == '-' && std::all_of(start + 1, end, nothing)) start++;
  }
  const std::size_t length = std::size_t(end - start);
  if (length < width) text->append(width - length, ' ');
  text->append(start, end);
}

std::string fixed_text(double value, int decimals) {
  std::string text;
  append_number(&text, value, decimals);
  return text;
}

void append_json_member(std::string* text, std::string_view key,
                        const std::optional<double>& value) {
  *text += '"';
  *text += key;
  *text += "\":";
  if (!value) *text += '"';
  append_number(text, value, 6);
  if (!value) *text += '"';
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace marvane
