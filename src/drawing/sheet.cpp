// Units, scales, sheets and the mapping of figures onto them.
#include "drawing/sheet.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "gear/scale.h"
#include "numerics/number_chars.h"

namespace marvane::drawing {

double mm_per_unit(LengthUnit unit) {
  return unit == LengthUnit::Inch ? 25.4 : 1.0;
}

const char* unit_words(LengthUnit unit) {
  return unit == LengthUnit::Inch ? "inches" : "millimetres";
}

namespace {

// Six significant digits at most: a factor of 0.3 is labelled 1:3.33333, while the factor itself
// keeps its full precision.
std::string figure_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::optional<Scale> parse_scale(std::string_view text) {
  // A scale is read as a gear's ratio is: paper to true length, or a factor.
  const std::optional<double> factor = read_ratio(text).ratio;
  if (!factor) return std::nullopt;
  // A ratio keeps the wording it was given. A plain factor gets a label with 1 on the smaller
  // side, so 0.2 reads 1:5 and 2.5 reads 2.5:1.
  if (text.find(':') != std::string_view::npos) return Scale{*factor, std::string(text)};
  return *factor >= 1 ? Scale{*factor, figure_text(*factor) + ":1"}
                      : Scale{*factor, "1:" + figure_text(1 / *factor)};
}

std::vector<Scale> standard_scales() {
  return {{10, "10:1"},     {5, "5:1"},       {2, "2:1"},       {1, "1:1"},     {0.5, "1:2"},
          {0.2, "1:5"},     {0.1, "1:10"},    {0.05, "1:20"},   {0.02, "1:50"}, {0.01, "1:100"},
          {0.005, "1:200"}, {0.002, "1:500"}, {0.001, "1:1000"}};
}

// Takes the first scale that fits, so it relies on standard_scales running from largest to
// smallest. When nothing fits, 1:1000 comes back all the same, and layout_for then moves to a
// larger sheet.
Scale fitting_scale(double width_mm, double height_mm, double room_w, double room_h) {
  const std::vector<Scale> scales = standard_scales();
  for (const Scale& scale : scales)
    if (width_mm * scale.factor <= room_w && height_mm * scale.factor <= room_h) return scale;
  return scales.back();
}

Mapping place(const Box& box, double sx, double sy, double left, double top) {
  // Solves to_page for the corner (x0, y1). With x0 = -50, y1 = 30, both scales 0.2 and the corner
  // wanted at (20, 20), the origin falls at (30, 26).
  return {sx, sy, left - sx * box.x0, top + sy * box.y1};
}

Paper sheet_for(double width_mm, double height_mm, double margin_mm) {
  const double w = width_mm + 2 * margin_mm, h = height_mm + 2 * margin_mm;
  // Sheets are tried in landscape only, so 200 x 250 mm with margins of 10 needs 270 mm of height
  // and goes on 420 x 297.
  for (const Paper paper :
       {kA4, Paper{420, 297}, Paper{594, 420}, Paper{841, 594}, Paper{1189, 841}})
    if (w <= paper.width_mm && h <= paper.height_mm) return paper;
  return {w, h};
}

Layout layout_for(double width_mm, double height_mm, const Room& room,
                  const std::optional<Scale>& scale) {
  const double room_w = room.left + room.right, room_h = room.above + room.below;
  Layout layout;
  layout.scale = scale ? *scale
                       : fitting_scale(width_mm, height_mm, kA4.width_mm - 2 * kMarginMm - room_w,
                                       kA4.height_mm - 2 * kMarginMm - room_h);
  const double w = width_mm * layout.scale.factor, h = height_mm * layout.scale.factor;
  layout.paper = sheet_for(w + room_w, h + room_h, kMarginMm);
  // The leftover width is halved outside the view and its room together, so unequal rooms shift
  // the view itself off centre: 200 mm wide with rooms of 20 and 10 on A4 starts at 53.5.
  layout.left = (layout.paper.width_mm - w - room_w) / 2 + room.left;
  layout.top = (layout.paper.height_mm - h - room_h) / 2 + room.above;
  return layout;
}

Mapping page_mapping(const Sheet& sheet) {
  // The sheet's height must be final before this is called, as it becomes the origin's offset.
  return {1, 1, 0, sheet.height_mm};
}

}  // namespace marvane::drawing
