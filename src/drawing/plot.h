// Plots of series over a common x: a frame with its ticks and titles, and the curves, drawn on
// the sheet in millimetres. The series are data, so a plot takes whatever the analysis gives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/figure.h"

namespace marvane::drawing {

struct Range {
  double lo = 0, hi = 1;
};

// Round values from lo to hi for about `about` ticks: steps of 1, 2 or 5 times a power of ten.
std::vector<double> ticks(const Range& range, int about);
// A tick's value with as many decimals as its step needs.
std::string tick_label(double value, double step);
// The range widened to whole steps of its ticks.
Range nice_range(const Range& range, int about);

struct Series {
  std::string name;  // as the legend gives it
  Layer layer;
  std::vector<std::optional<double>> values;  // one for each x; nothing where there is no value
};

struct Panel {
  std::string title;    // over the plot
  std::string y_title;  // what the values are, and their unit
  std::vector<Series> series;
  std::optional<Range> y_range;  // fixed, or else worked out from the values
};

// Where a panel stands on the sheet (millimetres from the bottom left, upward) and what it shows.
struct Axes {
  double left = 0, bottom = 0, width = 0, height = 0;
  Range x, y;
  Point at(double xv, double yv) const {
    return {left + (xv - x.lo) / (x.hi - x.lo) * width,
            bottom + (yv - y.lo) / (y.hi - y.lo) * height};
  }
  double mm_per_y() const { return height / (y.hi - y.lo); }
};

// The y range of the panel: fixed, or the values' range with 0 widened to round ticks.
Range y_range_of(const Panel& panel);

// Draws the panel's frame, grid, ticks, titles, curves and legend into `figure` (in sheet
// millimetres) with the plot area at `axes`, about x_ticks ticks across. A curve breaks where a
// value is missing.
void draw_panel(Figure* figure, const Panel& panel, const std::vector<double>& x,
                const std::string& x_title, const Axes& axes, int x_ticks = 10);

// Colours for curves, told apart on paper and in a CAD program.
Colour curve_colour(std::size_t index);

}  // namespace marvane::drawing
