// Reduced solutions of the gear for a trial dimension: the error functions whose zeros the
// searches for the anchor link length and the slide radius find.
#pragma once

#include "gear/joints.h"
#include "gear/locodata.h"

namespace marvane {

// Places the joints b to h for the crank angle crank (radians, 0 at front dead centre) with the
// anchor link fe instead of the gear's, the slide standing vertical and straight whatever the
// record holds. m, n and p are not placed. The height of the die-block pin is joints.h.y.
// Throws GearError when the connecting rod, the anchor link or the lever cannot reach.
Joints short_calc(const locodata& gear, double crank, double fe);

// Error of a trial anchor link length fe: zero when the die block rises and falls symmetrically
// about the slide centre at the two crank angles of mid-stroke, with the anchor point placed for
// fe. Throws GearError when fe is shorter than the crank radius, since the link cannot then span
// the crank's lean at dead centre, or when the lever does not span the crank.
double sub1(const locodata& gear, double fe);

// Error of a trial slide radius rs: zero when the arc of radius rs through the two die positions
// that hold the valve at its mean position at mid-stroke also passes through the slide centre.
// Throws GearError when the valve rod cannot reach the valve's line.
double sub2(const locodata& gear, double rs);

}  // namespace marvane
