// from_chars's grammar checked by hand, the conversion left to strtod (correctly rounded); fixed
// notation worked out from the value's bits where it fits in 128 bits, else by snprintf, both
// giving the exact decimals as to_chars does.
#include "numerics/number_chars.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

#ifdef __SIZEOF_INT128__
// The value in fixed notation worked out from its bits, for the decimals and magnitudes that a
// table of figures holds: value = m * 2^e exactly, so value * 10^decimals is m * 10^decimals
// shifted, rounded to the nearest whole number and to an even one from halfway, as printf rounds
// the exact value. Nothing where the value is outside those (snprintf then writes it).
char* write_fixed_from_bits(char* buffer, double value, int decimals) {
  using Wide = unsigned __int128;
  constexpr int kMostDecimals = 9;  // 10^9 * 2^53 stays within 2^83
  if (decimals < 0 || decimals > kMostDecimals) return nullptr;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  const int biased = int((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  if (biased == 0x7ff) return nullptr;  // not a finite number
  const std::uint64_t m = biased == 0 ? fraction : fraction | std::uint64_t(1) << 52;
  const int e = biased == 0 ? -1074 : biased - 1075;
  if (e > 10) return nullptr;  // 2^63 and beyond
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; i++) scale *= 10;
  Wide q;
  if (e >= 0) {
    q = Wide(m << e) * scale;
  } else {
    const int shift = -e;
    const Wide n = Wide(m) * scale;
    if (shift > 100) {
      q = 0;  // below half a unit of the last decimal
    } else {
      q = n >> shift;
      const Wide rest = n - (q << shift), half = Wide(1) << (shift - 1);
      if (rest > half || (rest == half && (q & 1))) q++;
    }
  }
  // A table's figures fit in 64 bits, whose division is the processor's own.
  const bool narrow = (q >> 64) == 0;
  const std::uint64_t whole = narrow ? std::uint64_t(q) / scale : std::uint64_t(q / scale);
  const std::uint64_t part = narrow ? std::uint64_t(q) % scale : std::uint64_t(q % scale);
  char* at = buffer;
  if (negative) *at++ = '-';
  char digits[20];
  int count = 0;
  std::uint64_t rest = whole;
  do {
    digits[count++] = char('0' + rest % 10);
    rest /= 10;
  } while (rest);
  while (count) *at++ = digits[--count];
  if (decimals > 0) {
    *at++ = '.';
    rest = part;
    for (int i = decimals - 1; i >= 0; i--) {
      at[i] = char('0' + rest % 10);
      rest /= 10;
    }
    at += decimals;
  }
  *at = '\0';
  return at;
}
#endif

}  // namespace

char* write_fixed(char* buffer, std::size_t size, double value, int decimals) {
#ifdef __SIZEOF_INT128__
  // A sign, 20 digits, the point and the decimals, and the end of the text.
  constexpr std::size_t kLongest = 1 + 20 + 1 + 9 + 1;
  if (size >= kLongest) {
    if (char* end = write_fixed_from_bits(buffer, value, decimals)) return end;
  }
#endif
  const int length = std::snprintf(buffer, size, "%.*f", decimals, value);
  return buffer + (length < 0 ? 0 : std::min<std::size_t>(std::size_t(length), size - 1));
}

}  // namespace marvane
