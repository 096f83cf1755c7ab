// The revolution at one slide angle degree by degree.
#include "gear/trace.h"

#include "gear/notch.h"
#include "gear/solve.h"
#include "gear/solver.h"
#include "gear/sweep.h"

namespace marvane {

std::vector<TraceRow> trace(const locodata& gear, const PortFace& face, double w) {
  const FixedPoints fixed = fixed_points(gear);
  const double mean = mean_valve(gear, fixed);
  const int step = running_step(running_rule(gear, face), w);
  std::vector<TraceRow> rows(kRevolution);
  detail::each_position(gear, fixed, w, step, [&](int k, const Position& position) {
    TraceRow& row = rows[k];
    row.crank = k * step;
    row.joints = position.joints;
    row.piston = position.joints.c.x;
    // Without a stroke the piston stands at its front dead centre.
    row.piston_pct = gear.ab != 0 ? (gear.ab + row.piston) / gear.ab / 2 * 100 : 0;
    row.valve_travel = position.joints.p.x - mean;
    row.openings = port_openings(face, row.valve_travel);
  });
  return rows;
}

}  // namespace marvane
