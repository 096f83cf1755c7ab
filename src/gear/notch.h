// One notch of the reverser: the full valve events of the revolution at one slide angle, turned
// the way the gear runs there, or the reason the gear cannot turn a revolution there. Worked out
// once and handed on to the table, the drawings, the report and the search.
#pragma once

#include <optional>
#include <string>

#include "gear/locodata.h"
#include "gear/sweep.h"
#include "gear/sweep_batch.h"
#include "gear/valve_events.h"

namespace marvane {

struct NotchRow {
  double w = 0;                        // slide angle, degrees
  int step = 1;                        // the way the crank turned: +1 forward, -1 backward
  std::optional<std::string> failure;  // why the linkage cannot be placed at this angle
  FullValveEvents events;
  std::optional<double> cut_imbalance;  // front cut-off minus back, points of the stroke
  double maxdie = 0;                    // largest die displacement from the slide centre
  double die_slip = 0;                  // the die block's run along the slide (its arc when curved)
};

// The way the gear runs over its reverser: the way in which the valve's opening to steam leads
// the piston for the face's admission. A gear built for its admission runs backward below mid
// gear (the screens' rule); one whose lever turns the valve's motion round against its
// admission (a top joint between g and h under outside admission, or beyond h under inside
// admission) runs forward there. Told by the gear a few degrees off mid gear, where the way it
// leads is plain, so that every notch of a range turns by one rule.
struct RunningRule {
  double w_mid = 0;     // mid gear, degrees
  int orientation = 1;  // +1: backward below mid gear; -1: forward below it
};
// Throws GearError when mid gear cannot be found; w_mid, when known, is not worked out again.
RunningRule running_rule(const locodata& gear, const PortFace& face);
RunningRule running_rule(const locodata& gear, const PortFace& face, double w_mid);
// The same, the gear swept in lanes with what they worked out once for all its notches.
RunningRule running_rule(const locodata& gear, const PortFace& face,
                         const detail::GearInLanes& shared);

// The step of the crank at slide angle w under the rule: +1 forward, -1 backward.
int running_step(const RunningRule& rule, double w);

// The row of slide angle w, the crank turned by the rule and the revolution worked out along
// `path`. A linkage that cannot be placed on the way round gives the row its reason; nothing is
// thrown. Without a rule, the gear's own is worked out first.
NotchRow notch_row(const locodata& gear, const PortFace& face, const RunningRule& rule, double w,
                   detail::SweepPath path = detail::fastest_path());
NotchRow notch_row(const locodata& gear, const PortFace& face, double w,
                   detail::SweepPath path = detail::fastest_path());

// The row read off a revolution already swept the way the gear runs at its slide angle; with
// EventsRead::steam, without release, compression and die slip (left 0).
NotchRow notch_row(const locodata& gear, const PortFace& face, const Sweep& s,
                   EventsRead read = EventsRead::all);

}  // namespace marvane
