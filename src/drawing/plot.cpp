// Frames, ticks, curves and legends of plots on a sheet.
#include "drawing/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marvane::drawing {

namespace {

// Chooses round tick steps, widens ranges to them and draws panels of curves in sheet millimetres.
// One step rule serves both the tick positions and their labels, so the two agree as long as they
// are given the same range and tick count. A panel is drawn from the grid outward to frame and
// titles, then each series as unbroken runs with its own legend entry. The ranges in Axes must
// have a width, because placing a point divides by it; nice_range widens an empty one.
const Layer kFrame{"PLOT_FRAME", {0, 0, 0, 7}, 0.3, false};
const Layer kGrid{"PLOT_GRID", {0.75, 0.75, 0.75, 9}, 0.12, false};
const Layer kPlotText{"PLOT_TEXT", {0, 0, 0, 7}, 0.25, false};
constexpr double kTickMm = 1.5;
constexpr double kTextMm = 2.2;
constexpr double kMarkerMm = 0.5;
constexpr std::size_t kMostMarked = 60;  // more points than this are drawn as curves alone

double step_for(const Range& range, int about) {
  const double raw = (range.hi - range.lo) / std::max(1, about);
  // An empty or reversed range, or one that is not a number, has no usable logarithm and gets a
  // step of 1.
  if (!(raw > 0)) return 1;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  // Reached when the raw step lies between 5 and 10 powers: 0 to 47 in about 8 ticks gives 5.875,
  // so the step is 10. Rounding up means fewer ticks rather than more.
  return 10 * power;
}

}  // namespace

std::string tick_label(double value, double step) {
  // A step of 0.5 has a logarithm of about -0.3, which floors to -1 and gives one decimal; steps
  // of 1 and more give none. The small addition keeps a power of ten from falling to the next
  // decimal through rounding.
  const int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
  char text[32];
  // Adding steps up can leave a tiny remainder at zero, which would otherwise print as "-0.0".
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) < step / 1e6 ? 0.0 : value);
  return text;
}

std::vector<double> ticks(const Range& range, int about) {
  const double step = step_for(range, about);
  std::vector<double> at;
  // Starts at the first multiple of the step within the range: -12.48 to 12.48 with a step of 5
  // gives -10 to 10. The tolerances keep a tick that rounding puts just outside an end.
  for (double v = std::ceil(range.lo / step - 1e-9) * step; v <= range.hi + step * 1e-9; v += step)
    at.push_back(v);
  return at;
}

Range nice_range(const Range& range, int about) {
  Range r = range;
  // A single value gets one unit on either side, so 3 to 3 becomes 2 to 4.
  if (!(r.hi > r.lo)) r = {r.lo - 1, r.lo + 1};
  const double step = step_for(r, about);
  return {std::floor(r.lo / step + 1e-9) * step, std::ceil(r.hi / step - 1e-9) * step};
}

Range y_range_of(const Panel& panel) {
  if (panel.y_range) return *panel.y_range;
  // Starting from zero keeps zero in the range whatever the values are. With no values at all the
  // result is -1 to 1.
  Range r{0, 0};
  for (const Series& series : panel.series)
    for (const std::optional<double>& v : series.values)
      if (v) r = {std::min(r.lo, *v), std::max(r.hi, *v)};
  return nice_range(r, 6);
}

Colour curve_colour(std::size_t index) {
  static const Colour kColours[] = {{0.0, 0.2, 0.8, 5},   {0.85, 0.1, 0.1, 1}, {0.0, 0.55, 0.1, 3},
                                    {0.6, 0.1, 0.6, 6},   {0.0, 0.5, 0.55, 4}, {0.9, 0.5, 0.0, 30},
                                    {0.45, 0.3, 0.1, 34}, {0.3, 0.3, 0.3, 8}};
  // The ninth curve takes the first colour again.
  return kColours[index % (sizeof kColours / sizeof kColours[0])];
}

void draw_panel(Figure* figure, const Panel& panel, const std::vector<double>& x,
                const std::string& x_title, const Axes& a, int x_ticks) {
  const int frame = figure->layer(kFrame), grid = figure->layer(kGrid);
  const int text = figure->layer(kPlotText);
  const double right = a.left + a.width, top = a.bottom + a.height;

  // The counts must match those given to ticks below, or the labels would get decimals for another
  // step.
  const double x_step = step_for(a.x, x_ticks), y_step = step_for(a.y, 6);
  for (double v : ticks(a.x, x_ticks)) {
    const double px = a.at(v, 0).x;
    figure->add(grid, Line{{px, a.bottom}, {px, top}});
    figure->add(frame, Line{{px, a.bottom}, {px, a.bottom - kTickMm}});
    figure->add(text, label({px, a.bottom - kTickMm - 1}, tick_label(v, x_step), kTextMm,
                            Across::Centre, Upright::Top));
  }
  for (double v : ticks(a.y, 6)) {
    const double py = a.at(0, v).y;
    figure->add(grid, Line{{a.left, py}, {right, py}});
    figure->add(frame, Line{{a.left - kTickMm, py}, {a.left, py}});
    figure->add(text, label({a.left - kTickMm - 1, py}, tick_label(v, y_step), kTextMm,
                            Across::Right, Upright::Middle));
  }
  figure->add(frame,
              Polyline{{{a.left, a.bottom}, {right, a.bottom}, {right, top}, {a.left, top}}, true});
  figure->add(text, label({a.left + a.width / 2, a.bottom - kTickMm - 3 - 2 * kTextMm}, x_title,
                          kTextMm, Across::Centre, Upright::Top));
  figure->add(text, label({a.left, top + 2}, panel.title + "   " + panel.y_title, 1.2 * kTextMm));

  for (std::size_t s = 0; s < panel.series.size(); s++) {
    const Series& series = panel.series[s];
    const int layer = figure->layer(series.layer);
    Polyline run;
    // Ends the current stretch of curve. A lone point makes no line and is dropped here.
    auto finish = [&] {
      if (run.points.size() > 1) figure->add(layer, run, series.name);
      run.points.clear();
    };
    // Stops at the shorter of the two lists, so a series with fewer values than x is drawn as far
    // as it goes.
    for (std::size_t i = 0; i < x.size() && i < series.values.size(); i++) {
      if (!series.values[i]) {
        finish();
        continue;
      }
      const Point p = a.at(x[i], *series.values[i]);
      run.points.push_back(p);
      // With up to 60 positions each value gets a dot, so a value between two gaps still shows
      // although it has no line.
      if (x.size() <= kMostMarked) figure->add(layer, Circle{p, kMarkerMm});
    }
    finish();
    // The legend, right of the plot: a stroke of the curve's pen and its name.
    const double ly = top - 3 - double(s) * 1.8 * kTextMm;
    // The legend stands outside the plot area, so whoever sets the axes must leave room on the
    // right for the names.
    figure->add(layer, Line{{right + 3, ly + kTextMm / 2}, {right + 10, ly + kTextMm / 2}});
    figure->add(text, label({right + 12, ly}, series.name, kTextMm));
  }
}

}  // namespace marvane::drawing
