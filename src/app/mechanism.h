// The mechanism position solver: places every joint of the valve gear for a slide angle and a
// crank angle, and works out the slide angle of mid gear.
#pragma once

namespace marvane {

// Places the joints b to n of the current gear for slide angle w (degrees from the vertical,
// positive forward) and crank angle crank (whole degrees, -360..360), stores the piston position
// in posn_c[|crank|], raises *maxdie to the die block's distance from the slide centre if that is
// larger, and returns the valve position (the x of the valve spindle p). The fixed points are
// taken from the record at crank 0, so every sweep must begin there.
// Throws ProgramEnd (graphics screen, status 1) when the linkage cannot be placed, and
// MathFailure when the lever cannot reach the slide.
double calculate(double w, int crank, double* maxdie);

// Sets w_mid to the slide angle (degrees) at which the gear stands in mid gear.
// Throws ProgramEnd (graphics screen, status 1) when the lever or valve rod cannot be placed.
void mid_gear();

}  // namespace marvane
