// One notch of the reverser, swept the way the gear runs and read off.
#include "gear/notch.h"

#include <cmath>

#include "gear/gear_error.h"
#include "gear/solve.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "numerics/angles.h"
#include "numerics/trig.h"

namespace marvane {

namespace {

// Degrees off mid gear at which the gear is asked which way its opening leads: far enough that
// the slide's share of the valve's motion outweighs the angularity of the rods.
constexpr double kOffMidGear = 5;

// Whether the opening leads at slide angle w turned by the screens' rule; empty where the
// linkage cannot be placed there. Swept in lanes with `shared` where given.
std::optional<bool> leads_at(const locodata& gear, const PortFace& face, double w, double w_mid,
                             const detail::GearInLanes* shared) {
  const int step = crank_step(w, w_mid);
  if (shared) {
    Sweep s;
    if (!detail::sweep_batched_if_placed(gear, *shared, w, detail::fastest_path(), step, &s))
      return std::nullopt;
    return opening_leads(s.valtrav.data(), face.admission);
  }
  try {
    const Sweep s = sweep(gear, w, step);
    return opening_leads(s.valtrav.data(), face.admission);
  } catch (const GearError&) {
    return std::nullopt;
  }
}

RunningRule rule_from(const locodata& gear, const PortFace& face, double w_mid,
                      const detail::GearInLanes* shared) {
  RunningRule rule;
  rule.w_mid = w_mid;
  std::optional<bool> leads = leads_at(gear, face, rule.w_mid + kOffMidGear, rule.w_mid, shared);
  if (!leads) leads = leads_at(gear, face, rule.w_mid - kOffMidGear, rule.w_mid, shared);
  // A gear that cannot be asked either side keeps the screens' rule.
  rule.orientation = leads.value_or(true) ? 1 : -1;
  return rule;
}

// The gear at any crank angle of the notch's revolution, for reading crossings exactly.
auto between_degrees(const locodata& gear, const Sweep& s) {
  const FixedPoints fixed = fixed_points(gear);
  const double mean = s.mean, w = s.w;
  const int step = s.step;
  const SlideSetting slide = slide_setting(w);
  return [gear, fixed, mean, slide, step](double degrees) -> std::optional<TravelAndPiston> {
    const SineCosine turned = cr_sincos(step * degrees * kPi / 180);
    try {
      const Position at = with_math([&] {
        return detail::solve(gear, fixed, slide, detail::CrankTrig{turned.cos, turned.sin});
      });
      return TravelAndPiston{at.joints.p.x - mean, at.joints.c.x};
    } catch (const GearError&) {
      return std::nullopt;
    }
  };
}

}  // namespace

RunningRule running_rule(const locodata& gear, const PortFace& face) {
  return running_rule(gear, face, mid_gear(gear));
}

RunningRule running_rule(const locodata& gear, const PortFace& face, double w_mid) {
  return rule_from(gear, face, w_mid, nullptr);
}

RunningRule running_rule(const locodata& gear, const PortFace& face,
                         const detail::GearInLanes& shared) {
  return rule_from(gear, face, mid_gear(gear), &shared);
}

int running_step(const RunningRule& rule, double w) {
  return rule.orientation * crank_step(w, rule.w_mid);
}

NotchRow notch_row(const locodata& gear, const PortFace& face, const RunningRule& rule, double w,
                   detail::SweepPath path) {
  const int step = running_step(rule, w);
  try {
    return notch_row(gear, face, detail::sweep_batched(gear, w, path, step));
  } catch (const GearError& error) {
    NotchRow row;
    row.w = w;
    row.step = step;
    row.failure = error.what();
    return row;
  }
}

NotchRow notch_row(const locodata& gear, const PortFace& face, const Sweep& s, EventsRead read) {
  NotchRow row;
  row.w = s.w;
  row.step = s.step;
  row.events = full_valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab, face,
                                 between_degrees(gear, s), read);
  const ValveEvents& cuts = row.events.row;
  if (cuts.front_cut && cuts.back_cut) row.cut_imbalance = *cuts.front_cut - *cuts.back_cut;
  row.maxdie = s.maxdie;
  if (read == EventsRead::all) row.die_slip = die_slip(s, gear);
  return row;
}

NotchRow notch_row(const locodata& gear, const PortFace& face, double w, detail::SweepPath path) {
  try {
    return notch_row(gear, face, running_rule(gear, face), w, path);
  } catch (const GearError& error) {
    NotchRow row;
    row.w = w;
    row.failure = error.what();
    return row;
  }
}

}  // namespace marvane
