// Reading values with their units.
#include "engine/quantity.h"

#include <cctype>
#include <cmath>
#include <string>

#include "numerics/number_chars.h"

namespace marvane::engine {

namespace {

// Turns a written number and its unit into an SI value, or into a message saying what is wrong.
// Readers of quantities with units each hand their own table to read_with, which has split part
// the text, looks the unit up and applies its scale and offset. read_number uses split directly,
// since it has no unit to convert. split reports a bad number only by leaving it empty; its
// callers word the reason through refused.
struct Split {
  std::optional<double> number;
  std::string unit;  // lower case, blanks removed
};

// The number at the front and the unit after it, blanks between them allowed.
Split split(std::string_view text) {
  // The cast is needed because isspace is undefined for a negative char, which a byte above 127
  // can be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  Split result;
  std::size_t end = 0;
  // An 'e' belongs to the number only if a digit or sign follows: "1e3mm" splits into 1e3 and
  // "mm", while in "5em" the 'e' starts the unit. Signs and points are taken anywhere, leaving
  // read_double to judge the whole run.
  while (end < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
          text[end] == '-' || text[end] == '+' ||
          ((text[end] == 'e' || text[end] == 'E') && end > 0 && end + 1 < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end + 1])) || text[end + 1] == '-' ||
            text[end + 1] == '+'))))
    end++;
  std::string_view digits = text.substr(0, end);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  const std::optional<double> value = read_double(digits);
  if (value && std::isfinite(*value)) result.number = *value;
  // Blanks inside the unit go too, so "60 KM / H" gives "km/h".
  for (char c : text.substr(end))
    if (!std::isspace(static_cast<unsigned char>(c)))
      result.unit += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

Reading refused(std::string_view text, const std::string& why) {
  std::string message = "'";
  message.append(text).append("': ").append(why);
  return {std::nullopt, message};
}

// The name must be in lower case without blanks, as split leaves the unit, or it can never match.
struct Unit {
  const char* name;
  double scale, offset;  // SI value = number * scale + offset
};

// N is deduced from the table, so a unit can be added without changing a count. Neither sign nor
// range is checked here: "-5in" reads as -0.127, and the caller must refuse it.
template <std::size_t N>
Reading read_with(std::string_view text, const Unit (&units)[N], const char* what,
                  const char* forms) {
  const Split parts = split(text);
  const std::string write = std::string(" (write ").append(forms).append(")");
  if (!parts.number) return refused(text, std::string("not a ").append(what).append(write));
  if (parts.unit.empty())
    return refused(text, std::string("a ").append(what).append(" needs its unit").append(write));
  for (const Unit& unit : units)
    if (parts.unit == unit.name) return {*parts.number * unit.scale + unit.offset, {}};
  return refused(text, std::string("unknown unit '").append(parts.unit).append("'").append(write));
}

}  // namespace

// The offset is what makes a gauge pressure absolute: 160psi gives 1103161 + 101325 = 1204486 Pa,
// 160psia only 1103161 Pa.
Reading read_pressure(std::string_view text) {
  static const Unit kUnits[] = {{"psi", kPaPerPsi, kAtmospherePa},
                                {"psig", kPaPerPsi, kAtmospherePa},
                                {"psia", kPaPerPsi, 0},
                                {"bar", kPaPerBar, kAtmospherePa},
                                {"barg", kPaPerBar, kAtmospherePa},
                                {"bara", kPaPerBar, 0}};
  return read_with(text, kUnits, "pressure", kPressureForms);
}

Reading read_length(std::string_view text) {
  static const Unit kUnits[] = {{"in", kMetresPerInch, 0},
                                {"mm", 1e-3, 0},
                                {"cm", 1e-2, 0},
                                {"m", 1, 0},
                                {"ft", kMetresPerFoot, 0}};
  return read_with(text, kUnits, "length", kLengthForms);
}

Reading read_speed(std::string_view text) {
  static const Unit kUnits[] = {{"mph", kMetresPerSecondPerMph, 0},
                                {"km/h", 1 / 3.6, 0},
                                {"kmh", 1 / 3.6, 0},
                                {"kph", 1 / 3.6, 0},
                                {"m/s", 1, 0}};
  return read_with(text, kUnits, "speed", kSpeedForms);
}

Reading read_temperature(std::string_view text) {
  // Fahrenheit's (F - 32) x 5/9 + 273.15 is rearranged to fit scale and offset: 572F gives 317.78
  // + 255.37 = 573.15 K. The 5.0 keeps the division from being done in integers, where 5 / 9 is 0.
  static const Unit kUnits[] = {
      {"c", 1, 273.15}, {"f", 5.0 / 9, 273.15 - 32 * 5.0 / 9}, {"k", 1, 0}};
  return read_with(text, kUnits, "temperature", kTemperatureForms);
}

// A percentage comes back as written, "8%" as 8, and the caller divides by 100. Without the
// percent flag the sign counts as a unit, so a dryness of "95%" is refused.
Reading read_number(std::string_view text, bool percent) {
  const Split parts = split(text);
  if (!parts.number) return refused(text, "not a number");
  if (!parts.unit.empty() && !(percent && parts.unit == "%"))
    return refused(text, percent ? "a percentage is a number, with % or without"
                                 : "a plain number has no unit");
  return {*parts.number, {}};
}

}  // namespace marvane::engine
