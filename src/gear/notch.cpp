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

// The gear at any crank angle of the notch's revolution, for reading crossings exactly. Most
// notches read every crossing between the whole degrees, so the gear is set up at the first
// call.
class GearBetweenDegrees {
 public:
  GearBetweenDegrees(const locodata& gear, const Sweep& s) : gear_(gear), s_(s) {}

  std::optional<TravelAndPiston> operator()(double degrees) const {
    if (!set_) {
      fixed_ = fixed_points(gear_);
      slide_ = slide_setting(s_.w);
      set_ = true;
    }
    const SineCosine turned = cr_sincos(s_.step * degrees * kPi / 180);
    try {
      const Position at = with_math([&] {
        return detail::solve(gear_, fixed_, slide_, detail::CrankTrig{turned.cos, turned.sin});
      });
      return TravelAndPiston{at.joints.p.x - s_.mean, at.joints.c.x};
    } catch (const GearError&) {
      return std::nullopt;
    }
  }

 private:
  const locodata& gear_;
  const Sweep& s_;
  mutable bool set_ = false;
  mutable FixedPoints fixed_;
  mutable SlideSetting slide_;
};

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
                                 GearBetweenDegrees(gear, s), read);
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
