// The moving picture: the mechanism to one scale, the valve and its ports to another, drawn and
// wiped by overdrawing in the background colour.
#include "screens/movie.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gear/gear_error.h"
#include "numerics/angles.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/pixel.h"
#include "screens/program_state.h"

namespace marvane {

namespace {

constexpr int kFrameHoldMs = 20;
constexpr int kStrokeRow = 200;  // the line of stroke on the screen

// Everything one frame draws, in pixels still held as real numbers; they are truncated only as
// they are handed to the device.
struct Frame {
  bool curved;
  double scale;  // pixels per length unit of the mechanism
  double ab2;    // 2 * ab: the screen's left edge stands at x = -2 * ab
  // Centre lines: the valve rod's line, the slide (an arc or a straight line), the mark at j.
  double rod_left, rod_right, rod_row;
  double x13, y13, stangle, endangle, radius;
  double xtop, ytop, xbot, ybot;
  double j_mark_left, j_row;
  // Mechanism: the joints in order along the linkage.
  double c, b_col, b_row, a_col;
  double f_col, f_row, e_col, e_row, d_col, d_row, g_col, g_row, h_col, h_row, n_col, n_row, p_col,
      p_row;
  // The valve sketch: where its outline starts and the lengths of its steps.
  double valve_left, valve_length, end_to_cavity, cavity_length;

  double col(double x) const { return (ab2 + x) * scale; }
  double row(double y) const { return kStrokeRow - y * scale; }
};

Frame derive(double w, double valve_travel, const Joints& k) {
  const locodata& r = *program.x;
  Frame f;
  f.curved = r.slide == -1;
  f.scale = 640 / (4 * r.ab + r.cb);
  f.ab2 = 2 * r.ab;
  const double scale2 = 30 / r.pw;  // one port width is 30 pixels
  const double yf = -r.as, xf = r.cb - r.fs, yp = r.aq, xj = r.cb - r.jt;
  const double posn_p = r.cb - r.jt - r.mn - r.pn;  // middle of the valve rod's drawn line
  // The greatest height of d, carried along the drive beam to g1, sets the slide's length.
  const double vert = (r.ab * r.cd / r.cb) * (r.de + r.dg1) / r.de;
  const double w_rad = w * kPi / 180;

  f.rod_left = (f.ab2 + posn_p - r.lap - r.pw) * f.scale - 15;
  f.rod_right = (f.ab2 + posn_p + r.lap + r.pw) * f.scale + 15;
  f.rod_row = f.row(yp);

  // A slide of radius below vert would need the arcsine of more than one: it is drawn then as
  // the arc of 1.5 * 90 degrees either side of the slide angle, most of its circle.
  const double alpha = 1.5 * std::asin(std::clamp(vert / r.rs, -1.0, 1.0)) * kDegreesPerRadian;
  f.x13 = (f.ab2 + xj - r.rs * std::cos(w_rad)) * f.scale;
  f.y13 = kStrokeRow - (r.at - r.rs * std::sin(w_rad)) * f.scale;
  f.stangle = w - alpha;
  f.endangle = w + alpha;
  f.radius = r.rs * f.scale;
  const double lean = 1.5 * vert * std::tan(w_rad);
  f.xtop = f.col(xj - lean);
  f.ytop = f.row(r.at + 1.5 * vert);
  f.xbot = f.col(xj + lean);
  f.ybot = f.row(r.at - 1.5 * vert);
  f.j_mark_left = (f.ab2 + r.cb - r.jt) * f.scale - 15;
  f.j_row = f.row(r.at);

  f.c = f.col(k.c.x);
  f.b_col = f.col(k.b.x), f.b_row = f.row(k.b.y);
  f.a_col = f.col(r.cb);
  f.f_col = f.col(xf), f.f_row = f.row(yf);
  f.e_col = f.col(k.e.x), f.e_row = f.row(k.e.y);
  f.d_col = f.col(k.d.x), f.d_row = f.row(k.d.y);
  f.g_col = f.col(k.g.x), f.g_row = f.row(k.g.y);
  f.h_col = f.col(k.h.x), f.h_row = f.row(k.h.y);
  f.n_col = f.col(k.n.x), f.n_row = f.row(k.n.y);
  f.p_col = f.col(k.p.x), f.p_row = f.row(yp);

  // At zero travel the cavity's edges stand over the inner port edges, 260 and 380, short by
  // the column that truncating each step of the outline may lose.
  f.valve_left = 320 - (3 * r.pw + r.lap) * scale2 + valve_travel * scale2;
  f.valve_length = (6 * r.pw + 2 * r.lap) * scale2;
  f.end_to_cavity = (r.pw + r.lap) * scale2;
  f.cavity_length = 4 * r.pw * scale2;
  return f;
}

bool finite(const Frame& f) {
  for (const double v :
       {f.scale,        f.rod_left,    f.rod_right, f.rod_row,    f.x13,          f.y13,
        f.stangle,      f.endangle,    f.radius,    f.xtop,       f.ytop,         f.xbot,
        f.ybot,         f.j_mark_left, f.j_row,     f.c,          f.b_col,        f.b_row,
        f.a_col,        f.f_col,       f.f_row,     f.e_col,      f.e_row,        f.d_col,
        f.d_row,        f.g_col,       f.g_row,     f.h_col,      f.h_row,        f.n_col,
        f.n_row,        f.p_col,       f.p_row,     f.valve_left, f.valve_length, f.end_to_cavity,
        f.cavity_length})
    if (!std::isfinite(v)) return false;
  return true;
}

// The face on row 403 with its two ports, 30 pixels wide and open at the bottom.
void port_face() {
  moveto(140, 403);
  linerel(90, 0);
  linerel(0, 17);
  moverel(30, 0);
  linerel(0, -17);
  linerel(120, 0);
  linerel(0, 17);
  moverel(30, 0);
  linerel(0, -17);
  linerel(90, 0);
}

void centre_lines(const Frame& f) {
  line(20, kStrokeRow, 620, kStrokeRow);
  line(to_pixel(f.rod_left), to_pixel(f.rod_row), to_pixel(f.rod_right), to_pixel(f.rod_row));
  // A curved slide too large to reach the device as an arc is, over its length on the screen,
  // its own tangent: the straight slide through j.
  // Beyond kFarOffScreen to_pixel holds a position, so a larger arc would be misplaced.
  const bool arc_fits = std::fabs(f.radius) <= kFarOffScreen && std::fabs(f.x13) <= kFarOffScreen &&
                        std::fabs(f.y13) <= kFarOffScreen;
  if (f.curved && arc_fits) {
    arc(to_pixel(f.x13), to_pixel(f.y13), to_pixel(f.stangle), to_pixel(f.endangle),
        to_pixel(f.radius));
  } else {
    line(to_pixel(f.xtop), to_pixel(f.ytop), to_pixel(f.xbot), to_pixel(f.ybot));
  }
  moveto(to_pixel(f.j_mark_left), to_pixel(f.j_row));
  linerel(30, 0);
}

void mechanism(const Frame& f) {
  moveto(to_pixel(f.c), kStrokeRow);
  lineto(to_pixel(f.b_col), to_pixel(f.b_row));
  lineto(to_pixel(f.a_col), kStrokeRow);

  // Anchor link, drive beam, vibrating lever and valve rod in one line.
  moveto(to_pixel(f.f_col), to_pixel(f.f_row));
  lineto(to_pixel(f.e_col), to_pixel(f.e_row));
  lineto(to_pixel(f.d_col), to_pixel(f.d_row));
  lineto(to_pixel(f.g_col), to_pixel(f.g_row));
  lineto(to_pixel(f.h_col), to_pixel(f.h_row));
  lineto(to_pixel(f.n_col), to_pixel(f.n_row));
  lineto(to_pixel(f.p_col), to_pixel(f.p_row));

  circle(to_pixel(f.p_col), to_pixel(f.p_row), 2);
  circle(to_pixel(f.c), kStrokeRow, 2);
  circle(to_pixel(f.h_col), to_pixel(f.h_row), 2);

  // The valve in section, its lower face 3 pixels above the port face; each step is truncated
  // by itself, as the device takes whole pixels.
  moveto(to_pixel(f.valve_left), 400);
  linerel(0, -50);
  linerel(to_pixel(f.valve_length), 0);
  linerel(0, 50);
  linerel(to_pixel(-f.end_to_cavity), 0);
  linerel(0, -20);
  linerel(to_pixel(-f.cavity_length), 0);
  linerel(0, 20);
  linerel(to_pixel(-f.end_to_cavity), 0);
}

}  // namespace

void movie(double w, const double* valtrav, const Joints& joints, int crank) {
  const Frame f = derive(w, valtrav[std::abs(crank)], joints);
  // A gear with no width to scale the picture by (4 ab + cb of 0), or a joint, a valve travel or
  // a valve sketch beyond the numbers, has no frame: it is reported, never drawn.
  if (!finite(f)) throw GearError(GearError::Kind::Math, "gear cannot be drawn to scale");

  port_face();  // in the colour and style the previous frame left: blue, solid

  setcolor(RED);
  setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
  centre_lines(f);
  setcolor(BLUE);
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  mechanism(f);

  delay(kFrameHoldMs);

  // Solid lines in the background colour cover the dashed ones completely.
  setcolor(LIGHTGRAY);
  centre_lines(f);
  mechanism(f);
  setcolor(BLUE);
}

}  // namespace marvane
