// A sheet of paper with figures placed on it, and the scales and sizes of drawing at true size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/figure.h"
#include "units/length.h"

namespace marvane::drawing {

// What one unit of the figure is on paper: the unit lengths are shown in.
using units::LengthUnit;
double mm_per_unit(LengthUnit unit);
const char* unit_words(LengthUnit unit);  // "inches", "millimetres"

// The drawing scale, paper length to true length, as engineers write it ("1:5", "2:1").
struct Scale {
  double factor = 1;
  std::string text = "1:1";
};
// "1:5", "2:1" or a plain factor such as "0.2"; nothing for anything else or a scale not above 0.
std::optional<Scale> parse_scale(std::string_view text);
// The standard scales, largest first: 10:1, 5:1, 2:1, 1:1, 1:2, 1:5, 1:10 ... 1:1000.
std::vector<Scale> standard_scales();
// The largest standard scale at which width x height (true size, mm) fits into room_w x room_h.
Scale fitting_scale(double width_mm, double height_mm, double room_w, double room_h);

// From a figure's plane to the sheet: millimetres from the sheet's top left corner, downward.
struct Mapping {
  double sx = 1, sy = 1;  // paper millimetres per figure unit across and upward
  double ox = 0, oy = 0;  // where the figure's origin falls on the sheet
  Point to_page(Point p) const { return {ox + sx * p.x, oy - sy * p.y}; }
};
// The figure's box placed with its corner (x0, y1) at the sheet point (left, top).
Mapping place(const Box& box, double sx, double sy, double left, double top);

struct View {
  Figure figure;
  Mapping mapping;
};

// A page: its size in millimetres and what is drawn on it. The first view is the main one: a DXF
// holds it in its own units (the gear's, for a true-size drawing) and the rest mapped into them.
struct Sheet {
  double width_mm = 297, height_mm = 210;
  std::vector<View> views;
  LengthUnit units = LengthUnit::Millimetre;  // what one unit of the main view's figure is
};

// ISO A sheets, landscape. The smallest from A4 up that holds width x height mm with a margin of
// margin_mm all round, or a sheet of exactly that size when even A0 is too small.
struct Paper {
  double width_mm, height_mm;
};
inline constexpr Paper kA4 = {297, 210};
Paper sheet_for(double width_mm, double height_mm, double margin_mm);

inline constexpr double kMarginMm = 10;

// Room kept on the sheet beside a true-size view, in millimetres: for axis labels, titles, notes
// and legends.
struct Room {
  double left = 0, right = 0, above = 0, below = 0;
};
// The scale asked for, or the largest standard one at which the view fits on A4 with its room;
// the sheet that holds the view at that scale with its room (A4 or larger); and where the view's
// top left corner goes, the view and its room centred on the sheet.
struct Layout {
  Scale scale;
  Paper paper;
  double left = 0, top = 0;
};
Layout layout_for(double width_mm, double height_mm, const Room& room,
                  const std::optional<Scale>& scale);

// A figure drawn straight on the sheet, in millimetres upward from the sheet's bottom left corner:
// titles, legends and tables.
Mapping page_mapping(const Sheet& sheet);

}  // namespace marvane::drawing
