// One revolution of the crank at one slide angle, as the analysis turns it.
#pragma once

#include <array>

#include "gear/joints.h"
#include "gear/locodata.h"

namespace marvane {

// Every valve travel is measured from the mean of the valve positions at the two dead centres
// with the slide at 0.
double mean_valve(const locodata& gear, const FixedPoints& fixed);

// Below mid gear the engine runs backward, and so does the crank: the step of the crank angle.
inline int crank_step(double w, double w_mid) {
  return w < w_mid ? -1 : 1;
}

struct Sweep {
  double w = 0;  // slide angle, degrees
  int step = 1;  // direction of the crank: +1 forward, -1 backward
  // Entry k belongs to the k-th whole degree turned in the direction of running.
  std::array<double, kRevolution> posn_c{};   // piston position (x of c)
  std::array<double, kRevolution> valtrav{};  // valve travel from the mean valve position
  double maxdie = 0;  // largest distance of the die block from the slide centre
  // The die block's least and greatest place along the slide: its distance from j along the
  // slide's tangent at j, upward positive. Their difference is the die slip.
  double die_low = 0, die_high = 0;
};

// The revolution at slide angle w, the crank turned from 0 to +-360 whole degrees.
// Throws GearError when the linkage cannot be placed somewhere on the way.
Sweep sweep(const locodata& gear, double w);

// The same into s, or false where the linkage cannot be placed somewhere on the way: for judging
// many gears, where that it fails matters and not how, which would take the one-at-a-time solver.
bool sweep_if_placed(const locodata& gear, double w, Sweep* s);

}  // namespace marvane
