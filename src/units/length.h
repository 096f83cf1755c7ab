// Lengths as the drawing office writes them: inches or millimetres, decimals or the fractions of
// an inch a draughtsman uses ("3/32", "4 1/4"), read into the unit of the gear record and written
// back in the unit the user wants to see.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marvane::units {

enum class LengthUnit { Inch, Millimetre };

inline constexpr double kMillimetresPerInch = 25.4;

// "in" or "mm"; nothing for any other name.
std::optional<LengthUnit> unit_named(std::string_view name);
const char* unit_name(LengthUnit unit);

double convert(double value, LengthUnit from, LengthUnit to);

// A length read, or why the text is not one.
struct LengthReading {
  std::optional<double> value;
  std::string why;  // for no value: what is wrong with the text and the forms that are right
};

// A length as typed: "0.5", "-3/64", "3/32", "4 1/4" or "4-1/4", with "in" or "mm" after it
// or not ("1 1/16in", "508mm", "12.7 mm"). A bare number is in the record's unit; the result is
// always in the record's unit.
LengthReading read_length(std::string_view text, LengthUnit record);

// The forms read_length takes, for help texts and messages.
inline constexpr const char* kLengthForms = "0.5, 3/32, 4 1/4, 1 1/16in or 508mm";

// The figure alone (no unit's name) of a length held in value_unit, shown in `shown` with
// `decimals` decimals.
std::string write_length(double value, LengthUnit value_unit, LengthUnit shown, int decimals);

// Inches to the nearest 1/denominator, reduced as a draughtsman writes it: "4 1/4", "3/32",
// "-1 1/16", "5", "0". denominator is a power of two from 2 to 1024; 64 if it is not.
std::string write_fraction(double inches, int denominator = 64);

}  // namespace marvane::units
