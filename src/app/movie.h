// One frame of the moving picture: the gear in motion for one slide angle, with an enlarged
// sketch of the slide valve over its port face.
#pragma once

namespace marvane {

// Draws the frame for crank angle `crank` (even degrees, -360..360) from the joints that
// calculate has just placed, holds it for 20 ms, and wipes it by drawing it again in the
// background colour; only the port face, drawn anew each call, stays. valtrav[|crank|] is the
// valve's travel from its mean position, xp the valve position that calculate returned.
// Leaves the colour blue and the line style solid.
void movie(double w, const double* valtrav, double xp, int crank);

}  // namespace marvane
