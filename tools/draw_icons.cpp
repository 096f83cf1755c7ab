// Draws the program's desktop icon at build time from the gear diagram that the editor shows, as
// the screens themselves draw it: its labels wiped, cut square about the mechanism and scaled down
// for each size of the icon theme.
// Usage: marvane_draw_icons DIR SIZE...   writes DIR/SIZExSIZE/apps/marvane.png for each size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/graphics.h"
#include "screens/gear_diagram.h"

namespace marvane {
namespace {

struct DrawnText {
  int x, y;  // screen pixels of the top left corner
  std::string text;
};

// A graphics screen with nobody at the keyboard that keeps the texts drawn on it.
class DrawingOnly : public FrontEnd {
 public:
  bool graphics_available() const override { return true; }
  int wait_key() override { throw std::logic_error("the gear diagram waits for no key"); }
  bool key_waiting() override { return false; }
  void pause(int) override {}
  void graphics_text(int x, int y, int, const std::string& text) override {
    texts.push_back({x, y, text});
  }
  std::vector<DrawnText> texts;
};

// The mechanism alone: the diagram without its letters and the entry rule, which no icon size
// could show legibly.
Framebuffer draw_mechanism() {
  DrawingOnly front;
  set_front_end(&front);
  reset_graphics();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  picture();
  const std::vector<DrawnText> labels = std::move(front.texts);
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  setcolor(getbkcolor());
  for (const DrawnText& label : labels) outtextxy(label.x, label.y, label.text.c_str());
  Framebuffer drawn = screen_frame();
  closegraph();
  set_front_end(nullptr);
  return drawn;
}

bool is_ink(const Framebuffer& frame, int x, int y) {
  const int index = frame.at(x, y);
  return index != 0 && index != frame.background;
}

// The square of the screen that holds every line of the mechanism with a margin around it.
struct Square {
  double left, top, side;
};

Square square_about_ink(const Framebuffer& frame) {
  int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (is_ink(frame, x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) throw std::runtime_error("the gear diagram drew nothing");
  const double side = std::max(right - left + 1, bottom - top + 1) * 1.08;
  return {(left + right + 1 - side) / 2, (top + bottom + 1 - side) / 2, side};
}

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour colour_of(Rgb c) {
  return {double(c.r), double(c.g), double(c.b)};
}

// Lines one pixel wide would fade to nothing when many screen pixels fall on one icon pixel, so
// each line is first widened to about one icon pixel: a pixel near a line takes the colour of the
// nearest line. The red construction lines are widened half as much, to stay behind the mechanism.
std::vector<Colour> widened(const Framebuffer& frame, int radius) {
  const Colour paper = colour_of(palette_colour(frame.background));
  std::vector<Colour> out(std::size_t(kScreenWidth) * kScreenHeight, paper);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      int nearest = radius * radius + 1;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight ||
              !is_ink(frame, sx, sy))
            continue;
          const int reach = frame.at(sx, sy) == RED ? radius / 2 : radius;
          const int d = dx * dx + dy * dy;
          if (d >= nearest || d > reach * reach) continue;
          nearest = d;
          out[std::size_t(y) * kScreenWidth + x] = colour_of(palette_colour(frame.at(sx, sy)));
        }
    }
  return out;
}

// Each icon pixel is the mean of the screen area it covers, parts of pixels counted by their
// share; the screen beyond its edges is paper.
RgbImage scaled(const std::vector<Colour>& screen, Colour paper, const Square& square, int size) {
  RgbImage icon;
  icon.width = icon.height = size;
  icon.rgb.reserve(std::size_t(size) * size * 3);
  const double step = square.side / size;
  for (int iy = 0; iy < size; ++iy)
    for (int ix = 0; ix < size; ++ix) {
      const double x0 = square.left + ix * step, y0 = square.top + iy * step;
      Colour sum;
      for (int sy = int(std::floor(y0)); sy < int(std::ceil(y0 + step)); ++sy)
        for (int sx = int(std::floor(x0)); sx < int(std::ceil(x0 + step)); ++sx) {
          const double share = (std::min(sx + 1.0, x0 + step) - std::max(double(sx), x0)) *
                               (std::min(sy + 1.0, y0 + step) - std::max(double(sy), y0));
          const bool on_screen = sx >= 0 && sy >= 0 && sx < kScreenWidth && sy < kScreenHeight;
          const Colour c = on_screen ? screen[std::size_t(sy) * kScreenWidth + sx] : paper;
          sum.r += share * c.r, sum.g += share * c.g, sum.b += share * c.b;
        }
      const double area = step * step;
      for (double channel : {sum.r, sum.g, sum.b})
        icon.rgb.push_back(char(std::clamp(std::lround(channel / area), 0L, 255L)));
    }
  return icon;
}

int parse_size(const std::string& text) {
  std::size_t used = 0;
  int size = 0;
  try {
    size = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || size < 16 || size > 512)
    throw std::runtime_error("icon size must be a whole number from 16 to 512, not '" + text + "'");
  return size;
}

void draw_icons(const std::filesystem::path& dir, const std::vector<int>& sizes) {
  const Framebuffer frame = draw_mechanism();
  const Square square = square_about_ink(frame);
  const Colour paper = colour_of(palette_colour(frame.background));
  for (int size : sizes) {
    const int radius = int(square.side / size / 2);
    const std::filesystem::path folder =
        dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder);
    write_png((folder / "marvane.png").string(),
              scaled(widened(frame, radius), paper, square, size));
  }
}

}  // namespace
}  // namespace marvane

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: marvane_draw_icons DIR SIZE...\n", stderr);
    return 2;
  }
  try {
    std::vector<int> sizes;
    for (int k = 2; k < argc; ++k) sizes.push_back(marvane::parse_size(argv[k]));
    marvane::draw_icons(argv[1], sizes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marvane_draw_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
