// The 16-colour palette, and the picture of a screen as RGB for PNG files and windows.
#include "platform/framebuffer.h"

namespace marvane {

// Turns colour indices into RGB, for one pixel or a whole frame, with index 0 replaced by the
// frame's background colour when shown.
Rgb palette_colour(int index) {
  static constexpr Rgb kPalette[16] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  // The mask keeps the lookup inside the table: 17 gives colour 1.
  return kPalette[index & 15];
}

Rgb Framebuffer::shown(int x, int y) const {
  int index = at(x, y);
  return palette_colour(index == 0 ? background : index);
}

RgbImage to_image(const Framebuffer& frame) {
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.rgb.resize(std::size_t(kScreenWidth) * kScreenHeight * 3);
  Rgb colours[16];
  // Settles the background once for sixteen entries, so the pixel loop needs only a lookup and
  // agrees with shown().
  for (int i = 0; i < 16; ++i) colours[i] = palette_colour(i == 0 ? frame.background : i);
  std::size_t k = 0;
  for (std::uint8_t index : frame.pixels) {
    const Rgb& c = colours[index & 15];
    image.rgb[k++] = char(c.r);
    image.rgb[k++] = char(c.g);
    image.rgb[k++] = char(c.b);
  }
  return image;
}

}  // namespace marvane
