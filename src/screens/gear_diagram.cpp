// The labelled diagram of the radial valve gear and the table of the current gear's dimensions.
// The diagram is a fixed schematic: the letters name the joints whose distances the record holds.
#include "screens/gear_diagram.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "screens/program_state.h"

namespace marvane {

namespace {

constexpr int kTableX = 50;
constexpr int kTableTop = 20;
constexpr int kLineSpacing = 15;

struct Label {
  int x, y;
  const char* text;
};

// The letters of the joints and the entry rule, each placed beside what it names.
constexpr Label kLabels[] = {
    {535, 150, "a"},
    {445, 150, "b"},
    {50, 150, "c"},
    {175, 150, "d"},
    {85, 180, "e"},
    {245, 130, "g1"},
    {255, 165, "g"},
    {155, 275, "f"},
    {329, 71, "h/j"},
    {334, 46, "m"},
    {304, 26, "n"},
    {134, 59, "p"},
    {515, 71, "t"},
    {530, 46, "q"},
    {535, 260, "s"},
    {300, 230, "RETURN to accept"},
    {300, 250, "else enter new value"},
};

struct Segment {
  int x1, y1, x2, y2;
};

// The construction lines from which the fixed points are measured.
constexpr Segment kConstruction[] = {
    {305, 66, 535, 66},    // level of j, to t
    {140, 56, 535, 56},    // level of p, to q
    {525, 30, 525, 280},   // vertical through the axle a, carrying q, t and s
    {160, 270, 535, 270},  // level of the anchor point f, to s
    {170, 160, 255, 140},  // d to g1, the beam line produced
    {255, 140, 259, 156},  // g1 to g, square to the beam line
};

// Formats one line into a text of kTableLineLength characters and the terminator; what does not
// fit is cut off at the end.
template <typename... Values>
std::string table_line(const char* format, Values... values) {
  char text[kTableLineLength + 1];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

std::array<std::string, 6> table_lines() {
  const locodata& r = *program.x;
  return {
      std::string(r.name, strnlen(r.name, sizeof r.name)),
      table_line("ab=%8.3f  cb=%8.3f  cd=%8.3f  fe=%8.3f  de=%8.3f", r.ab, r.cb, r.cd, r.fe, r.de),
      table_line("dg1=%8.3f  gg1=%7.3f  gh=%8.3f  mh=%8.3f  mn=%8.3f", r.dg1, r.gg1, r.gh, r.mh,
                 r.mn),
      table_line("pn=%8.3f  at=%8.3f  jt=%8.3f  aq=%8.3f  as=%8.3f", r.pn, r.at, r.jt, r.aq, r.as),
      table_line("fs=%8.3f  lap=%7.3f  port width=%8.3f   slide valves", r.fs, r.lap, r.pw),
      r.slide == -1
          ? table_line("slide radius=%8.3f  approx mid gear slide angle=%4.1f", r.rs, program.w_mid)
          : table_line("straight slide,  approx mid gear slide angle=%4.1f", program.w_mid),
  };
}

void picture() {
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  setbkcolor(LIGHTGRAY);
  setcolor(BLUE);

  line(50, 160, 465, 160);  // connecting rod c-b on the line of stroke
  setcolor(GREEN);
  line(465, 160, 525, 160);  // crank b-a at front dead centre
  setcolor(BLUE);
  moveto(155, 270);  // anchor link f-e
  lineto(95, 180);
  setcolor(GREEN);
  moveto(95, 180);  // drive beam e-d-g
  lineto(170, 160);
  lineto(259, 156);
  setcolor(BLUE);
  moveto(259, 156);  // vibrating lever g-h-m, offset m-n, valve rod n-p
  lineto(329, 51);
  lineto(305, 35);
  lineto(134, 56);
  line(309, 46, 329, 86);  // the slide, crossing the lever at h/j
  circle(525, 160, 60);    // crank circle about a

  for (const Label& label : kLabels) outtextxy(label.x, label.y, label.text);

  setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
  setcolor(RED);
  for (const Segment& s : kConstruction) line(s.x1, s.y1, s.x2, s.y2);

  setcolor(BLUE);
  setviewport(0, kStripTop, getmaxx(), getmaxy(), 1);
}

void table() {
  clearviewport();
  const std::array<std::string, 6> lines = table_lines();
  for (std::size_t k = 0; k < lines.size(); ++k)
    outtextxy(kTableX, kTableTop + kLineSpacing * int(k), lines[k].c_str());
}

}  // namespace marvane
