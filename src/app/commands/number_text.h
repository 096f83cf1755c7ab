// Numbers as the commands print them.
#pragma once

#include <optional>
#include <string>

namespace marvane {

// What an event that does not happen prints as, in every format.
inline constexpr const char* kNever = "never";

// The value with `decimals` decimals, rounded as printf's %.*f rounds; a value that rounds to
// nothing is "0.000", not "-0.000".
std::string fixed_text(double value, int decimals);

// The value with six decimals, or "never".
std::string six_decimals(const std::optional<double>& value);

// The number that the six-decimal text of the value reads back as: what JSON holds, so that it
// holds the numbers of the CSV.
double at_six_decimals(double value);

// Right-aligned in `width` characters; a longer text widens its column rather than being cut.
std::string right_aligned(const std::string& text, std::size_t width);

// A field of a CSV row: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

}  // namespace marvane
