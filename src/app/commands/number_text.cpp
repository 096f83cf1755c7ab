// Numbers as the commands print them, written straight into the line that holds them: a table
// of ten thousand rows has a quarter of a million of them.
#include "app/commands/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <version>

#include "app/commands/command_error.h"
#include "numerics/number_chars.h"

namespace marvane {

void append_number(std::string* text, const std::optional<double>& value, int decimals,
                   std::size_t width, const char* absent) {
  char buffer[400];  // the largest double in fixed notation, with its decimals
  const char* start = absent;
  const char* end = absent + std::strlen(absent);
  if (value) {
    // The gear check keeps such values out; should one arise all the same, the command fails
    // rather than print "nan" or "inf" as a figure.
    if (!std::isfinite(*value))
      throw CommandError(kExitFailed, "a figure worked out is not a number; nothing is written");
    start = buffer;
    end = write_fixed(buffer, sizeof buffer, *value, decimals);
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

const char* shown_unit(const LengthStyle& style) {
  return units::unit_name(style.shown);
}

void append_length(std::string* text, const std::optional<double>& value, int decimals,
                   std::size_t width, const LengthStyle& style, const char* absent) {
  if (!value || !style.fractions || style.shown != units::LengthUnit::Inch) {
    append_number(text, value, style.decimals.value_or(decimals), width, absent);
    return;
  }
  if (!std::isfinite(*value))
    throw CommandError(kExitFailed, "a figure worked out is not a number; nothing is written");
  const std::string fraction = units::write_fraction(*value);
  if (fraction.size() < width) text->append(width - fraction.size(), ' ');
  *text += fraction;
}

std::string length_text(double value, int decimals, const LengthStyle& style) {
  std::string text;
  append_length(&text, value, decimals, 0, style);
  return text;
}

std::string units_json_members(const LengthStyle& style) {
  return std::string("\"lengths\":\"") + shown_unit(style) + "\",\"record\":\"" +
         units::unit_name(style.record) +
         "\",\"angles\":\"degrees\",\"per_cent\":\"% of the stroke\"";
}

void append_json_member(std::string* text, std::string_view key, const std::optional<double>& value,
                        const char* absent) {
  *text += '"';
  *text += key;
  *text += "\":";
  if (!value) *text += '"';
  append_number(text, value, 6, 0, absent);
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
