// Reading and writing lengths in inches, millimetres and fractions of an inch.
#include "units/length.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "numerics/number_chars.h"

namespace marvane::units {

namespace {

// Turns typed lengths into numbers and numbers back into text, with no state kept between calls.
// read_length peels the text from the outside in: blanks, then a unit at the end, then one sign,
// and what is left is a mixed number, a plain fraction or a decimal. The size is worked out
// unsigned in the typed unit; sign and conversion are applied once, at the end. Failures go
// through refused, so a reading carries either a value or a message.
bool blank(char c) {
  // The cast matters: std::isspace is undefined for a negative char, which a non-ASCII byte can
  // be.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

LengthReading refused(std::string_view text, std::string_view why) {
  std::string message = "'";
  message.append(text).append("': ").append(why).append(" (write ").append(kLengthForms);
  message.append(")");
  return {std::nullopt, message};
}

// Whole digits, and nothing else: the parts of a fraction.
std::optional<double> whole_number(std::string_view text) {
  // Nine digits at most, so the value is exact in a double.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text)
    if (!digit(c)) return std::nullopt;
  return read_double(text);
}

// "3/32": numerator over a denominator that is not zero.
std::optional<double> fraction(std::string_view text) {
  const std::size_t bar = text.find('/');
  if (bar == std::string_view::npos) return std::nullopt;
  // Splits at the first slash only; in "1/2/3" the lower part is "2/3", which whole_number
  // refuses.
  const std::optional<double> top = whole_number(text.substr(0, bar));
  const std::optional<double> bottom = whole_number(text.substr(bar + 1));
  if (!top || !bottom || *bottom == 0) return std::nullopt;
  return *top / *bottom;
}

}  // namespace

std::optional<LengthUnit> unit_named(std::string_view name) {
  if (name == "in") return LengthUnit::Inch;
  if (name == "mm") return LengthUnit::Millimetre;
  return std::nullopt;
}

const char* unit_name(LengthUnit unit) {
  return unit == LengthUnit::Inch ? "in" : "mm";
}

double convert(double value, LengthUnit from, LengthUnit to) {
  if (from == to) return value;
  return from == LengthUnit::Inch ? value * kMillimetresPerInch : value / kMillimetresPerInch;
}

LengthReading read_length(std::string_view text, LengthUnit record) {
  std::string_view rest = trimmed(text);
  if (rest.empty()) return refused(text, "no length given");

  // The unit, where one is written, ends the text.
  LengthUnit typed = record;
  // The tail is lowercased before the lookup, so "508MM" reads as millimetres.
  if (rest.size() >= 2) {
    std::string tail;
    for (char c : rest.substr(rest.size() - 2))
      tail += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const std::optional<LengthUnit> unit = unit_named(tail)) {
      typed = *unit;
      rest = trimmed(rest.substr(0, rest.size() - 2));
    } else if (std::isalpha(static_cast<unsigned char>(rest.back()))) {
      // "5ft" is a length in a unit not taken here; "abc" is no length at all.
      std::string_view figure = rest;
      while (!figure.empty() && std::isalpha(static_cast<unsigned char>(figure.back())))
        figure.remove_suffix(1);
      // Reads the text again without its closing letters, only to choose the message: "5ft" leaves
      // "5", a length, so the unit is at fault. Each nested call gets a shorter text, so this
      // ends.
      const bool a_figure = !figure.empty() && read_length(figure, record).value;
      return refused(text, a_figure ? "a length is in in or mm" : "not a length");
    }
  }

  // The sign is held back so that it covers the whole mixed number: "-1 1/2" gives -1.5, not -0.5.
  double sign = 1;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    sign = rest.front() == '-' ? -1 : 1;
    rest.remove_prefix(1);
  }
  // Also catches a unit with no figure ("mm"), a detached sign ("- 5") and a doubled one ("--5").
  if (rest.empty() || blank(rest.front()) || rest.front() == '-' || rest.front() == '+')
    return refused(text, "not a length");

  std::optional<double> magnitude;
  // A mixed number: the whole inches, then a blank or a hyphen, then a fraction under one.
  const std::size_t gap = rest.find_first_of(" \t-");
  // The slash is required too, so the hyphen of an exponent such as "1e-3" is not taken for a
  // separator. "4-1/4" gives 4 + 0.25 = 4.25.
  if (gap != std::string_view::npos && rest.find('/') != std::string_view::npos) {
    const std::optional<double> whole = whole_number(rest.substr(0, gap));
    const std::optional<double> part = fraction(trimmed(rest.substr(gap + 1)));
    if (!whole || !part) return refused(text, "not a length");
    if (*part >= 1) return refused(text, "the fraction of a mixed number is less than one");
    magnitude = *whole + *part;
  } else if (rest.find('/') != std::string_view::npos) {
    magnitude = fraction(rest);
    if (!magnitude) return refused(text, "not a fraction");
  } else {
    magnitude = read_double(rest);
    if (!magnitude) return refused(text, "not a length");
  }
  if (!std::isfinite(*magnitude)) return refused(text, "not a finite length");
  return {convert(sign * *magnitude, typed, record), {}};
}

std::string write_length(double value, LengthUnit value_unit, LengthUnit shown, int decimals) {
  char buffer[64];
  char* end = write_fixed(buffer, sizeof buffer, convert(value, value_unit, shown), decimals);
  return std::string(buffer, end);
}

std::string write_fraction(double inches, int denominator) {
  // A power of two has a single bit set, so n & (n - 1) is zero; 12 & 11 is 8, and 12 falls back
  // to 64.
  if (denominator < 2 || denominator > 1024 || (denominator & (denominator - 1)) != 0)
    denominator = 64;
  // Must come before the integer cast below, which is undefined for infinity or NaN.
  if (!std::isfinite(inches)) return write_length(inches, LengthUnit::Inch, LengthUnit::Inch, 0);
  // Counts in whole steps of the unsigned size: -1.0625 at 64 gives 68 steps, so whole 1 and 4/64,
  // reduced to "-1 1/16".
  const double steps = std::round(std::fabs(inches) * denominator);
  // Beyond 2^53 steps the figure has no fraction left to show.
  if (steps > 9007199254740992.0)
    return write_length(inches, LengthUnit::Inch, LengthUnit::Inch, 0);
  const auto count = static_cast<std::int64_t>(steps);
  const std::int64_t whole = count / denominator;
  std::int64_t top = count % denominator;
  std::int64_t bottom = denominator;
  const std::int64_t common = std::gcd(top, bottom);
  if (top != 0) {
    top /= common;
    bottom /= common;
  }
  // Tests the rounded count, so -0.001 at 64 comes out as "0", not "-0".
  std::string text = count != 0 && inches < 0 ? "-" : "";
  // A zero whole part is written only when there is no fraction: "3/32", but "0" for nothing.
  if (whole != 0 || top == 0) text += std::to_string(whole);
  if (top != 0) {
    if (whole != 0) text += ' ';
    text += std::to_string(top) + '/' + std::to_string(bottom);
  }
  return text;
}

}  // namespace marvane::units
