// The revolution at one slide angle degree by degree, as the analysis turns it: the piston, the
// valve, the ports' openings and every joint.
#pragma once

#include <vector>

#include "gear/joints.h"
#include "gear/locodata.h"
#include "gear/valve_events.h"

namespace marvane {

struct TraceRow {
  int crank = 0;            // whole degrees as turned: 0 to 360 forward, 0 to -360 backward
  double piston = 0;        // x of the crosshead pin c
  double piston_pct = 0;    // piston travel from front dead centre, percent of the stroke
  double valve_travel = 0;  // valve position from the mean valve position
  PortOpenings openings;
  Joints joints;
};

// The 361 rows of the revolution at slide angle w, the crank turned the way the gear runs for
// the face's admission, as the notch table turns it. Throws GearError where the linkage cannot
// be placed.
std::vector<TraceRow> trace(const locodata& gear, const PortFace& face, double w);

}  // namespace marvane
