// The mechanism position solver and the mid-gear slide angle.
#include "gear/solver.h"

#include <cmath>

#include "gear/gear_error.h"
#include "gear/solve.h"
#include "numerics/angles.h"
#include "numerics/trig.h"

namespace marvane {

FixedPoints fixed_points(const locodata& gear) {
  FixedPoints fixed;
  fixed.j = {gear.cb - gear.jt, gear.at};
  fixed.f = {gear.cb - gear.fs, -gear.as};
  fixed.yp = gear.aq;
  return fixed;
}

SlideSetting slide_setting(double w) {
  // Both correctly rounded, so the same numbers as cr_cos and cr_sin, from one reduction.
  const SineCosine turned = cr_sincos(w * kPi / 180);
  return {w, turned.cos, turned.sin};
}

Position calculate(const locodata& gear, const FixedPoints& fixed, const SlideSetting& slide,
                   int crank) {
  return with_math([&] { return detail::solve(gear, fixed, slide, crank); });
}

Position calculate(const locodata& gear, const FixedPoints& fixed, double w, int crank) {
  return calculate(gear, fixed, slide_setting(w), crank);
}

double mid_gear(const locodata& r) {
  // The lever at a dead centre: die block at the slide centre, g displaced ab to the side of h.
  const double lever_rise = r.gh * r.gh - r.ab * r.ab;
  if (!(lever_rise >= 0)) detail::impossible_linkage("vibrating lever shorter than the crank");
  const double ht_of_m = r.at + (r.mh / r.gh) * std::sqrt(lever_rise);

  // Inclination of the valve rod from the horizontal in that position.
  const double rod_slope = (ht_of_m - r.aq) / r.pn;
  if (!(std::fabs(rod_slope) <= 1)) {
    detail::impossible_linkage("valve rod too short to reach the valve at mid gear");
  }
  const double alpha = cr_asin(rod_slope);

  const double w = cr_atan(cr_tan(alpha) * r.gh / (r.gh + r.mh)) * kDegreesPerRadian;
  // Only a top joint folded back onto g (mh = -gh) with a level rod leaves no angle at all.
  if (!std::isfinite(w)) detail::impossible_linkage("vibrating lever folded back on itself");
  return w;
}

}  // namespace marvane
