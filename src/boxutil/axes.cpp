// Axes, ticks, legends and curves of a chart drawn in a box.
#include "boxutil/axes.h"

#include <cmath>

#include "platform/graphics.h"

namespace marvane {

namespace {

constexpr double kPlotStart = 0.05;  // the data ranges fill 0.05 .. 0.95 of the box
constexpr double kPlotSpan = 0.9;
constexpr double kTickLength = 0.025;
constexpr double kLegendGap = 12;  // pixels between an axis and its legend

bool usable_range(double lo, double hi) {
  const double span = hi - lo;
  return span != 0 && std::isfinite(span);
}

bool usable(const AXIS* paxis) {
  return usable_range(paxis->x_min, paxis->x_max) && usable_range(paxis->y_min, paxis->y_max);
}

// The box fractions where data x = 0 and data y = 0 fall: where the y and x axes stand.
double x_of_yaxis(const AXIS* paxis) {
  return kPlotSpan * (-paxis->x_min) / (paxis->x_max - paxis->x_min) + kPlotStart;
}
double y_of_xaxis(const AXIS* paxis) {
  return kPlotSpan * (-paxis->y_min) / (paxis->y_max - paxis->y_min) + kPlotStart;
}

void line_in_box(const BOX* pbox, double x1, double y1, double x2, double y2) {
  bmov(pbox, x1, y1);
  bdraw(pbox, x2, y2);
}

// Where tick n of count falls along the plot area.
double tick_at(int n, int count) {
  return kPlotStart + kPlotSpan * n / (count - 1);
}

}  // namespace

void axes(const BOX* pbox, AXIS* paxis, double x_min, double x_max, int x_ticks,
          const char* x_legend, double y_min, double y_max, int y_ticks, const char* y_legend) {
  *paxis = AXIS{x_min, x_max, y_min, y_max};
  if (!usable(paxis) || pbox->w == 0 || pbox->h == 0) return;
  const double ax = x_of_yaxis(paxis), ay = y_of_xaxis(paxis);

  line_in_box(pbox, kPlotStart, ay, kPlotStart + kPlotSpan, ay);
  line_in_box(pbox, ax, kPlotStart, ax, kPlotStart + kPlotSpan);

  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  if (y_legend) bprintf(pbox, ax + kLegendGap / (pbox->w * getmaxx()), 0.9, "%s", y_legend);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  if (x_legend) bprintf(pbox, 0.7, ay + kLegendGap / (pbox->h * getmaxy()), "%s", x_legend);

  // A single tick has no spacing to spread it by, so counts below 2 draw none.
  if (x_ticks >= 2)
    for (int n = 0; n < x_ticks; ++n)
      line_in_box(pbox, tick_at(n, x_ticks), ay - kTickLength, tick_at(n, x_ticks), ay);
  if (y_ticks >= 2)
    for (int n = 0; n < y_ticks; ++n)
      line_in_box(pbox, ax - kTickLength, tick_at(n, y_ticks), ax, tick_at(n, y_ticks));
}

void graph(const BOX* pbox, const AXIS* paxis, GRAPH* pgraph, double x, double y) {
  if (!usable(paxis)) return;
  const double xx = kPlotSpan * x / (paxis->x_max - paxis->x_min) + x_of_yaxis(paxis);
  const double yy = kPlotSpan * y / (paxis->y_max - paxis->y_min) + y_of_xaxis(paxis);
  if (pgraph->first_time == 1) {
    pgraph->first_time = 0;
  } else {
    bmov(pbox, pgraph->old_xx, pgraph->old_yy);
    bdraw(pbox, xx, yy);
  }
  pgraph->old_xx = xx;
  pgraph->old_yy = yy;
}

}  // namespace marvane
