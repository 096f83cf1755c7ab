// The text screen drawn as a picture, for shots and for the window.
#include "platform/text_render.h"

#include "platform/font8x8.h"

namespace marvane {

// Paints each character cell of the screen into a packed RGB image, three bytes a pixel, rows from
// the top down.
RgbImage render_text_screen(const TextScreen& screen) {
  RgbImage image;
  image.width = kTextColumns * kTextCellWidth;
  image.height = kTextRows * kTextCellHeight;
  image.rgb.assign(std::size_t(image.width) * image.height * 3, '\0');
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const TextCell& cell = screen.at(col, row);
      const Rgb fg = palette_colour(cell.fg), bg = palette_colour(cell.bg);
      for (int py = 0; py < kTextCellHeight; ++py) {
        // Halving py uses each font row twice: py 6 and 7 both read row 3. The cast keeps codes
        // above 127 from turning negative where char is signed.
        const std::uint8_t bits = font_row(static_cast<unsigned char>(cell.ch), py / 2);
        for (int px = 0; px < kTextCellWidth; ++px) {
          // The high bit is the leftmost pixel.
          const Rgb& c = (bits & (0x80 >> px)) ? fg : bg;
          // With 640 pixels a line, row 1, col 2, py 3, px 4 gives (19 * 640 + 20) * 3 = 36540.
          const std::size_t k = (std::size_t(row * kTextCellHeight + py) * image.width +
                                 std::size_t(col * kTextCellWidth + px)) *
                                3;
          image.rgb[k] = char(c.r);
          image.rgb[k + 1] = char(c.g);
          image.rgb[k + 2] = char(c.b);
        }
      }
    }
  }
  return image;
}

}  // namespace marvane
