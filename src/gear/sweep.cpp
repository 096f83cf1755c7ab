// One revolution of the crank at one slide angle.
#include "gear/sweep.h"

#include <algorithm>
#include <cmath>

#include "gear/gear_error.h"
#include "gear/solve.h"
#include "gear/solver.h"
#include "gear/sweep_batch.h"
#include "numerics/trig.h"

namespace marvane {

double mean_valve(const locodata& gear, const FixedPoints& fixed) {
  const SlideSetting upright = slide_setting(0);
  return (calculate(gear, fixed, upright, 0).joints.p.x +
          calculate(gear, fixed, upright, 180).joints.p.x) /
         2;
}

namespace detail {

Sweep sweep_one_at_a_time(const locodata& gear, double w, int step) {
  const FixedPoints fixed = fixed_points(gear);
  const double mean = mean_valve(gear, fixed);
  const SlideSetting slide = slide_setting(w);
  Sweep s;
  s.w = w;
  s.step = step;
  s.mean = mean;
  each_position(gear, fixed, w, step, [&](int k, const Position& position) {
    s.posn_c[k] = position.joints.c.x;
    s.valtrav[k] = position.joints.p.x - mean;
    if (s.maxdie < position.die) s.maxdie = position.die;
    // The slide's tangent at j is square to the line from its centre of curvature to j.
    const Point h = position.joints.h;
    const double along = (h.y - fixed.j.y) * slide.cos_w - (h.x - fixed.j.x) * slide.sin_w;
    if (k == 0 || along < s.die_low) s.die_low = along;
    if (k == 0 || along > s.die_high) s.die_high = along;
  });
  return s;
}

Sweep sweep_one_at_a_time(const locodata& gear, double w) {
  return sweep_one_at_a_time(gear, w, crank_step(w, mid_gear(gear)));
}

}  // namespace detail

// In the widest vector registers the processor has, plainly where it has none.
Sweep sweep(const locodata& gear, double w) {
  return detail::sweep_batched(gear, w, detail::fastest_path());
}

bool sweep_if_placed(const locodata& gear, double w, Sweep* s) {
  return detail::sweep_batched_if_placed(gear, w, detail::fastest_path(), s);
}

Sweep sweep(const locodata& gear, double w, int step) {
  return detail::sweep_batched(gear, w, detail::fastest_path(), step);
}

double die_slip(const Sweep& s, const locodata& gear) {
  // The die block's pin h lies on the slide's arc, so its place along the tangent at j is the
  // radius times the sine of the angle it has turned from j about the centre of curvature; the
  // arc is the radius times that angle. The sine rises with the angle, so the ends stay the ends.
  const double radius = std::fabs(gear.rs);
  if (!(radius > 0)) return s.die_high - s.die_low;
  const auto arc = [radius](double along) {
    return radius * cr_asin(std::clamp(along / radius, -1.0, 1.0));
  };
  return arc(s.die_high) - arc(s.die_low);
}

}  // namespace marvane
