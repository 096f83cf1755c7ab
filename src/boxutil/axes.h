// Charts in a box: axes through the data origin with ticks and legends, and curves added one
// data point at a time.
#pragma once

#include "boxutil/box.h"

namespace marvane {

// The data ranges of one chart; they fill the box from fraction 0.05 to 0.95 both ways.
struct AXIS {
  double x_min = 0, x_max = 0;
  double y_min = 0, y_max = 0;
};

// One curve: set first_time to 1 to start it; graph keeps its last point in box fractions.
struct GRAPH {
  int first_time = 1;
  double old_xx = 0, old_yy = 0;
};

// Stores the ranges in *paxis and draws, in the current colour and line style, the x axis where
// y = 0 and the y axis where x = 0, each with its legend and evenly spread ticks (first at 0.05,
// last at 0.95 of the box). A tick count below 2 draws no ticks; an empty range, or a box of no
// width or height, draws nothing; otherwise the device is left with horizontal text.
void axes(const BOX* pbox, AXIS* paxis, double x_min, double x_max, int x_ticks,
          const char* x_legend, double y_min, double y_max, int y_ticks, const char* y_legend);

// Adds data point (x, y) to the curve: a line from its last point unless first_time is 1, which
// starts it. Nothing is drawn or stored for a chart with an empty range.
void graph(const BOX* pbox, const AXIS* paxis, GRAPH* pgraph, double x, double y);

}  // namespace marvane
