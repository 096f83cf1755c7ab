// The shortest round-trip text of a double: the fewest significant digits that read back as the
// value, laid out in the shorter of fixed and scientific notation.
#include "drawing/shortest_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marvane::drawing {

std::string shortest_number(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The correctly rounded d.ddde±x with the fewest digits that reads back as the value.
  char text[40];
  for (int precision = 1; precision <= 17; precision++) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  std::string digits;
  const char* at = text;
  for (; *at != 'e'; at++)
    if (*at >= '0' && *at <= '9') digits.push_back(*at);
  const int exponent = std::atoi(at + 1);
  const int count = int(digits.size());

  // Scientific as to_chars writes it: no point for one digit, an exponent of at least two.
  std::string sci;
  if (value < 0) sci.push_back('-');
  sci.push_back(digits[0]);
  if (count > 1) {
    sci.push_back('.');
    sci.append(digits, 1);
  }
  sci.push_back('e');
  sci.push_back(exponent < 0 ? '-' : '+');
  const int size = std::abs(exponent);
  if (size < 10) sci.push_back('0');
  sci.append(std::to_string(size));

  std::string fixed;
  if (value < 0) fixed.push_back('-');
  if (exponent < 0) {
    fixed.append("0.");
    fixed.append(std::size_t(-exponent - 1), '0');
    fixed.append(digits);
  } else if (exponent + 1 >= count) {
    // A whole number: its exact digits, which are as many as the shortest ones padded with 0.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
    fixed.append(whole);
  } else {
    fixed.append(digits, 0, std::size_t(exponent + 1));
    fixed.push_back('.');
    fixed.append(digits, std::size_t(exponent + 1));
  }
  return fixed.size() <= sci.size() ? fixed : sci;
}

}  // namespace marvane::drawing
