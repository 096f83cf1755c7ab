// Comparison of pictures with reference PNGs: the graphics screen pixel for pixel, and drawings
// smoothed by anti-aliasing within a tolerance.
#include "png_compare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace marvane {

namespace {

std::string golden_path(const std::string& name) {
  return std::string(MARVANE_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

bool updating_golden() {
  const char* update = std::getenv("MARVANE_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

std::string absolute(const std::string& file) {
  return std::filesystem::absolute(file).string();
}

int channel(const RgbImage& image, int x, int y, int c) {
  return static_cast<unsigned char>(image.rgb[3 * (std::size_t(y) * image.width + x) + c]);
}

// Differing pixels red, the rest the reference faded towards white, so the place stands out.
RgbImage diff_image(const RgbImage& expected, const std::vector<bool>& differs) {
  RgbImage diff = expected;
  for (std::size_t p = 0; p < differs.size(); p++)
    for (int c = 0; c < 3; c++) {
      const auto faded = static_cast<unsigned char>(
          255 - (255 - static_cast<unsigned char>(expected.rgb[3 * p + c])) / 4);
      diff.rgb[3 * p + c] = static_cast<char>(!differs[p] ? faded : (c == 0 ? 255 : 0));
    }
  return diff;
}

// Compares `actual` with the reference `name` pixel by pixel with `same`, allowing `stray`
// pixels that are not. A missing reference is written from actual when MARVANE_UPDATE_GOLDEN=1
// is set.
::testing::AssertionResult compare(
    const RgbImage& actual, const std::string& name,
    const std::function<bool(const RgbImage& expected, int x, int y)>& same,
    const std::string& rule, long stray) {
  const std::string path = golden_path(name);
  const std::string out = name + ".out.png", diff = name + ".diff.png";
  if (!std::filesystem::exists(path)) {
    if (updating_golden()) {
      write_png(path, actual);
      return ::testing::AssertionSuccess() << "wrote the reference " << path;
    }
    write_png(out, actual);
    return ::testing::AssertionFailure()
           << "no reference " << path << "; the picture is in " << absolute(out)
           << " (MARVANE_UPDATE_GOLDEN=1 writes a missing reference)";
  }
  const RgbImage expected = read_png(path);
  if (expected.width != actual.width || expected.height != actual.height) {
    write_png(out, actual);
    return ::testing::AssertionFailure()
           << path << " is " << expected.width << " x " << expected.height << ", the picture "
           << actual.width << " x " << actual.height << "; the picture is in " << absolute(out);
  }

  std::vector<bool> differs(std::size_t(actual.width) * actual.height, false);
  long differing = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < actual.height; y++) {
    for (int x = 0; x < actual.width; x++) {
      if (same(expected, x, y)) continue;
      differs[std::size_t(y) * actual.width + x] = true;
      if (differing++ == 0) first_x = x, first_y = y;
    }
  }
  if (differing <= stray) return ::testing::AssertionSuccess();
  write_png(out, actual);
  write_png(diff, diff_image(expected, differs));
  return ::testing::AssertionFailure()
         << differing << " pixels " << rule << " " << path << ", the first at (" << first_x << ", "
         << first_y << "); the picture is in " << absolute(out) << ", the differences in "
         << absolute(diff);
}

// True when channel c of pixel (x, y) of `picture` lies within tolerance of the range of that
// channel over the 3 x 3 neighbourhood of (x, y) in `other`.
bool within_neighbourhood(const RgbImage& picture, const RgbImage& other, int x, int y, int c,
                          int tolerance) {
  const int value = channel(picture, x, y, c);
  int lo = 255, hi = 0;
  for (int ny = std::max(0, y - 1); ny <= std::min(other.height - 1, y + 1); ny++)
    for (int nx = std::max(0, x - 1); nx <= std::min(other.width - 1, x + 1); nx++) {
      lo = std::min(lo, channel(other, nx, ny, c));
      hi = std::max(hi, channel(other, nx, ny, c));
    }
  return value >= lo - tolerance && value <= hi + tolerance;
}

}  // namespace

::testing::AssertionResult matches_golden(const Framebuffer& frame, const std::string& name) {
  const RgbImage actual = to_image(frame);
  return compare(
      actual, name,
      [&](const RgbImage& expected, int x, int y) {
        const std::size_t i = 3 * (std::size_t(y) * actual.width + x);
        return expected.rgb.compare(i, 3, actual.rgb, i, 3) == 0;
      },
      "differ from", 0);
}

::testing::AssertionResult matches_golden_within(const RgbImage& actual, const std::string& name,
                                                 int tolerance) {
  return compare(
      actual, name,
      [&](const RgbImage& expected, int x, int y) {
        for (int c = 0; c < 3; c++)
          if (!within_neighbourhood(actual, expected, x, y, c, tolerance) ||
              !within_neighbourhood(expected, actual, x, y, c, tolerance))
            return false;
        return true;
      },
      "lie beyond the tolerance " + std::to_string(tolerance) + " of",
      long(actual.width) * actual.height / 10000);
}

}  // namespace marvane
