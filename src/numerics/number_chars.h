// Numbers read from text and written to it as std::from_chars and std::to_chars (fixed) do, made
// with the C library alone: the browser's C++ library has neither for floating point, and every
// build must read and write a number the same.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace marvane {

// The whole text as a double, in from_chars's general form: an optional '-', digits with an
// optional point (or a point and digits), an optional exponent; or inf, infinity, nan. Nothing
// for anything else, a leading '+' or blank included.
std::optional<double> read_double(std::string_view text);

// The value in fixed notation with `decimals` decimals into buffer (of at least `size`
// characters); returns the end of the text, as to_chars(..., chars_format::fixed, decimals).
char* write_fixed(char* buffer, std::size_t size, double value, int decimals);

}  // namespace marvane
