// Numbers as the commands print them.
#include "app/commands/number_text.h"

#include <charconv>

namespace marvane {

std::string fixed_text(double value, int decimals) {
  char buffer[400];  // the largest double in fixed notation, with its decimals
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  std::string text(buffer, end);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string six_decimals(const std::optional<double>& value) {
  return value ? fixed_text(*value, 6) : kNever;
}

double at_six_decimals(double value) {
  const std::string text = fixed_text(value, 6);
  double number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

std::string right_aligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace marvane
