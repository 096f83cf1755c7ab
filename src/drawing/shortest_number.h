// A number as the shortest text that reads back as the same double, as std::to_chars writes it
// (fixed or scientific, whichever is shorter; fixed on a tie), made with the C library's printf
// and strtod alone, so that every build, the browser's too, writes the same text.
#pragma once

#include <string>

namespace marvane::drawing {

std::string shortest_number(double value);

}  // namespace marvane::drawing
