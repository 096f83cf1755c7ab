// Bands of tolerance on the drawings: the ovals of gears made to tolerance drawn faintly behind
// the drawing's oval, bands about the curves of the events, and a page of the report that says
// which dimensions to hold tight.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/events_plot.h"
#include "drawing/figure.h"
#include "drawing/sheet.h"
#include "gear/sweep.h"

namespace marvane::drawing {

// The revolutions of gears made to tolerance, for each slide angle of an oval sheet, and a line
// for the legend saying what they are.
struct OvalBand {
  std::vector<std::vector<Sweep>> sweeps;  // one list for each slide angle, in their order
  std::string note;
};

// The band's ovals of slide angle `index` into the diagram, in a pale shade of that oval's pen,
// under the drawing's oval.
void draw_oval_band(Figure* diagram, const OvalBand& band, std::size_t index, const Layer& pen);

// The largest valve travel of the band's revolutions, either way.
double band_travel(const OvalBand& band);

// A band about one curve of the events plot: the least and greatest value at each slide angle.
struct CurveBand {
  std::string layer;  // the layer of the curve's series, such as FRONT_LEAD
  std::vector<std::optional<double>> lo, hi;
};

// Draws each band as the outline of the region between lo and hi on the panel that holds its
// curve, in a pale shade of the curve's pen, and the note at the foot of the sheet (two lines at
// most, parted by a line break).
void draw_curve_bands(EventsSheet* sheet, const EventsPlot& plot,
                      const std::vector<CurveBand>& bands, const std::string& note);

// An A4 page of text lines under a title, lines in a fixed-width face; pages follow each other
// when the lines do not fit on one.
std::vector<Sheet> text_pages(const std::string& title, const std::vector<std::string>& lines);

// The pen's colour mixed with white: a band that the curve stands out of.
Layer pale(const Layer& pen, const std::string& name);

}  // namespace marvane::drawing
