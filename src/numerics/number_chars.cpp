// from_chars's grammar checked by hand, the conversion left to strtod (correctly rounded); fixed
// notation by snprintf, which gives the exact decimals as to_chars does.
#include "numerics/number_chars.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace marvane {

namespace {

bool digit(char c) {
  return c >= '0' && c <= '9';
}

bool same_word(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); i++)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

}  // namespace

std::optional<double> read_double(std::string_view text) {
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) at++;
  const std::string_view rest = text.substr(at);
  if (same_word(rest, "inf") || same_word(rest, "infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
  if (same_word(rest, "nan")) return negative ? -std::nan("") : std::nan("");
  std::size_t digits = 0;
  while (at < text.size() && digit(text[at])) at++, digits++;
  if (at < text.size() && text[at] == '.') {
    at++;
    while (at < text.size() && digit(text[at])) at++, digits++;
  }
  if (digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) exponent++;
    if (exponent >= text.size() || !digit(text[exponent])) return std::nullopt;
    at = exponent;
    while (at < text.size() && digit(text[at])) at++;
  }
  if (at != text.size()) return std::nullopt;
  // Out of range, from_chars gives no value.
  const std::string whole(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(whole.c_str(), &end);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

char* write_fixed(char* buffer, std::size_t size, double value, int decimals) {
  const int length = std::snprintf(buffer, size, "%.*f", decimals, value);
  return buffer + (length < 0 ? 0 : std::min<std::size_t>(std::size_t(length), size - 1));
}

}  // namespace marvane
