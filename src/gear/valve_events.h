// The valve events of one revolution: lead, greatest port opening and cut-off, front and back.
#pragma once

#include <optional>

#include "gear/locodata.h"
#include "gear/sweep.h"

namespace marvane {

struct ValveEvents {
  double front_lead = 0, front_port = 0;
  std::optional<double> front_cut;  // percent of the stroke; empty when the port never closes
  double back_lead = 0, back_port = 0;
  std::optional<double> back_cut;
};

// Reads the events off the 361 piston positions and valve travels of a sweep; os is half the
// stroke. Never reads beyond entry 360.
ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap);

// The events of a sweep of the gear.
inline ValveEvents valve_events(const Sweep& s, const locodata& gear) {
  return valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab, gear.lap);
}

}  // namespace marvane
