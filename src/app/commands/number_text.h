// Numbers as the commands print them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marvane {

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

// Appends "key":value to a JSON object, the value being the CSV's six-decimal text (itself a JSON
// number, so that both hold the same numbers) or the string `absent` ("never"). The key needs no
// escapes.
void append_json_member(std::string* text, std::string_view key, const std::optional<double>& value,
                        const char* absent = kNever);

// A field of a CSV row: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

}  // namespace marvane
