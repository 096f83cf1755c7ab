// The indicator diagram and the Zeuner diagram on paper.
#include "drawing/engine_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marvane::drawing {

namespace {

// Lays out indicator diagrams, singly or six to a page, and the Zeuner diagram as sheets of
// layered marks. The pressure-volume sheets work in page millimetres throughout: pv_axes picks the
// ranges, draw_pv turns volumes and pressures into page points, and the sheet functions add
// titles, legends and notes. The Zeuner sheet instead keeps its diagram in the gear's units on a
// figure of its own with a scaled mapping, and puts the lettering on a second, page-sized figure.
const Layer kNotes{"NOTES", {0, 0, 0, 7}, 0.25, false};
// The last two values are the line width in millimetres and whether the line is dashed; the DXF
// writer turns these into weight 20 and DASHED.
const Layer kAtmosphere{"ATMOSPHERE", {0.4, 0.4, 0.4, 8}, 0.2, true};
const Layer kEvents{"EVENTS", {0, 0, 0, 7}, 0.25, false};
const Layer kCircles{"VALVE_CIRCLES", {0.0, 0.2, 0.8, 5}, 0.35, false};
const Layer kOpposite{"EXHAUST_CIRCLE", {0.0, 0.55, 0.1, 3}, 0.35, false};
const Layer kLaps{"LAP_CIRCLES", {0.4, 0.4, 0.4, 8}, 0.25, true};
const Layer kCranks{"CRANK_POSITIONS", {0.85, 0.1, 0.1, 1}, 0.3, false};
const Layer kLocus{"ECCENTRIC_LOCUS", {0.6, 0.1, 0.6, 6}, 0.35, false};
const Layer kConstruction{"CONSTRUCTION", {0.6, 0.6, 0.6, 9}, 0.18, false};
constexpr double kTextMm = 2.2;
constexpr double kDegPerRad = 180 / std::numbers::pi;

// Index 0 is taken as the front end and any other as the back, so a diagram's ends must be listed
// front first.
Layer end_layer(std::size_t i) {
  return {i == 0 ? "FRONT_END" : "BACK_END", curve_colour(i), 0.4, false};
}

Sheet a4() {
  Sheet sheet;
  sheet.width_mm = kA4.width_mm;
  sheet.height_mm = kA4.height_mm;
  return sheet;
}

}  // namespace

Axes pv_axes(const PvDiagram& d, double left, double bottom, double width, double height) {
  // Volume starts at zero and pressure reaches at least the atmosphere, so the atmospheric line
  // stays on the plot even when the outline lies below it.
  Range v{0, 0}, p{0, d.atmosphere};
  for (const PvEnd& end : d.ends)
    for (const Point& q : end.outline) v.hi = std::max(v.hi, q.x), p.hi = std::max(p.hi, q.y);
  // Adds 4 percent of headroom above the peak before rounding to a nice range: a peak of 200 asks
  // for 208.
  return {left, bottom, width, height, nice_range(v, 8), nice_range({0, p.hi * 1.04}, 6)};
}

// Draws into the rectangle and ranges of the axes given, which lets several diagrams share one
// scale. name_events switches on the lettering that a small plot has no room for; the event
// circles are drawn either way.
void draw_pv(Figure* figure, const PvDiagram& d, const Axes& a, bool name_events) {
  Panel frame{"", d.pressure_title, {}, a.y};
  draw_panel(figure, frame, {}, d.volume_title, a, name_events ? 10 : 5);
  const int atmosphere = figure->layer(kAtmosphere), events = figure->layer(kEvents);
  figure->add(atmosphere, Line{a.at(a.x.lo, d.atmosphere), a.at(a.x.hi, d.atmosphere)},
              "atmosphere");
  if (name_events)
    figure->add(figure->layer(kNotes), label(a.at(a.x.hi, d.atmosphere), "atmosphere  ", kTextMm,
                                             Across::Right, Upright::Baseline));
  for (std::size_t i = 0; i < d.ends.size(); i++) {
    const PvEnd& end = d.ends[i];
    const int layer = figure->layer(end_layer(i));
    // Closed, because the outline is a cycle that returns to its first point and passes the same
    // volume at two pressures.
    Polyline outline{{}, true};
    for (const Point& q : end.outline) outline.points.push_back(a.at(q.x, q.y));
    figure->add(layer, outline, end.name + " end");
    struct Named {
      Point at;
      const char* name;
      Upright upright;
    };
    const Named marks[] = {{end.admission, "admission", Upright::Baseline},
                           {end.cut_off, "cut-off", Upright::Baseline},
                           {end.release, "release", Upright::Baseline},
                           {end.compression, "compression", Upright::Top}};
    for (const Named& mark : marks) {
      const Point p = a.at(mark.at.x, mark.at.y);
      figure->add(events, Circle{p, 0.9}, end.name + " " + mark.name);
      // Names above the marks on the upper lines, below them on the lower ones; the back
      // end's a line further out, where the two ends' corners meet.
      const double away = (mark.upright == Upright::Top ? -1 : 1) * (1.2 + 3.2 * double(i));
      // For the second end the offset is 1.2 + 3.2 = 4.4 mm: its cut-off is named that far above
      // the circle and its compression that far below.
      if (name_events)
        figure->add(layer, label({p.x + 1.5, p.y + away}, end.name + " " + mark.name, kTextMm * 0.9,
                                 Across::Left, mark.upright));
    }
  }
}

Sheet pv_sheet(const PvDiagram& d) {
  Sheet sheet = a4();
  Figure figure;
  const int notes = figure.layer(kNotes);
  figure.add(notes, label({kMarginMm + 15, sheet.height_mm - kMarginMm}, d.title, 3.5, Across::Left,
                          Upright::Top));
  const double left = kMarginMm + 18, bottom = kMarginMm + 16;
  // The last 20 mm keep the plot clear of the title at the top margin.
  const double width = 170, height = sheet.height_mm - bottom - kMarginMm - 20;
  draw_pv(&figure, d, pv_axes(d, left, bottom, width, height), true);
  // The legend and the figures, right of the plot.
  const double x = left + width + 8;
  double y = bottom + height - 2;
  for (std::size_t i = 0; i < d.ends.size(); i++) {
    const int layer = figure.layer(end_layer(i));
    figure.add(layer, Line{{x, y + 1}, {x + 7, y + 1}});
    figure.add(notes, label({x + 9, y}, d.ends[i].name + " end", kTextMm));
    y -= 5;
  }
  // The notes carry on from wherever the legend ended, so y must not be reset between the two.
  y -= 3;
  for (const std::string& note : d.notes) {
    figure.add(notes, label({x, y}, note, kTextMm * 0.95));
    y -= 4.2;
  }
  sheet.views.push_back({figure, page_mapping(sheet)});
  return sheet;
}

Sheet pv_grid_sheet(const std::vector<PvDiagram>& diagrams, const std::string& title,
                    const std::string& subtitle) {
  Sheet sheet = a4();
  Figure figure;
  const int notes = figure.layer(kNotes);
  figure.add(notes, label({kMarginMm + 5, sheet.height_mm - kMarginMm}, title, 3.5, Across::Left,
                          Upright::Top));
  figure.add(notes, label({kMarginMm + 5, sheet.height_mm - kMarginMm - 6}, subtitle, kTextMm,
                          Across::Left, Upright::Top));
  // One range for all, the widest of them.
  PvDiagram all;
  // Puts the ends of all the diagrams into one, used for nothing but its ranges, so that the plots
  // can be compared by eye.
  for (const PvDiagram& d : diagrams) {
    all.atmosphere = d.atmosphere;
    all.ends.insert(all.ends.end(), d.ends.begin(), d.ends.end());
  }
  constexpr int kAcross = 3;
  const double cell_w = (sheet.width_mm - 2 * kMarginMm) / kAcross;
  // Two rows share what is left of the height after 16 mm for the title and subtitle.
  const double cell_h = (sheet.height_mm - 2 * kMarginMm - 16) / 2;
  // Three across and two down: index 4 lands in the middle column of the lower row. A seventh
  // diagram and later ones are not drawn.
  for (std::size_t i = 0; i < diagrams.size() && i < 6; i++) {
    const double left = kMarginMm + double(i % kAcross) * cell_w + 16;
    const double bottom = kMarginMm + (i < kAcross ? cell_h : 0) + 16;
    // The plot starts 16 mm into its cell and is 24 mm narrower than it, which leaves 8 mm free on
    // the right.
    Axes axes = pv_axes(all, left, bottom, cell_w - 24, cell_h - 30);
    draw_pv(&figure, diagrams[i], axes, false);
    double y = bottom + axes.height + 7;
    // The lines are stacked upward from the plot, so the notes go in backwards to read from top to
    // bottom, with the title above them.
    for (auto line = diagrams[i].notes.rbegin(); line != diagrams[i].notes.rend(); ++line) {
      figure.add(notes, label({left, y}, *line, kTextMm * 0.9));
      y += 3.2;
    }
    figure.add(notes, label({left, y}, diagrams[i].title, kTextMm * 1.1));
  }
  sheet.views.push_back({figure, page_mapping(sheet)});
  return sheet;
}

Sheet zeuner_sheet(const ZeunerDiagram& d) {
  Sheet sheet = a4();
  Figure page;
  const int notes = page.layer(kNotes);
  page.add(notes, label({kMarginMm + 5, sheet.height_mm - kMarginMm}, d.title, 3.5, Across::Left,
                        Upright::Top));

  // The diagram in the gear's units, drawn on its own figure and mapped onto the sheet.
  Figure f;
  const double r = std::hypot(d.eccentric.x, d.eccentric.y);
  // Half the width of the diagram: the farthest of the eccentric, the laps and the locus, plus a
  // fifth. The exhaust lap may be negative, hence its absolute value.
  double reach = std::max({r, d.lap, std::abs(d.exhaust_lap)});
  for (const Point& q : d.locus) reach = std::max(reach, std::hypot(q.x, q.y));
  reach *= 1.2;
  const int construction = f.layer(kConstruction);
  f.add(construction, Line{{-reach, 0}, {reach, 0}}, "dead-centre line");
  f.add(construction, Line{{0, -reach}, {0, reach}});
  const Point half{d.eccentric.x / 2, d.eccentric.y / 2};
  // The eccentric's radius is the circle's diameter, so the circle passes through the origin, and
  // the chord it cuts from a crank line is the valve's displacement at that angle. An eccentric at
  // (3, 4) gives r = 5, centre (1.5, 2) and radius 2.5.
  f.add(f.layer(kCircles), Circle{half, r / 2}, d.steam_circle);
  // The same circle mirrored through the origin, for displacement the other way.
  f.add(f.layer(kOpposite), Circle{{-half.x, -half.y}, r / 2}, d.exhaust_circle);
  f.add(f.layer(kCircles), Line{{0, 0}, d.eccentric}, "eccentric");
  const int laps = f.layer(kLaps);
  if (d.lap > 0) f.add(laps, Circle{{0, 0}, d.lap}, "lap circle");
  if (d.exhaust_lap != 0)
    f.add(laps, Circle{{0, 0}, std::abs(d.exhaust_lap)}, "exhaust-lap circle");
  const int cranks = f.layer(kCranks);
  for (const ZeunerEvent& event : d.events) {
    const double a = event.crank_deg / kDegPerRad;
    // Stops at 0.92 of the reach, so that the event's name, placed at 0.95, begins just beyond the
    // line.
    f.add(cranks, Line{{0, 0}, {reach * 0.92 * std::cos(a), reach * 0.92 * std::sin(a)}},
          event.name);
  }
  // A line needs two points; a single notch still gets its dot below.
  if (d.locus.size() > 1) {
    Polyline locus;
    locus.points = d.locus;
    f.add(f.layer(kLocus), locus, "locus of the eccentric's centre");
  }
  for (const Point& q : d.locus) f.add(f.layer(kLocus), Circle{q, reach * 0.006});

  const double room = sheet.height_mm - 2 * kMarginMm - 16;
  // The diagram is 2 * reach high, so this makes it fill the room exactly: a reach of 6 in 168 mm
  // gives 14 mm per unit. The same scale is used both ways, which keeps the circles round.
  const double scale = room / (2 * reach);
  Box box;
  box.take({-reach, -reach});
  box.take({reach, reach});
  const double left = kMarginMm + 5, top_mm = kMarginMm + 10;  // from the sheet's top
  const Mapping mapping = place(box, scale, scale, left, top_mm);
  sheet.views.push_back({f, mapping});

  // Names of the crank positions and the circles, on the sheet beside their marks.
  const auto at_sheet = [&](Point q) {
    const Point s = mapping.to_page(q);        // from the top left, downward
    return Point{s.x, sheet.height_mm - s.y};  // upward from the bottom left, as page marks go
  };
  for (const ZeunerEvent& event : d.events) {
    const double a = event.crank_deg / kDegPerRad;
    const Point end = at_sheet({reach * 0.95 * std::cos(a), reach * 0.95 * std::sin(a)});
    // Names run away from the diagram: left-aligned on the right side, right-aligned on the left,
    // and centred where the crank is near vertical, as at 90 degrees, where the cosine is 0.
    page.add(page.layer(kCranks), label(end, event.name, kTextMm,
                                        std::cos(a) < -0.2  ? Across::Right
                                        : std::cos(a) > 0.2 ? Across::Left
                                                            : Across::Centre,
                                        Upright::Middle));
  }
  const auto above = [](Point p) { return Point{p.x, p.y + 1}; };
  page.add(notes, label(above(at_sheet({reach, 0})), "front dead centre", kTextMm * 0.9,
                        Across::Right, Upright::Baseline));
  page.add(notes, label(above(at_sheet({-reach, 0})), "back dead centre", kTextMm * 0.9,
                        Across::Left, Upright::Baseline));

  // The legend and the figures, right of the diagram.
  const double x = left + 2 * reach * scale + 22;
  double y = sheet.height_mm - kMarginMm - 14;
  // Draws a sample line and its text, then moves y down for the next entry; the order of the calls
  // below is the order on paper.
  const auto legend = [&](const Layer& layer, const std::string& text) {
    page.add(page.layer(layer), Line{{x, y + 1}, {x + 7, y + 1}});
    page.add(notes, label({x + 9, y}, text, kTextMm));
    y -= 5;
  };
  legend(kCircles, d.steam_circle);
  legend(kOpposite, d.exhaust_circle);
  legend(kLaps, "lap and exhaust-lap circles");
  legend(kCranks, "crank at the events");
  if (!d.locus.empty()) legend(kLocus, "eccentric's centre over the notches");
  y -= 3;
  for (const std::string& note : d.notes) {
    page.add(notes, label({x, y}, note, kTextMm * 0.95));
    y -= 4.2;
  }
  // The page goes in ahead of the diagram. The DXF writer takes the first view as its main one, so
  // this order makes the file come out in page coordinates and not in the gear's units.
  sheet.views.insert(sheet.views.begin(), {page, page_mapping(sheet)});
  return sheet;
}

}  // namespace marvane::drawing
