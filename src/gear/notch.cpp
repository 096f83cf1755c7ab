// One notch of the reverser, swept and read off.
#include "gear/notch.h"

#include "gear/gear_error.h"
#include "gear/sweep.h"

namespace marvane {

NotchRow notch_row(const locodata& gear, const PortFace& face, double w) {
  NotchRow row;
  row.w = w;
  try {
    const Sweep s = sweep(gear, w);
    row.events = full_valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab, face);
    const ValveEvents& cuts = row.events.row;
    if (cuts.front_cut && cuts.back_cut) row.cut_imbalance = *cuts.front_cut - *cuts.back_cut;
    row.maxdie = s.maxdie;
    row.die_slip = s.die_high - s.die_low;
  } catch (const GearError& error) {
    row.failure = error.what();
  }
  return row;
}

}  // namespace marvane
