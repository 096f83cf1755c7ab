// The gear drawn as it stands, at true size: links, joints, slide, fixed points, valve and ports,
// lettered as on the gear diagram of the screen.
#include "drawing/gear_drawing.h"

#include <cmath>
#include <cstdio>

#include "gear/gear_error.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "numerics/angles.h"

namespace marvane::drawing {

namespace layers {
const Layer kLinks{"LINKS", {0.05, 0.15, 0.65, 5}, 0.5, false};
const Layer kJoints{"JOINTS", {0.05, 0.15, 0.65, 5}, 0.3, false};
const Layer kSlide{"SLIDE", {0.0, 0.45, 0.45, 4}, 0.5, false};
const Layer kFixed{"FIXED_POINTS", {0, 0, 0, 7}, 0.35, false};
const Layer kValve{"VALVE", {0.55, 0.1, 0.55, 6}, 0.35, false};
const Layer kPorts{"PORTS", {0, 0, 0, 7}, 0.35, false};
const Layer kConstruction{"CONSTRUCTION", {0.8, 0, 0, 1}, 0.18, true};
const Layer kLetters{"LETTERS", {0.05, 0.15, 0.65, 5}, 0.25, false};
const Layer kNotes{"NOTES", {0, 0, 0, 7}, 0.25, false};
}  // namespace layers

namespace {

constexpr double kJointMm = 0.9;     // radius of a joint's circle on paper
constexpr double kFixedMm = 1.6;     // radius of a fixed point's circle on paper
constexpr double kLetterMm = 2.5;    // height of the joints' letters
constexpr double kNoteMm = 3.0;      // height of the notes' lines
constexpr double kNotesRoomMm = 20;  // room under the view for the notes

bool curved(const locodata& gear) {
  return gear.slide == -1;
}

// The part of the slide that the die block can reach: d rises and falls by ab·cd/cb, the drive
// beam carries that to g1 by (de + dg1)/de, and half as much again gives room at the ends.
double slide_half_length(const locodata& gear) {
  return 1.5 * (gear.ab * gear.cd / gear.cb) * (gear.de + gear.dg1) / gear.de;
}

// The slide set to w about j: an arc of radius rs whose centre lies rs from j along w + 180
// degrees, or a straight slide through j inclined at w to the vertical. The arc reaches the die
// block wherever it stands.
void slide(Figure* figure, const locodata& gear, Point j, double w, const Point* die) {
  const int layer = figure->layer(layers::kSlide);
  const double half = slide_half_length(gear);
  const double w_rad = w / kDegreesPerRadian;
  if (!curved(gear)) {
    const Point along{-std::sin(w_rad), std::cos(w_rad)};
    double reach = half / std::cos(w_rad);
    if (die) reach = std::max(reach, 1.2 * std::hypot(die->x - j.x, die->y - j.y));
    figure->add(layer, Line{{j.x - reach * along.x, j.y - reach * along.y},
                            {j.x + reach * along.x, j.y + reach * along.y}});
    return;
  }
  const Point centre{j.x - gear.rs * std::cos(w_rad), j.y - gear.rs * std::sin(w_rad)};
  double span = std::asin(std::fmin(1.0, half / gear.rs)) * kDegreesPerRadian;
  if (die) {
    double at = std::atan2(die->y - centre.y, die->x - centre.x) * kDegreesPerRadian - w;
    while (at > 180) at -= 360;
    while (at < -180) at += 360;
    span = std::max(span, 1.2 * std::fabs(at));
  }
  figure->add(layer, Arc{centre, gear.rs, w - span, w + span}, "rs");
}

// A fixed point: its circle and a short hatch of the frame under it.
void fixed_point(Figure* figure, Point at, double radius) {
  const int layer = figure->layer(layers::kFixed);
  figure->add(layer, Circle{at, radius});
  const double y = at.y - 1.8 * radius;
  figure->add(layer, Line{{at.x - 2 * radius, y}, {at.x + 2 * radius, y}});
  for (int k = -2; k <= 1; k++)
    figure->add(layer, Line{{at.x + k * radius, y}, {at.x + (k + 1) * radius, y - radius}});
}

void letter(Figure* figure, Point at, const char* text, double dx, double dy, double unit_mm) {
  Text t;
  t.at = {at.x + dx * kLetterMm / unit_mm, at.y + dy * kLetterMm / unit_mm};
  t.text = text;
  t.height_mm = kLetterMm;
  t.across = dx < 0 ? Across::Right : dx > 0 ? Across::Left : Across::Centre;
  t.upright = dy < 0 ? Upright::Top : dy > 0 ? Upright::Baseline : Upright::Middle;
  figure->add(figure->layer(layers::kLetters), t);
}

// The valve's section over the port face, in the proportions of the moving picture at true size:
// flats of 3 port widths outside the ports, a bridge of 4 between them, a valve 6 port widths and
// twice the lap long with a cavity of 4. The spindle p carries the valve's axle end, and at mid
// travel the valve's ends overlap the outer port edges by the lap.
void valve_and_ports(Figure* figure, const locodata& gear, double valve_x, double mean_x) {
  const double pw = gear.pw, lap = gear.lap;
  const double length = 6 * pw + 2 * lap, height = 5 * pw / 3, cavity = 2 * pw / 3;
  const double face = gear.aq - height / 2, depth = 0.6 * pw;
  const double c = valve_x - length / 2, c0 = mean_x - length / 2;
  figure->add(figure->layer(layers::kValve), Polyline{{{c - length / 2, face},
                                                       {c - length / 2, face + height},
                                                       {c + length / 2, face + height},
                                                       {c + length / 2, face},
                                                       {c + 2 * pw, face},
                                                       {c + 2 * pw, face + cavity},
                                                       {c - 2 * pw, face + cavity},
                                                       {c - 2 * pw, face}},
                                                      true});
  const int ports = figure->layer(layers::kPorts);
  figure->add(
      ports,
      Polyline{{{c0 - 6 * pw, face}, {c0 - 3 * pw, face}, {c0 - 3 * pw, face - depth}}, false});
  figure->add(ports, Polyline{{{c0 - 2 * pw, face - depth},
                               {c0 - 2 * pw, face},
                               {c0 + 2 * pw, face},
                               {c0 + 2 * pw, face - depth}},
                              false});
  figure->add(
      ports,
      Polyline{{{c0 + 3 * pw, face - depth}, {c0 + 3 * pw, face}, {c0 + 6 * pw, face}}, false});
}

// The points of the frame and the construction lines of the screen's diagram: the levels of j,
// p and f to the vertical through a, where t, q and s stand.
struct FramePoints {
  Point a, f, j, q, s, t;
};
FramePoints frame_points(const locodata& gear) {
  const FixedPoints fixed = fixed_points(gear);
  return {{gear.cb, 0},        fixed.f,           fixed.j, {gear.cb, gear.aq},
          {gear.cb, -gear.as}, {gear.cb, gear.at}};
}

// valve_left is where the valve rod's line begins, beyond the valve's cylinder end.
void frame(Figure* figure, const locodata& gear, double w, const Point* die, double unit_mm,
           double valve_left) {
  const FramePoints fp = frame_points(gear);
  const int construction = figure->layer(layers::kConstruction);
  figure->add(construction, Line{{-1.5 * gear.ab, 0}, {gear.cb + 1.5 * gear.ab, 0}});
  figure->add(construction, Line{{std::min(valve_left, fp.j.x), gear.aq}, fp.q});
  figure->add(construction, Line{fp.j, fp.t}, "jt");
  figure->add(construction, Line{fp.f, fp.s}, "fs");
  figure->add(construction, Line{fp.a, fp.t}, "at");
  figure->add(construction, Line{fp.a, fp.q}, "aq");
  figure->add(construction, Line{fp.a, fp.s}, "as");
  figure->add(construction, Circle{fp.a, gear.ab});
  const double fixed_r = kFixedMm / unit_mm;
  fixed_point(figure, fp.a, fixed_r);
  fixed_point(figure, fp.f, fixed_r);
  figure->add(figure->layer(layers::kFixed), Circle{fp.j, fixed_r});
  slide(figure, gear, fp.j, w, die);
  letter(figure, fp.a, "a", 0.7, 0.7, unit_mm);
  letter(figure, fp.f, "f", -0.9, 0, unit_mm);
  letter(figure, fp.j, "j", -0.9, 0.5, unit_mm);
  letter(figure, fp.q, "q", 0.6, 0.3, unit_mm);
  letter(figure, fp.s, "s", 0.6, -0.3, unit_mm);
  letter(figure, fp.t, "t", 0.6, 0.3, unit_mm);
}

std::string degrees(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f\u00b0", decimals, value);
  return text;
}

// What stands whatever the crank does, for a gear that cannot be placed.
Figure fixed_parts(const locodata& gear, double w, double unit_mm) {
  Figure figure;
  frame(&figure, gear, w, nullptr, unit_mm, fixed_points(gear).j.x);
  return figure;
}

Figure notes(const std::vector<std::string>& lines, double left, double top) {
  Figure figure;
  const int layer = figure.layer(layers::kNotes);
  for (std::size_t i = 0; i < lines.size(); i++) {
    Text text;
    text.at = {left, top - kNoteMm - double(i) * 1.6 * kNoteMm};
    text.text = lines[i];
    text.height_mm = kNoteMm;
    figure.add(layer, text);
  }
  return figure;
}

}  // namespace

Figure mechanism(const locodata& gear, double w, int crank, double joint_radius) {
  const FixedPoints fixed = fixed_points(gear);
  const Joints k = calculate(gear, fixed, w, crank).joints;
  const double mean = mean_valve(gear, fixed);
  const double unit_mm = kJointMm / joint_radius;  // paper millimetres per unit of the gear
  Figure figure;
  frame(&figure, gear, w, &k.h, unit_mm, k.p.x - 7 * gear.pw - 2 * gear.lap);
  const FramePoints fp = frame_points(gear);

  const int links = figure.layer(layers::kLinks);
  figure.add(links, Line{fp.a, k.b}, "ab");
  figure.add(links, Line{k.c, k.b}, "cb");
  figure.add(links, Line{fp.f, k.e}, "fe");
  figure.add(links, Line{k.e, k.d}, "de");
  figure.add(links, Line{k.d, k.g});
  figure.add(links, Line{k.g, k.h}, "gh");
  figure.add(links, Line{k.h, k.m}, "mh");
  if (gear.mn != 0) figure.add(links, Line{k.m, k.n}, "mn");
  figure.add(links, Line{k.n, k.p}, "pn");

  const int construction = figure.layer(layers::kConstruction);
  figure.add(construction, Line{k.c, k.d}, "cd");
  figure.add(construction, Line{k.d, k.g1}, "dg1");
  figure.add(construction, Line{k.g1, k.g}, "gg1");

  const int joints = figure.layer(layers::kJoints);
  for (const Point& p : {k.b, k.c, k.d, k.e, k.g, k.h, k.m, k.n, k.p})
    figure.add(joints, Circle{p, joint_radius});
  valve_and_ports(&figure, gear, k.p.x, mean);

  letter(&figure, k.b, "b", -0.6, 0.6, unit_mm);
  letter(&figure, k.c, "c", 0, 0.8, unit_mm);
  letter(&figure, k.d, "d", 0.5, 0.6, unit_mm);
  letter(&figure, k.e, "e", -0.8, 0, unit_mm);
  letter(&figure, k.g1, "g1", 0, 0.7, unit_mm);
  letter(&figure, k.g, "g", 0.6, -0.6, unit_mm);
  letter(&figure, k.h, "h", 0.8, 0, unit_mm);
  if (std::hypot(k.m.x - k.n.x, k.m.y - k.n.y) * unit_mm < 1) {  // one point on paper
    letter(&figure, k.m, "m/n", 0.6, 0.6, unit_mm);
  } else {
    letter(&figure, k.m, "m", 0.8, 0, unit_mm);
    letter(&figure, k.n, "n", 0, 0.8, unit_mm);
  }
  letter(&figure, k.p, "p", 0, 1.6, unit_mm);
  return figure;
}

GearSheet gear_sheet(const locodata& gear, double w, int crank, LengthUnit unit,
                     const std::optional<Scale>& scale) {
  GearSheet result;
  const double mm = mm_per_unit(unit);
  // The extent of what is drawn comes from the gear alone: the parts first with joints of no
  // size, then again with joints the size they have on paper at the scale chosen.
  Figure figure;
  try {
    figure = mechanism(gear, w, crank, 1e-9);
  } catch (const GearError& error) {
    result.failure = error.what();
    figure = fixed_parts(gear, w, 1);
  }
  const Box box = extent(figure);
  const Layout layout =
      layout_for(box.width() * mm, box.height() * mm, {0, 0, 0, kNotesRoomMm}, scale);
  const double unit_mm = mm * layout.scale.factor;
  figure = result.failure ? fixed_parts(gear, w, unit_mm)
                          : mechanism(gear, w, crank, kJointMm / unit_mm);

  Sheet& sheet = result.sheet;
  sheet.width_mm = layout.paper.width_mm;
  sheet.height_mm = layout.paper.height_mm;
  sheet.units = unit;
  sheet.views.push_back({figure, place(box, unit_mm, unit_mm, layout.left, layout.top)});

  std::vector<std::string> lines = {
      title_text(gear) + ": slide angle " + degrees(w, 1) + ", crank " + degrees(crank, 0),
      "scale " + layout.scale.text + ", lengths in " + unit_words(unit)};
  if (result.failure)
    lines.push_back("the gear cannot be placed at this slide angle and crank: " + *result.failure);
  const double notes_top = layout.top + box.height() * unit_mm + 3 * kFixedMm + 4;
  sheet.views.push_back(
      {notes(lines, layout.left, sheet.height_mm - notes_top), page_mapping(sheet)});
  return result;
}

}  // namespace marvane::drawing
