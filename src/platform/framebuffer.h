// The picture of the graphics screen: 640 x 480 colour indices and the 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace marvane {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The standard 16 colours of a PC display.
Rgb palette_colour(int index);

struct Framebuffer {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  int background = 0;  // the colour shown for index 0

  std::uint8_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }
  void set(int x, int y, int colour) { pixels[y * kScreenWidth + x] = std::uint8_t(colour & 15); }
  // The colour a person sees at (x, y): index 0 shows as the background colour.
  Rgb shown(int x, int y) const;
  void fill(int colour) { pixels.fill(std::uint8_t(colour & 15)); }
};

// An image of RGB pixels, row by row, as saved to or read from a PNG file.
struct RgbImage {
  int width = 0, height = 0;
  std::string rgb;  // width * height * 3 bytes
};

RgbImage to_image(const Framebuffer& frame);
// Throws std::runtime_error with the path when the file cannot be written or read. In
// png_file.cpp, which the browser build leaves out: it has no libpng.
void write_png(const std::string& path, const RgbImage& image);
RgbImage read_png(const std::string& path);

}  // namespace marvane
