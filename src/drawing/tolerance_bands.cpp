// Bands of tolerance drawn about the ovals and the curves of the events, and text pages.
#include "drawing/tolerance_bands.h"

#include <algorithm>
#include <cmath>

namespace marvane::drawing {

namespace {

constexpr double kBandPenMm = 0.15;
constexpr double kPageTextMm = 2.2;
constexpr double kPageLineMm = 4.0;
const Layer kPageText{"TEXT", {0, 0, 0, 7}, 0.25, false};
const Layer kBandNote{"NOTES", {0, 0, 0, 7}, 0.25, false};

}  // namespace

Layer pale(const Layer& pen, const std::string& name) {
  Layer layer = pen;
  layer.name = name;
  const double keep = 0.45;  // of the pen's colour, the rest white
  // Each channel moves towards 1 by the same share: 0 becomes 0.55, and 1 stays 1.
  layer.colour.r = 1 - keep * (1 - pen.colour.r);
  layer.colour.g = 1 - keep * (1 - pen.colour.g);
  layer.colour.b = 1 - keep * (1 - pen.colour.b);
  layer.width_mm = kBandPenMm;
  layer.dashed = false;
  return layer;
}

void draw_oval_band(Figure* diagram, const OvalBand& band, std::size_t index, const Layer& pen) {
  // Returning before the layer is made leaves the diagram untouched for a slide angle that has no
  // sweeps.
  if (index >= band.sweeps.size()) return;
  const int layer = diagram->layer(pale(pen, "BAND_" + pen.name));
  for (const Sweep& s : band.sweeps[index]) {
    Polyline oval;
    // Stops one entry short of the revolution, whose last entry repeats the first; the closed flag
    // draws the side back to the start.
    for (int deg = 0; deg + 1 < kRevolution; deg++)
      oval.points.push_back({s.posn_c[deg], s.valtrav[deg]});
    oval.closed = true;
    diagram->add(layer, oval);
  }
}

// One figure over all the slide angles together, by magnitude, so travel either way counts alike;
// a band without sweeps gives 0.
double band_travel(const OvalBand& band) {
  double travel = 0;
  for (const std::vector<Sweep>& angle : band.sweeps)
    for (const Sweep& s : angle)
      for (double v : s.valtrav) travel = std::max(travel, std::fabs(v));
  return travel;
}

void draw_curve_bands(EventsSheet* sheet, const EventsPlot& plot,
                      const std::vector<CurveBand>& bands, const std::string& note) {
  Figure figure;
  for (const CurveBand& band : bands) {
    // Panels and axes are paired by index, and the shorter list ends the loop.
    for (std::size_t p = 0; p < plot.panels.size() && p < sheet->axes.size(); p++) {
      for (const Series& series : plot.panels[p].series) {
        // The layer's name is the only link between a band and its curve. A band whose name
        // matches no series draws nothing.
        if (series.layer.name != band.layer) continue;
        const Axes& a = sheet->axes[p];
        const int layer = figure.layer(pale(series.layer, "BAND_" + series.layer.name));
        // Each run of notches with a band is one closed outline: along the top, back along
        // the bottom. Values are held within the panel's frame.
        const auto inside = [&](double v) { return std::clamp(v, a.y.lo, a.y.hi); };
        std::size_t i = 0;
        while (i < plot.w.size()) {
          std::vector<std::size_t> run;
          // A notch joins the run only when it has both limits, so a gap splits the band instead
          // of being bridged. With limits at notches 0, 1 and 3, the runs are {0, 1} and {3}, the
          // second a mere upright line.
          for (; i < plot.w.size() && i < band.lo.size() && band.lo[i] && band.hi[i]; i++)
            run.push_back(i);
          if (run.empty()) {
            // Steps over the notch without limits; otherwise i would stay on it and the loop would
            // not end.
            i++;
            continue;
          }
          Polyline outline;
          for (std::size_t k : run) outline.points.push_back(a.at(plot.w[k], inside(*band.hi[k])));
          for (auto k = run.rbegin(); k != run.rend(); ++k)
            outline.points.push_back(a.at(plot.w[*k], inside(*band.lo[*k])));
          outline.closed = true;
          figure.add(layer, outline, band.layer + " band");
        }
      }
    }
  }
  const int text = figure.layer(kBandNote);
  // Below the lowest panel's title of the slide angle, a line at a time, clear of the note of
  // notches not placed.
  double y = kMarginMm - 3;
  for (std::size_t from = 0; from <= note.size(); y -= 3.5) {
    // Without a further line break, end is the note's length and from passes it, which ends the
    // loop. An empty note still makes one pass with an empty label.
    const std::size_t end = std::min(note.find('\n', from), note.size());
    figure.add(text, label({kMarginMm + 15, y}, note.substr(from, end - from), 2.5));
    from = end + 1;
  }
  // Appended after the views already there, so the sheet's main view keeps its first place.
  sheet->sheet.views.push_back({figure, page_mapping(sheet->sheet)});
}

std::vector<Sheet> text_pages(const std::string& title, const std::vector<std::string>& lines) {
  std::vector<Sheet> pages;
  std::size_t next = 0;
  // The body runs once even without lines, giving a page with the title alone. The title is
  // repeated on each page.
  do {
    Sheet sheet;
    sheet.width_mm = kA4.width_mm;
    sheet.height_mm = kA4.height_mm;
    Figure figure;
    const int text = figure.layer(kPageText);
    double y = sheet.height_mm - kMarginMm - 4;
    figure.add(text, label({kMarginMm + 5, y}, title, 4));
    y -= 2.5 * kPageLineMm;
    // next carries on from page to page while y starts afresh. Lines run from 186 mm down to 18,
    // 43 to a page, so 100 lines take three pages.
    for (; next < lines.size() && y > kMarginMm + kPageLineMm; next++, y -= kPageLineMm)
      figure.add(text, label({kMarginMm + 5, y}, lines[next], kPageTextMm, Across::Left,
                             Upright::Top, true));
    sheet.views.push_back({figure, page_mapping(sheet)});
    pages.push_back(sheet);
  } while (next < lines.size());
  return pages;
}

}  // namespace marvane::drawing
