// The oval diagram and its grid.
#include "display/oval.h"

#include <algorithm>
#include <cmath>

#include "gear/locodata.h"
#include "platform/graphics.h"

namespace marvane {

void grid(double lap, double pw) {
  setbkcolor(LIGHTGRAY);
  setcolor(RED);
  setlinestyle(DASHED_LINE, 1, NORM_WIDTH);

  const int top = to_pixel(getmaxy() * 0.1), bottom = to_pixel(getmaxy() * 0.5);
  const int left = to_pixel(getmaxx() * 0.1), right = to_pixel(getmaxx() * 0.9);
  // Each step is truncated by itself, so the columns stand 51 pixels apart and the last one
  // falls two columns short of the horizontal lines' right end.
  for (int column = left; column <= getmaxx() * 0.9; column = to_pixel(column + getmaxx() * 0.08)) {
    line(column, top, column, bottom);
  }

  // Full opening one way, lap, zero travel, lap, full opening the other way: bottom to top.
  // With neither lap nor port width there is no lap to mark: the lap lines fall on the middle.
  const double lap_share = lap + pw != 0 ? 0.2 * lap / (lap + pw) : 0;
  for (double r : {0.5, 0.3 + lap_share, 0.3, 0.3 - lap_share, 0.1}) {
    const int row = to_pixel(getmaxy() * r);
    line(left, row, right, row);
  }

  setcolor(BLUE);
  outtextxy(50, 300, "slide    front    front    front     back     back     back     max");
  outtextxy(50, 315, "angle     lead     port      cut     lead     port      cut   diedisp");
}

double xscale(double x, double ab) {
  return getmaxx() * (x * 0.4 / ab + 0.5);
}

double yscale(double y, double lap, double pw) {
  return getmaxy() * (0.3 - y * 0.2 / (lap + pw));
}

void plot(const double* pistrav, const double* valtrav, double ab, double lap, double pw) {
  setcolor(BLUE);
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  // Without a stroke or a port opening the diagram has no scale, and there is no oval to draw.
  if (ab == 0 || lap + pw == 0) return;
  moveto(to_pixel(xscale(pistrav[0], ab)), to_pixel(yscale(valtrav[0], lap, pw)));
  // Entry 360 is the crank position of entry 0 again, so the oval closes.
  for (int k = 1; k < kRevolution; k++) {
    lineto(to_pixel(xscale(pistrav[k], ab)), to_pixel(yscale(valtrav[k], lap, pw)));
  }
}

}  // namespace marvane
