// The mechanism position solver: places every joint of the valve gear for a slide angle and a
// crank angle, and works out the slide angle of mid gear.
#pragma once

#include "gear/joints.h"
#include "gear/locodata.h"

namespace marvane {

// The slide set to a slide angle (degrees from the vertical, positive forward): its centre of
// curvature turns about j by the angle.
struct SlideSetting {
  double w = 0;
  double cos_w = 1, sin_w = 0;
};
SlideSetting slide_setting(double w);

// One position of the gear: every joint, and the die block's distance from the slide centre.
struct Position {
  Joints joints;
  double die = 0;
};

// Places the joints b to p of the gear for the slide setting and the crank angle (whole
// degrees, -360..360). The valve position is joints.p.x, the piston position joints.c.x.
// Throws GearError when the linkage cannot be placed there.
Position calculate(const locodata& gear, const FixedPoints& fixed, const SlideSetting& slide,
                   int crank);
Position calculate(const locodata& gear, const FixedPoints& fixed, double w, int crank);

// The slide angle (degrees) at which the gear stands in mid gear.
// Throws GearError when the lever or valve rod cannot be placed.
double mid_gear(const locodata& gear);

}  // namespace marvane
