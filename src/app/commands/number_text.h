// Numbers as the commands print them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "units/length.h"

namespace marvane {

// How the commands show lengths: the unit the gear record is in, the unit lengths are printed and
// drawn in (the gear is worked in that one), and, for the tables people read, the decimals of a
// length or the nearest 1/64 in instead.
struct LengthStyle {
  units::LengthUnit record = units::LengthUnit::Inch;
  units::LengthUnit shown = units::LengthUnit::Inch;
  std::optional<int> decimals;  // none: each column's own
  bool fractions = false;       // only where shown in inches
};

// "in" or "mm": the unit lengths are shown in.
const char* shown_unit(const LengthStyle& style);

// What an event that does not happen prints as, in every format.
inline constexpr const char* kNever = "never";
// What an event prints as that falls before the stroke its column names began, or after it
// ended, in every format.
inline constexpr const char* kEarly = "early";
inline constexpr const char* kLate = "late";

// Appends the value with `decimals` decimals, rounded as printf's %.*f rounds, right-aligned in
// `width` characters (a longer number widens its column); `absent` ("never") for an empty value.
// A value that rounds to nothing is 0.000, not -0.000. A value that is not a finite number throws
// CommandError(kExitFailed): no figure is ever printed as "nan" or "inf".
void append_number(std::string* text, const std::optional<double>& value, int decimals,
                   std::size_t width = 0, const char* absent = kNever);

std::string fixed_text(double value, int decimals);

// Appends a length held in the shown unit as append_number does, with the style's decimals in
// place of `decimals` where it has them, or as a fraction of an inch to the nearest 1/64.
void append_length(std::string* text, const std::optional<double>& value, int decimals,
                   std::size_t width, const LengthStyle& style, const char* absent = kNever);

// A length held in the shown unit as append_length writes it, with nothing around it.
std::string length_text(double value, int decimals, const LengthStyle& style);

// The members of a JSON "units" object that every command's JSON shares: the unit of lengths,
// the record's unit, that of slide and crank angles and of events read in the stroke. No braces.
std::string units_json_members(const LengthStyle& style);

// Appends "key":value to a JSON object, the value being the CSV's six-decimal text (itself a JSON
// number, so that both hold the same numbers) or the string `absent` ("never"). The key needs no
// escapes.
void append_json_member(std::string* text, std::string_view key, const std::optional<double>& value,
                        const char* absent = kNever);

// A field of a CSV row: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

}  // namespace marvane
