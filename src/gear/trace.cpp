// The revolution at one slide angle degree by degree.
#include "gear/trace.h"

#include "gear/solver.h"
#include "gear/sweep.h"

namespace marvane {

std::vector<TraceRow> trace(const locodata& gear, const PortFace& face, double w) {
  const FixedPoints fixed = fixed_points(gear);
  const double mean = mean_valve(gear, fixed);
  const SlideSetting slide = slide_setting(w);
  const int step = crank_step(w, mid_gear(gear));
  std::vector<TraceRow> rows(kRevolution);
  for (int k = 0; k < kRevolution; k++) {
    TraceRow& row = rows[k];
    const Position position = calculate(gear, fixed, slide, k * step);
    row.crank = k * step;
    row.joints = position.joints;
    row.piston = position.joints.c.x;
    // Without a stroke the piston stands at its front dead centre.
    row.piston_pct = gear.ab != 0 ? (gear.ab + row.piston) / gear.ab / 2 * 100 : 0;
    row.valve_travel = position.joints.p.x - mean;
    row.openings = port_openings(face, row.valve_travel);
  }
  return rows;
}

}  // namespace marvane
