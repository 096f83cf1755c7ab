// One frame of the moving picture: the gear in motion for one slide angle, with an enlarged
// sketch of the slide valve over its port face.
#pragma once

#include "gear/joints.h"

namespace marvane {

// Draws the frame of the current gear for crank angle `crank` (even degrees, -360..360) from the
// joints placed for it, holds it for 20 ms, and wipes it by drawing it again in the background
// colour; only the port face, drawn anew each call, stays. valtrav[|crank|] is the valve's travel
// from its mean position. Leaves the colour blue and the line style solid.
void movie(double w, const double* valtrav, const Joints& joints, int crank);

}  // namespace marvane
