// One revolution of the crank at one slide angle.
#include "gear/sweep.h"

#include "gear/gear_error.h"
#include "gear/solve.h"
#include "gear/solver.h"
#include "gear/sweep_batch.h"

namespace marvane {

double mean_valve(const locodata& gear, const FixedPoints& fixed) {
  const SlideSetting upright = slide_setting(0);
  return (calculate(gear, fixed, upright, 0).joints.p.x +
          calculate(gear, fixed, upright, 180).joints.p.x) /
         2;
}

namespace detail {

Sweep sweep_one_at_a_time(const locodata& gear, double w) {
  const FixedPoints fixed = fixed_points(gear);
  const double mean = mean_valve(gear, fixed);
  const SlideSetting slide = slide_setting(w);
  Sweep s;
  s.w = w;
  s.step = crank_step(w, mid_gear(gear));
  with_math([&] {
    for (int k = 0; k < kRevolution; k++) {
      const Position position = solve(gear, fixed, slide, k * s.step);
      s.posn_c[k] = position.joints.c.x;
      s.valtrav[k] = position.joints.p.x - mean;
      if (s.maxdie < position.die) s.maxdie = position.die;
      // The slide's tangent at j is square to the line from its centre of curvature to j.
      const Point h = position.joints.h;
      const double along = (h.y - fixed.j.y) * slide.cos_w - (h.x - fixed.j.x) * slide.sin_w;
      if (k == 0 || along < s.die_low) s.die_low = along;
      if (k == 0 || along > s.die_high) s.die_high = along;
    }
  });
  return s;
}

}  // namespace detail

// In the widest vector registers the processor has, plainly where it has none.
Sweep sweep(const locodata& gear, double w) {
  return detail::sweep_batched(gear, w, detail::fastest_path());
}

bool sweep_if_placed(const locodata& gear, double w, Sweep* s) {
  return detail::sweep_batched_if_placed(gear, w, detail::fastest_path(), s);
}

}  // namespace marvane
