// The oval diagram: valve travel against piston travel over a grid that marks the lap and the
// full port opening, one closed curve per slide angle.
#pragma once

#include "platform/pixel.h"

namespace marvane {

// Draws the dashed red grid (eleven columns, the lap lines either side of zero travel) and the
// two heading lines of the valve-event table; leaves the colour blue and the line style dashed.
// With lap + pw of 0 the lap lines fall on the middle.
void grid(double lap, double pw);

// Screen column, as a real number, of piston position x: -ab at 0.1, +ab at 0.9 of the width.
double xscale(double x, double ab);

// Screen row, as a real number, of valve travel y: zero at 0.3 of the height, +-(lap + pw) at
// 0.1 and 0.5, positive travel upward.
double yscale(double y, double lap, double pw);

// Draws the oval of one sweep (361 piston positions and valve travels) in solid blue; nothing
// when ab or lap + pw is 0, as the diagram then has no scale.
void plot(const double* pistrav, const double* valtrav, double ab, double lap, double pw);

}  // namespace marvane
