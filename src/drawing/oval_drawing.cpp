// Oval diagrams at true size: piston position across, valve travel up, both in the gear's units.
#include "drawing/oval_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/gear_drawing.h"
#include "drawing/plot.h"
#include "drawing/tolerance_bands.h"
#include "gear/gear_error.h"
#include "gear/solver.h"
#include "gear/sweep.h"

namespace marvane::drawing {

namespace {

// Draws the valve's travel against the piston's as closed curves, one for each slide angle, and
// sets a title and a table of valve events around them. When only angles are given, each is first
// swept through a revolution; ready-made revolutions go straight to the drawing. The largest
// travel sizes the plane, the plane and the legend's height choose the layout, and only then are
// the grid, bands and ovals added in gear units. An angle that fails carries its message instead
// of a sweep, gets no curve and still keeps its legend row. An oval's index gives it the same
// colour in band, curve and legend.
const Layer kAxes{"AXES", {0, 0, 0, 7}, 0.3, false};
const Layer kLapLines{"LAP_LINES", {0.8, 0, 0, 1}, 0.25, true};
const Layer kPortLines{"PORT_LINES", {0.55, 0, 0, 14}, 0.25, true};
const Layer kAxisText{"AXIS_TEXT", {0, 0, 0, 7}, 0.25, false};
const Layer kLegend{"LEGEND", {0, 0, 0, 7}, 0.25, false};
constexpr double kTextMm = 2.2;
constexpr double kRowMm = 4.5;
constexpr double kTickMm = 1.5;

// Columns 12 characters wide, so the legend's figures stand under their headings.
std::string column(double value, int decimals) {
  char text[48];
  // The 12 is a least width: a longer number is printed in full and pushes the columns after it to
  // the right.
  std::snprintf(text, sizeof text, "%12.*f", decimals, value);
  return text;
}

std::string cut_column(const std::optional<double>& cut, const char* absent) {
  if (cut) return column(*cut, 1);
  const std::string word = absent;
  // Blanks go in front, so "never" gets seven of them and ends where the figures end. The test
  // matters because sizes are unsigned: 12 less a longer word would wrap to a huge count.
  return std::string(word.size() < 12 ? 12 - word.size() : 0, ' ') + word;
}

Layer oval_layer(std::size_t index) {
  // Index 0 gives OVAL_1. The names stay distinct for any number of ovals, while the colours
  // repeat after eight.
  return {"OVAL_" + std::to_string(index + 1), curve_colour(index), 0.35, false};
}

// The grid, the axes and their ticks, in the gear's plane; k is paper millimetres per unit.
void grid(Figure* figure, const locodata& gear, double half_x, double half_y, double k,
          LengthUnit unit) {
  const int axes = figure->layer(kAxes), text = figure->layer(kAxisText);
  figure->add(
      axes,
      Polyline{{{-half_x, -half_y}, {half_x, -half_y}, {half_x, half_y}, {-half_x, half_y}}, true});
  figure->add(axes, Line{{-half_x, 0}, {half_x, 0}});
  // The frame reaches 4 per cent past ab, so these two lines stand just inside it.
  for (double x : {-gear.ab, gear.ab}) figure->add(axes, Line{{x, -half_y}, {x, half_y}});
  // The port begins to open at a travel of lap and is fully open one port width later: lap 1 and
  // pw 1.25 put this line at 2.25.
  const double port = gear.lap + gear.pw;
  const int lap_lines = figure->layer(kLapLines), port_lines = figure->layer(kPortLines);
  figure->add(lap_lines, Line{{-half_x, gear.lap}, {half_x, gear.lap}}, "lap");
  figure->add(lap_lines, Line{{-half_x, -gear.lap}, {half_x, -gear.lap}}, "lap");
  figure->add(port_lines, Line{{-half_x, port}, {half_x, port}}, "lap+pw");
  figure->add(port_lines, Line{{-half_x, -port}, {half_x, -port}}, "lap+pw");

  // Positions here are in gear units, so paper lengths are divided by k. In inches at half size k
  // is 12.7, and a tick of 1.5 mm is about 0.118 units long.
  const double tick = kTickMm / k, gap = 1 / k;
  const std::vector<double> x_ticks = ticks({-half_x, half_x}, 8);
  const std::vector<double> y_ticks = ticks({-half_y, half_y}, 6);
  // The step only sets the decimals of the labels; a lone tick has no neighbour to measure from
  // and is labelled as for a step of 1.
  const double x_step = x_ticks.size() > 1 ? x_ticks[1] - x_ticks[0] : 1;
  const double y_step = y_ticks.size() > 1 ? y_ticks[1] - y_ticks[0] : 1;
  for (double x : x_ticks) {
    figure->add(axes, Line{{x, -half_y}, {x, -half_y - tick}});
    figure->add(text, label({x, -half_y - tick - gap}, tick_label(x, x_step), kTextMm,
                            Across::Centre, Upright::Top));
  }
  for (double y : y_ticks) {
    figure->add(axes, Line{{-half_x - tick, y}, {-half_x, y}});
    figure->add(text, label({-half_x - tick - gap, y}, tick_label(y, y_step), kTextMm,
                            Across::Right, Upright::Middle));
  }
  const std::string units = std::string(" (") + units::unit_name(unit) + ")";
  // On paper this starts 6.7 mm below the frame. The tick labels hang from 2.5 mm and are 2.2 mm
  // high, which leaves 2 mm between the two.
  figure->add(text, label({0, -half_y - tick - 3 * gap - kTextMm / k}, "piston position" + units,
                          kTextMm, Across::Centre, Upright::Top));
  figure->add(text, label({-half_x, half_y + 2 * gap}, "valve travel" + units, kTextMm));
  figure->add(text, label({half_x - gap, gear.lap + gap}, "lap", kTextMm, Across::Right));
  figure->add(text, label({half_x - gap, port + gap}, "port open", kTextMm, Across::Right));
}

// The screen's row, but for a port whose travel never passes its lap: it does not open, so it has
// no cut-off, where the screen's reading would run the travel's fall on to meet the lap far
// outside the stroke.
ValveEvents shown_events(ValveEvents e) {
  // Written as a negation so that a port opening that is not a number also loses its cut-off.
  if (!(e.front_port > 0)) e.front_cut.reset();
  if (!(e.back_port > 0)) e.back_cut.reset();
  return e;
}

// The legend: a stroke in each oval's colour, its slide angle and its row of events, or why the
// gear cannot turn there.
Figure legend(const std::vector<OvalRevolution>& ovals, const locodata& gear, double left,
              double top, const OvalBand* band) {
  Figure figure;
  const int text = figure.layer(kLegend);
  // "slide" is padded to the 8 columns of the angle below it, and heading and rows are both set
  // monospaced; otherwise the figures would drift from their headings.
  figure.add(text, label({left + 12, top}, "   slide" + event_heading(), kTextMm, Across::Left,
                         Upright::Top, true));
  for (std::size_t i = 0; i < ovals.size(); i++) {
    // Row 0 stands one row below the heading: with top at 60 the first row hangs from 54.5 and the
    // next from 50.
    const double y = top - double(i + 1) * kRowMm - 1;
    const int pen = figure.layer(oval_layer(i));
    // The text hangs from y, so the stroke is lowered by half its height to meet the middle of the
    // row.
    figure.add(pen, Line{{left, y - kTextMm / 2}, {left + 9, y - kTextMm / 2}});
    char angle[32];
    std::snprintf(angle, sizeof angle, "%8.1f", ovals[i].w);
    std::string row = angle;
    if (ovals[i].sweep) {
      const Sweep& s = *ovals[i].sweep;
      row += event_columns(shown_events(valve_events(s, gear)), s.maxdie);
    } else {
      row += "   the gear cannot be placed: " + ovals[i].failure;
    }
    figure.add(text, label({left + 12, y}, row, kTextMm, Across::Left, Upright::Top, true));
  }
  if (band) {
    // The note takes the row after the last oval, which is why oval_sheet reserves one row more
    // when there is a band.
    const double y = top - double(ovals.size() + 1) * kRowMm - 1;
    figure.add(text, label({left + 12, y}, band->note, kTextMm, Across::Left, Upright::Top));
  }
  return figure;
}

}  // namespace

std::string event_heading() {
  // Seven headings, each right-aligned in 12 columns, in the order in which event_columns prints
  // its values. Change the two together.
  return "  front lead  front port   front cut   back lead   back port    back cut     max die";
}

std::string event_columns(const ValveEvents& e, double maxdie, const char* front_absent,
                          const char* back_absent) {
  // Lengths get three decimals and cut-offs one. Front and back take separate words for a missing
  // cut-off, so a caller can tell the two ends apart.
  return column(e.front_lead, 3) + column(e.front_port, 3) + cut_column(e.front_cut, front_absent) +
         column(e.back_lead, 3) + column(e.back_port, 3) + cut_column(e.back_cut, back_absent) +
         column(maxdie, 3);
}

OvalSheet oval_sheet(const locodata& gear, const std::vector<double>& angles, LengthUnit unit,
                     const std::optional<Scale>& scale, const OvalBand* band) {
  std::vector<OvalRevolution> ovals;
  try {
    ovals = oval_revolutions(gear, angles, mid_gear(gear));
  } catch (const GearError& error) {
    // Only mid_gear can bring control here, since oval_revolutions catches the GearErrors of its
    // own angles. The assignment has then not happened and ovals is empty, so each angle gets
    // exactly one entry, all with the same message.
    for (double w : angles) ovals.push_back({w, std::nullopt, error.what()});
  }
  return oval_sheet(gear, ovals, unit, scale, band);
}

std::vector<OvalRevolution> oval_revolutions(const locodata& gear,
                                             const std::vector<double>& angles, double w_mid) {
  std::vector<OvalRevolution> ovals;
  for (double w : angles) {
    OvalRevolution oval;
    oval.w = w;
    // Each angle has its own try, so one that cannot be swept leaves the others intact. It is
    // still added to the list, which keeps the results in the order and number of the angles.
    try {
      oval.sweep = sweep(gear, w, crank_step(w, w_mid));
    } catch (const GearError& error) {
      oval.failure = error.what();
    }
    ovals.push_back(std::move(oval));
  }
  return ovals;
}

OvalSheet oval_sheet(const locodata& gear, const std::vector<OvalRevolution>& ovals,
                     LengthUnit unit, const std::optional<Scale>& scale, const OvalBand* band) {
  OvalSheet result;
  // Starting from the full port opening keeps the port lines inside the frame even when the valve
  // moves less or every angle failed.
  double travel = gear.lap + gear.pw;
  for (const OvalRevolution& oval : ovals) {
    if (!oval.sweep) result.failed++;
    if (oval.sweep)
      for (double v : oval.sweep->valtrav) travel = std::max(travel, std::fabs(v));
  }

  // This has to come before half_y is worked out, or a band wider than the ovals would run over
  // the frame.
  if (band) travel = std::max(travel, band_travel(*band));
  // With a largest travel of 2.6 the plane reaches 2.808 up and down, so the curves keep clear of
  // the frame.
  const double half_x = gear.ab * 1.04, half_y = travel * 1.08;
  const double mm = mm_per_unit(unit);
  // One row for each oval, one for the heading and one for a band's note: five ovals with a band
  // need 7 rows of 4.5 mm and 4 mm over, 35.5 mm.
  const double legend_mm = double(ovals.size() + (band ? 2 : 1)) * kRowMm + 4;
  const Room room{16, 4, 16, 14 + legend_mm};
  const Layout layout = layout_for(2 * half_x * mm, 2 * half_y * mm, room, scale);
  // Paper millimetres for one gear unit: inches at half size give 25.4 times 0.5, or 12.7.
  const double k = mm * layout.scale.factor;

  Figure diagram;
  grid(&diagram, gear, half_x, half_y, k, unit);
  // The bands go in before the ovals so that the curves lie on top of them.
  if (band)
    for (std::size_t i = 0; i < ovals.size(); i++)
      draw_oval_band(&diagram, *band, i, oval_layer(i));
  for (std::size_t i = 0; i < ovals.size(); i++) {
    if (!ovals[i].sweep) continue;
    // One vertex for each crank degree; the 361st entry is the first position again.
    Polyline oval;
    for (int deg = 0; deg + 1 < kRevolution; deg++)
      oval.points.push_back({ovals[i].sweep->posn_c[deg], ovals[i].sweep->valtrav[deg]});
    // Closing draws the last edge, from degree 359 back to degree 0.
    oval.closed = true;
    char name[32];
    std::snprintf(name, sizeof name, "slide angle %.3f", ovals[i].w);
    diagram.add(diagram.layer(oval_layer(i)), oval, name);
  }

  Sheet& sheet = result.sheet;
  sheet.width_mm = layout.paper.width_mm;
  sheet.height_mm = layout.paper.height_mm;
  sheet.units = unit;
  const Box box{-half_x, -half_y, half_x, half_y, false};
  // The same k serves both axes, so the sheet can be measured with one scale in either direction.
  sheet.views.push_back({diagram, place(box, k, k, layout.left, layout.top)});

  Figure notes;
  const int text = notes.layer(kLegend);
  // Layout distances run down from the top of the sheet and page positions up from the bottom,
  // hence the subtraction. The title hangs 2 mm below the top of the room kept above the diagram.
  notes.add(text, label({layout.left - room.left, sheet.height_mm - layout.top + room.above - 2},
                        title_text(gear) + ": oval diagrams, scale " + layout.scale.text +
                            ", lengths in " + unit_words(unit),
                        3.0, Across::Left, Upright::Top));
  sheet.views.push_back({notes, page_mapping(sheet)});
  // The 14 mm hold the tick labels and the axis title and must equal the 14 in the room reserved
  // below the diagram, or the legend leaves its place.
  const double legend_top = sheet.height_mm - (layout.top + 2 * half_y * k + 14);
  sheet.views.push_back(
      {legend(ovals, gear, layout.left - room.left, legend_top, band), page_mapping(sheet)});
  return result;
}

}  // namespace marvane::drawing
