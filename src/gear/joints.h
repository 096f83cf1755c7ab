// Points of the gear's plane, the fixed points of a gear, and the joints of one position.
#pragma once

#include "gear/locodata.h"

namespace marvane {

// A point of the gear's plane: x along the line of stroke towards the axle, y upward, in the
// record's length unit, with the origin at the middle of the crosshead pin's travel.
struct Point {
  double x = 0, y = 0;
};

// The points that do not move with the crank.
struct FixedPoints {
  Point j;        // slide centre
  Point f;        // anchor point of the anchor link
  double yp = 0;  // height of the valve rod's line, on which p runs
};

FixedPoints fixed_points(const locodata& gear);

// Every joint of the gear in one position: b crank pin, c crosshead pin (its x is the piston
// position), d the drive point on the connecting rod, e the anchor link's end of the drive beam,
// g1 and g on the beam, h the die-block pin, m the lever's top joint, n the valve rod joint and p
// the valve spindle (its x is the valve position).
struct Joints {
  Point b, c, d, e, g1, g, h, m, n, p;
};

}  // namespace marvane
