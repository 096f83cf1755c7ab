// The graphics device: its state, and our own rasterising of lines, curves, fills and text onto
// the 640 x 480 frame of colour indices.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "numerics/angles.h"
#include "platform/console.h"
#include "platform/font8x8.h"
#include "platform/frontend.h"

namespace marvane {

const int EGAVGA_driver = 1;

namespace {

// The dashed style: 16 pixels a period, restarting at each line's first pixel.
constexpr unsigned kDashPattern = 0xFFC0;  // ten drawn, six left out

Framebuffer frame;
DeviceState state;
bool active = false;
int last_result = grOk;
std::string error_text;

unsigned style_pattern() {
  switch (state.linestyle) {
    case DASHED_LINE:
      return kDashPattern;
    case DOTTED_LINE:
      return 0xCCCC;
    case CENTER_LINE:
      return 0xFC78;
    case USERBIT_LINE:
      return state.pattern & 0xFFFF;
    default:
      return 0xFFFF;
  }
}

// Plots one pixel given in viewport coordinates, clipped to the viewport (or to the screen).
void plot_vp(int x, int y, int colour) {
  int sx = x + state.vp_left, sy = y + state.vp_top;
  if (state.vp_clip &&
      (sx < state.vp_left || sx > state.vp_right || sy < state.vp_top || sy > state.vp_bottom))
    return;
  if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) return;
  frame.set(sx, sy, colour);
}

// A thick pen is three pixels across the line's main direction.
void plot_pen(int x, int y, bool steep, int colour) {
  plot_vp(x, y, colour);
  if (state.thickness == THICK_WIDTH) {
    if (steep) {
      plot_vp(x - 1, y, colour);
      plot_vp(x + 1, y, colour);
    } else {
      plot_vp(x, y - 1, colour);
      plot_vp(x, y + 1, colour);
    }
  }
}

// Bresenham's line, both ends drawn, in the current colour, style and thickness; `phase` is the
// place in the dash pattern of the first pixel.
void bresenham(int x1, int y1, int x2, int y2, long long phase) {
  const unsigned pattern = style_pattern();
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool steep = -dy > dx;
  int err = dx + dy;
  long long step = phase;
  for (;;) {
    if (pattern & (0x8000u >> (step & 15))) plot_pen(x1, y1, steep, state.colour);
    ++step;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Lines that reach far off the screen are first cut to a margin round it (Liang-Barsky), keeping
// the dash pattern's place, so that no drawing call walks millions of pixels nobody sees.
void draw_line(int x1, int y1, int x2, int y2) {
  constexpr int kNear = 4096;
  const int left = -state.vp_left - 8, top = -state.vp_top - 8;
  if (std::abs(x1) < kNear && std::abs(y1) < kNear && std::abs(x2) < kNear &&
      std::abs(y2) < kNear) {
    bresenham(x1, y1, x2, y2, 0);
    return;
  }
  const double X1 = x1, Y1 = y1, DX = double(x2) - x1, DY = double(y2) - y1;
  const double lo[2] = {double(left), double(top)};
  const double hi[2] = {double(left + kScreenWidth + 16), double(top + kScreenHeight + 16)};
  double t0 = 0, t1 = 1;
  const double p[4] = {-DX, DX, -DY, DY};
  const double q[4] = {X1 - lo[0], hi[0] - X1, Y1 - lo[1], hi[1] - Y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return;
  const double steps = std::max(std::abs(DX), std::abs(DY));
  bresenham(int(std::lround(X1 + t0 * DX)), int(std::lround(Y1 + t0 * DY)),
            int(std::lround(X1 + t1 * DX)), int(std::lround(Y1 + t1 * DY)),
            (long long)(t0 * steps));
}

// The span of an arc from stangle to endangle, anticlockwise from 3 o'clock, as degrees
// st <= en with st in 0..360.
struct ArcSpan {
  double st, en;
  bool whole;
  bool holds(double a) const {  // a in 0..360
    return whole || (a >= st && a <= en) || (a + 360.0 >= st && a + 360.0 <= en);
  }
};

ArcSpan arc_span(int stangle, int endangle) {
  if (endangle - stangle >= 360) return {0, 360, true};
  int st = ((stangle % 360) + 360) % 360;
  int en = ((endangle % 360) + 360) % 360;
  if (en < st || (en == st && endangle != stangle)) en += 360;
  return {double(st), double(en), false};
}

// Whether the direction of (dx, dy), with y downward on the screen, lies within the span.
bool angle_in_arc(int dx, int dy, const ArcSpan& span) {
  if (span.whole) return true;
  double a = std::atan2(-double(dy), double(dx)) * kDegreesPerRadian;
  if (a < 0) a += 360.0;
  return span.holds(a);
}

// The eight symmetric points of a midpoint circle, kept where they fall within the arc. One
// angle is worked out per step; the other seven follow from the symmetry.
void circle_points(int cx, int cy, int radius, const ArcSpan& span) {
  if (radius < 0) return;
  int px = radius, py = 0, err = 1 - radius;
  while (px >= py) {
    const double a0 = span.whole ? 0 : std::atan2(double(py), double(px)) * kDegreesPerRadian;
    const struct {
      int dx, dy;
      double angle;
    } pts[8] = {{px, py, 360 - a0},   {py, px, 270 + a0},  {-py, px, 270 - a0}, {-px, py, 180 + a0},
                {-px, -py, 180 - a0}, {-py, -px, 90 + a0}, {py, -px, 90 - a0},  {px, -py, a0}};
    for (const auto& p : pts)
      if (span.holds(p.angle >= 360 ? p.angle - 360 : p.angle))
        plot_vp(cx + p.dx, cy + p.dy, state.colour);
    ++py;
    if (err < 0) {
      err += 2 * py + 1;
    } else {
      --px;
      err += 2 * (py - px) + 1;
    }
  }
}

// A very large arc is drawn point by point along its angle, at most a bounded number of points.
void sampled_arc(int cx, int cy, int stangle, int endangle, int radius, bool whole) {
  constexpr double kToRad = kPi / 180.0;
  double st = whole ? 0 : stangle, en = whole ? 360 : endangle;
  if (en < st) en += 360 * std::ceil((st - en) / 360.0);
  if (en - st > 360) en = st + 360;
  const double span = (en - st) * kToRad;
  const double n = std::min(span * radius * 2.0 + 1.0, 400000.0);
  for (double k = 0; k <= n; ++k) {
    const double a = st * kToRad + span * k / n;
    const double px = cx + radius * std::cos(a), py = cy - radius * std::sin(a);
    if (std::abs(px) < 1e6 && std::abs(py) < 1e6)
      plot_vp(int(std::lround(px)), int(std::lround(py)), state.colour);
  }
}

// Curves take the thickness but never the dash pattern.
void draw_arc(int cx, int cy, int stangle, int endangle, int radius, bool whole) {
  if (radius > 4096 || std::abs(cx) > 1000000 || std::abs(cy) > 1000000) {
    sampled_arc(cx, cy, stangle, endangle, radius, whole);
    return;
  }
  const ArcSpan span = whole ? ArcSpan{0, 360, true} : arc_span(stangle, endangle);
  circle_points(cx, cy, radius, span);
  if (state.thickness == THICK_WIDTH) {
    circle_points(cx, cy, radius - 1, span);
    circle_points(cx, cy, radius + 1, span);
  }
}

int fill_colour() {
  return state.fillstyle == EMPTY_FILL ? 0 : state.fillcolour;
}

// Rows and columns a fill can touch on the screen, in viewport coordinates.
int clamp_x(long long v) {
  return int(std::clamp<long long>(v, -state.vp_left - 1, kScreenWidth - state.vp_left));
}
int clamp_y(long long v) {
  return int(std::clamp<long long>(v, -state.vp_top - 1, kScreenHeight - state.vp_top));
}

void fill_span(int y, int xa, int xb, int colour) {
  if (xa > xb) std::swap(xa, xb);
  xa = clamp_x(xa);
  xb = clamp_x(xb);
  for (int xx = xa; xx <= xb; ++xx) plot_vp(xx, y, colour);
}

void draw_glyph(int x, int y, unsigned char ch, bool upward) {
  for (int r = 0; r < 8; ++r) {
    const std::uint8_t bits = font_row(ch, r);
    for (int c = 0; c < 8; ++c) {
      if (!(bits & (0x80 >> c))) continue;
      // Turned a quarter turn anticlockwise, the glyph's rows become columns read upward.
      if (upward)
        plot_vp(x + r, y + 7 - c, state.colour);
      else
        plot_vp(x + c, y + r, state.colour);
    }
  }
}

void draw_text(int x, int y, const char* text) {
  const int n = int(std::strlen(text));
  const bool upward = state.textdirection == VERT_DIR;
  for (int i = 0; i < n; ++i) {
    if (upward)
      draw_glyph(x, y + 8 * (n - 1 - i), static_cast<unsigned char>(text[i]), true);
    else
      draw_glyph(x + 8 * i, y, static_cast<unsigned char>(text[i]), false);
  }
  front_end().graphics_text(x + state.vp_left, y + state.vp_top, state.colour, text);
}

}  // namespace

Framebuffer& screen_frame() {
  return frame;
}
const DeviceState& device_state() {
  return state;
}
bool graphics_active() {
  return active;
}

int registerbgidriver(const void* driver) {
  return driver ? 0 : grInvalidDriver;
}

void initgraph(int* graphdriver, int* graphmode, const char* path) {
  (void)path;
  if (!front_end().graphics_available()) {
    last_result = grNotDetected;
    error_text = "Graphics hardware not detected (" + front_end().why_no_graphics() + ")";
    *graphdriver = grNotDetected;
    return;
  }
  *graphdriver = VGA;
  *graphmode = VGAHI;
  last_result = grOk;
  active = true;
  graphdefaults();
  cleardevice();
  front_end().mode_changed(true);
}

bool graphics_refused() {
  return !error_text.empty();
}

int graphresult() {
  const int result = last_result;
  last_result = grOk;
  return result;
}

const char* grapherrormsg(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNotDetected:
      return error_text.empty() ? "Graphics hardware not detected" : error_text.c_str();
    case grInvalidDriver:
      return "Invalid device driver file";
    default:
      return "Graphics error";
  }
}

void closegraph() {
  if (!active) return;
  active = false;
  // Back in text mode the screen starts afresh, so a closing message stands at its top.
  clrscr();
  front_end().mode_changed(false);
}

void graphdefaults() {
  state = DeviceState{};
  frame.background = BLACK;
}

int getmaxx() {
  return kScreenWidth - 1;
}
int getmaxy() {
  return kScreenHeight - 1;
}

void cleardevice() {
  frame.fill(0);
  state.cp_x = state.cp_y = 0;
}

void clearviewport() {
  for (int sy = state.vp_top; sy <= state.vp_bottom; ++sy)
    for (int sx = state.vp_left; sx <= state.vp_right; ++sx) frame.set(sx, sy, 0);
  state.cp_x = state.cp_y = 0;
}

void setviewport(int left, int top, int right, int bottom, int clip) {
  left = std::clamp(left, 0, kScreenWidth - 1);
  right = std::clamp(right, left, kScreenWidth - 1);
  top = std::clamp(top, 0, kScreenHeight - 1);
  bottom = std::clamp(bottom, top, kScreenHeight - 1);
  state.vp_left = left;
  state.vp_top = top;
  state.vp_right = right;
  state.vp_bottom = bottom;
  state.vp_clip = clip != 0;
  state.cp_x = state.cp_y = 0;
}

void setcolor(int colour) {
  state.colour = colour & 15;
}
int getcolor() {
  return state.colour;
}
void setbkcolor(int colour) {
  frame.background = colour & 15;
}
int getbkcolor() {
  return frame.background;
}

void setlinestyle(int style, unsigned pattern, int thickness) {
  state.linestyle = style;
  state.pattern = pattern;
  state.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void setfillstyle(int pattern, int colour) {
  state.fillstyle = pattern;
  state.fillcolour = colour & 15;
}

void settextstyle(int font, int direction, int charsize) {
  (void)font, (void)charsize;  // one font at one size: the 8 x 8 font
  state.textdirection = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
}

int textheight(const char* text) {
  (void)text;
  return 8;
}

int textwidth(const char* text) {
  return 8 * int(std::strlen(text));
}

void moveto(int x, int y) {
  state.cp_x = x;
  state.cp_y = y;
}

void moverel(int dx, int dy) {
  moveto(state.cp_x + dx, state.cp_y + dy);
}

void lineto(int x, int y) {
  draw_line(state.cp_x, state.cp_y, x, y);
  moveto(x, y);
}

void linerel(int dx, int dy) {
  lineto(state.cp_x + dx, state.cp_y + dy);
}

void line(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y2);
}

void rectangle(int left, int top, int right, int bottom) {
  draw_line(left, top, right, top);
  draw_line(right, top, right, bottom);
  draw_line(right, bottom, left, bottom);
  draw_line(left, bottom, left, top);
}

int getx() {
  return state.cp_x;
}
int gety() {
  return state.cp_y;
}

void circle(int x, int y, int radius) {
  draw_arc(x, y, 0, 360, radius, true);
}

void arc(int x, int y, int stangle, int endangle, int radius) {
  draw_arc(x, y, stangle, endangle, radius, false);
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
  const int colour = fill_colour();
  const ArcSpan span = arc_span(stangle, endangle);
  // Only the part of the slice's square that can be on the screen is visited.
  const long long r = radius;
  const int dy0 = int(std::max(-r, -(long long)y - state.vp_top)),
            dy1 = int(std::min(r, (long long)kScreenHeight - y));
  const int dx0 = int(std::max(-r, -(long long)x - state.vp_left)),
            dx1 = int(std::min(r, (long long)kScreenWidth - x));
  for (int dy = dy0; dy <= dy1; ++dy)
    for (int dx = dx0; dx <= dx1; ++dx)
      if ((long long)dx * dx + (long long)dy * dy <= r * r && angle_in_arc(dx, dy, span))
        plot_vp(x + dx, y + dy, colour);
  const double to_rad = kPi / 180.0;
  const int saved_style = state.linestyle;
  state.linestyle = SOLID_LINE;
  if (endangle - stangle < 360) {
    draw_line(x, y, x + int(std::lround(radius * std::cos(stangle * to_rad))),
              y - int(std::lround(radius * std::sin(stangle * to_rad))));
    draw_line(x, y, x + int(std::lround(radius * std::cos(endangle * to_rad))),
              y - int(std::lround(radius * std::sin(endangle * to_rad))));
  }
  state.linestyle = saved_style;
  draw_arc(x, y, stangle, endangle, radius, false);
}

void bar(int left, int top, int right, int bottom) {
  if (top > bottom) std::swap(top, bottom);
  for (int y = clamp_y(top); y <= clamp_y(bottom); ++y) fill_span(y, left, right, fill_colour());
}

void fillpoly(int numpoints, const int* polypoints) {
  if (numpoints < 2) return;
  // Even-odd scanline fill through the pixel centres, then the outline on top.
  int ymin = polypoints[1], ymax = polypoints[1];
  for (int i = 1; i < numpoints; ++i) {
    ymin = std::min(ymin, polypoints[2 * i + 1]);
    ymax = std::max(ymax, polypoints[2 * i + 1]);
  }
  const int colour = fill_colour();
  std::vector<double> crossings;
  for (int y = clamp_y(ymin); y <= clamp_y(ymax); ++y) {
    crossings.clear();
    for (int i = 0; i < numpoints; ++i) {
      const int j = (i + 1) % numpoints;
      const double y1 = polypoints[2 * i + 1], y2 = polypoints[2 * j + 1];
      const double x1 = polypoints[2 * i], x2 = polypoints[2 * j];
      if ((y1 <= y && y < y2) || (y2 <= y && y < y1))
        crossings.push_back(x1 + (y - y1) * (x2 - x1) / (y2 - y1));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
      fill_span(y, int(std::ceil(crossings[k])), int(std::floor(crossings[k + 1])), colour);
  }
  for (int i = 0; i < numpoints; ++i) {
    const int j = (i + 1) % numpoints;
    draw_line(polypoints[2 * i], polypoints[2 * i + 1], polypoints[2 * j], polypoints[2 * j + 1]);
  }
}

void putpixel(int x, int y, int colour) {
  plot_vp(x, y, colour);
}

int getpixel(int x, int y) {
  const int sx = x + state.vp_left, sy = y + state.vp_top;
  if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) return 0;
  return frame.at(sx, sy);
}

void outtextxy(int x, int y, const char* text) {
  draw_text(x, y, text);
}

void outtext(const char* text) {
  draw_text(state.cp_x, state.cp_y, text);
  if (state.textdirection == HORIZ_DIR) state.cp_x += textwidth(text);
}

void reset_graphics() {
  active = false;
  last_result = grOk;
  error_text.clear();
  state = DeviceState{};
  frame = Framebuffer{};
}

}  // namespace marvane
