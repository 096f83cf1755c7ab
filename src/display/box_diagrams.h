// The oval diagram and the valve-event rows drawn inside a box of the box toolkit, in the current
// colour and line style.
#pragma once

#include "boxutil/box.h"

namespace marvane {

// The grid: frame lines at 0.1, 0.5 and 0.9 of the box's height with the two lap lines between,
// and eleven columns from 0.1 to 0.9 of its width. With lap + pw of 0 the lap lines fall on the
// middle.
void bgrid(const BOX* gridbox, double lap, double pw);

// The oval of one sweep (361 piston positions and valve travels): the stroke across 0.1 .. 0.9 of
// the box's width, valve travel +-(lap + pw) across 0.1 .. 0.9 of its height. With ab or lap + pw
// of 0 the diagram has no scale, and nothing is drawn.
void bplot(const BOX* gridbox, const double* posn_d, const double* valtrav, double ab, double lap,
           double pw);

// The valve events of one sweep as row `run` of the table, run + 3 text lines below 0.95 of the
// box's height, in the columns of the table under the oval diagram.
void bsumry(const BOX* sumrybox, const double* pistrav, const double* valve_trav, double maxdie,
            double os, double lap, int run);

}  // namespace marvane
