// 8 x 8 bitmap font for the emulated 640x480 16-colour screen.
// Covers printable ASCII (32..126); anything else draws as blank.
#pragma once
#include <cstdint>

namespace marvane {

// Row r (0 = top) of the glyph for character code c; bit 7 is the leftmost pixel.
// Codes outside 32..126, or r outside 0..7, give 0 (a blank row).
std::uint8_t font_row(unsigned char c, int r);

}  // namespace marvane
