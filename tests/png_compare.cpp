// Pixel-for-pixel comparison of the graphics screen with reference PNGs.
#include "png_compare.h"

#include <cstdlib>
#include <filesystem>

namespace marvane {

namespace {

std::string golden_path(const std::string& name) {
  return std::string(MARVANE_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

bool updating_golden() {
  const char* update = std::getenv("MARVANE_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// Differing pixels red, the rest the reference faded towards white, so the place stands out.
RgbImage diff_image(const RgbImage& expected, const RgbImage& actual) {
  RgbImage diff = expected;
  for (std::size_t i = 0; i + 2 < diff.rgb.size(); i += 3) {
    const bool same = expected.rgb.compare(i, 3, actual.rgb, i, 3) == 0;
    for (int c = 0; c < 3; c++) {
      const auto faded = static_cast<unsigned char>(
          255 - (255 - static_cast<unsigned char>(expected.rgb[i + c])) / 4);
      diff.rgb[i + c] = static_cast<char>(same ? faded : (c == 0 ? 255 : 0));
    }
  }
  return diff;
}

}  // namespace

::testing::AssertionResult matches_golden(const Framebuffer& frame, const std::string& name) {
  const RgbImage actual = to_image(frame);
  const std::string path = golden_path(name);
  if (!std::filesystem::exists(path)) {
    if (updating_golden()) {
      write_png(path, actual);
      return ::testing::AssertionSuccess() << "wrote the reference " << path;
    }
    write_png(name + ".out.png", actual);
    return ::testing::AssertionFailure() << "no reference " << path << "; the screen is in "
                                         << std::filesystem::absolute(name + ".out.png").string()
                                         << " (MARVANE_UPDATE_GOLDEN=1 writes a missing reference)";
  }

  const RgbImage expected = read_png(path);
  if (expected.width != actual.width || expected.height != actual.height) {
    write_png(name + ".out.png", actual);
    return ::testing::AssertionFailure()
           << path << " is " << expected.width << " x " << expected.height << ", the screen "
           << actual.width << " x " << actual.height << "; the screen is in "
           << std::filesystem::absolute(name + ".out.png").string();
  }

  long differing = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < actual.height; y++) {
    for (int x = 0; x < actual.width; x++) {
      const std::size_t i = 3 * (std::size_t(y) * actual.width + x);
      if (expected.rgb.compare(i, 3, actual.rgb, i, 3) == 0) continue;
      if (differing++ == 0) first_x = x, first_y = y;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  write_png(name + ".out.png", actual);
  write_png(name + ".diff.png", diff_image(expected, actual));
  return ::testing::AssertionFailure()
         << differing << " pixels differ from " << path << ", the first at (" << first_x << ", "
         << first_y << "); the screen is in "
         << std::filesystem::absolute(name + ".out.png").string() << ", the differences in "
         << std::filesystem::absolute(name + ".diff.png").string();
}

}  // namespace marvane
