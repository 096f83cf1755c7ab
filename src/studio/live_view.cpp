// The live view of the studio, worked out afresh for every input.
#include "studio/live_view.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "drawing/gear_drawing.h"
#include "gear/gear_check.h"
#include "gear/gear_error.h"
#include "gear/record_format.h"
#include "gear/solver.h"
#include "gear/sweep.h"

namespace marvane {

namespace {

constexpr double kFarthestDeg = 80;  // no reverser of this gear goes further
constexpr double kScanStepDeg = 1;
constexpr double kRangeStepDeg = 0.1;

std::vector<OvalPoint> oval_of(const Sweep& s) {
  std::vector<OvalPoint> oval(kRevolution);
  for (int k = 0; k < kRevolution; k++) oval[k] = {s.posn_c[k], s.valtrav[k]};
  return oval;
}

// One point that is not a number condemns the whole revolution. Both `turns` and `live_view` ask
// this after a sweep that threw nothing, since such a sweep may still hold a NaN or an infinity.
bool finite(const std::vector<OvalPoint>& oval) {
  for (const OvalPoint& p : oval)
    if (!std::isfinite(p.piston) || !std::isfinite(p.valve)) return false;
  return true;
}

// The first crank angle, turned as the sweep turns it, at which the linkage cannot be placed.
std::optional<int> failing_crank(const locodata& gear, double w, double w_mid) {
  // The fixed points do not depend on the crank, so they are worked out once for the whole
  // revolution.
  const FixedPoints fixed = fixed_points(gear);
  const int step = crank_step(w, w_mid);
  for (int k = 0; k < kRevolution; k++) {
    try {
      with_math([&] { return calculate(gear, fixed, w, k * step); });
    } catch (const GearError&) {
      // The angle keeps the sign of `step`: with a step of -1, a failure at k = 90 is given as
      // -90.
      return k * step;
    }
  }
  return std::nullopt;
}

bool turns(const locodata& gear, double w) {
  try {
    const Sweep s = sweep(gear, w);
    return finite(oval_of(s));
  } catch (const GearError&) {
    return false;
  }
}

// The last angle from `from` towards `to` before the first at which the gear no longer turns,
// `from` turning: degree by degree, since a gear may turn again beyond a notch where it cannot,
// then halving the last degree.
double farthest(const locodata& gear, double from, double to) {
  // The sign alone sets the direction. When `from` equals `to` the loop below makes no pass and
  // `from` is returned.
  const double step = to > from ? kScanStepDeg : -kScanStepDeg;
  double good = from;
  while (std::fabs(to - good) > 0) {
    // The last step lands on `to` itself, so the difference becomes exactly 0 and the loop ends:
    // from 2.5 towards 80 it tries 3.5, 4.5 and so on to 79.5, then 80.
    const double next = std::fabs(to - good) < kScanStepDeg ? to : good + step;
    if (!turns(gear, next)) {
      double bad = next;
      // `good` always turns and `bad` never does. With 40 good, 41 bad and a true limit of 40.3,
      // the middles 40.5, 40.25, 40.375 and 40.3125 leave 40.25 good and 40.3125 bad, 0.0625
      // apart. Returning `good` keeps the answer on the side that was tried and turns.
      while (std::fabs(bad - good) > kRangeStepDeg) {
        const double middle = (good + bad) / 2;
        (turns(gear, middle) ? good : bad) = middle;
      }
      return good;
    }
    good = next;
  }
  return good;
}

bool finite(const std::optional<double>& value) {
  // An empty value passes: an event that does not happen is no fault of the row.
  return !value || std::isfinite(*value);
}

// A row whose figures are not all numbers says so instead: nothing that is not a number is shown.
NotchRow with_numbers(NotchRow row) {
  // An earlier failure keeps its own reason.
  if (row.failure) return row;
  const FullValveEvents& e = row.events;
  // The plain doubles are wrapped so that the list has one element type; the figures that may be
  // absent go in as they are.
  for (const std::optional<double>& v : {std::optional(e.row.front_lead),
                                         std::optional(e.row.front_port),
                                         e.row.front_cut,
                                         std::optional(e.row.back_lead),
                                         std::optional(e.row.back_port),
                                         e.row.back_cut,
                                         std::optional(e.valve_travel),
                                         row.cut_imbalance,
                                         std::optional(row.maxdie),
                                         std::optional(row.die_slip),
                                         e.front.admission,
                                         e.front.release,
                                         e.front.compression,
                                         std::optional(e.front.opening),
                                         std::optional(e.front.over_travel),
                                         e.back.admission,
                                         e.back.release,
                                         e.back.compression,
                                         std::optional(e.back.opening),
                                         std::optional(e.back.over_travel)}) {
    if (!finite(v)) {
      row.failure = "the valve events are not numbers";
      return row;
    }
  }
  return row;
}

}  // namespace

LiveView live_view(const LiveRequest& request) {
  LiveView view;
  const locodata& gear = request.gear;
  const GearCheck check = check_gear(gear, Placing::Left);
  // Only a fault in the values ends the view here; whether the linkage can be placed shows in the
  // steps that follow.
  if (const GearReason* fault = check.value_fault()) {
    view.failure = PlaceFailure{fault->text, std::nullopt};
    return view;
  }
  try {
    // Needed before the sweep, because `failing_crank` takes the direction of turning from it.
    view.w_mid = with_math([&] { return mid_gear(gear); });
  } catch (const GearError& error) {
    view.failure = PlaceFailure{error.what(), std::nullopt};
    return view;
  }

  try {
    const Sweep s = sweep(gear, request.w);
    view.oval = oval_of(s);
    if (!finite(view.oval)) {
      view.failure = PlaceFailure{"the valve's travel is not a number", std::nullopt};
      return view;
    }
    // A radius of 0 or less takes the default: ab = 10 gives 0.5.
    const double radius = request.joint_radius > 0 ? request.joint_radius : gear.ab / 20;
    view.mechanism = drawing::mechanism(gear, request.w, request.crank, radius);
    view.joints = with_math([&] {
                    return calculate(gear, fixed_points(gear), request.w, request.crank);
                  }).joints;
  } catch (const GearError& error) {
    view.failure = PlaceFailure{error.what(), failing_crank(gear, request.w, view.w_mid)};
    // The scan may place every angle although a call above threw; the crank asked for is then
    // named instead.
    if (!view.failure->crank) view.failure->crank = request.crank;
    return view;
  }

  if (request.ghost_w) {
    try {
      view.ghost_oval = oval_of(sweep(gear, *request.ghost_w));
      if (!finite(view.ghost_oval)) view.ghost_oval.clear();
    } catch (const GearError&) {
      // A ghost that fails is simply left out, without touching `view.failure`, so the current
      // notch is still shown.
      view.ghost_oval.clear();
    }
  }

  const PortFace face = port_face(gear, request.exhaust_lap, request.admission);
  view.row = with_numbers(notch_row(gear, face, request.w));
  if (!request.whole) return view;
  // Failed notches keep their row, so the table stays in step with `request.angles`.
  for (double w : request.angles) view.table.push_back(with_numbers(notch_row(gear, face, w)));

  // The merit is read over the working range, not over `request.angles`, so a failure here leaves
  // the rest of the view valid.
  const MeritSummary merit = summarise(read_gear(gear, notches(working_range())));
  if (!merit.placed) {
    char at[32];
    std::snprintf(at, sizeof at, "%g", merit.failed_w);
    view.merit_failure = std::string("at slide angle ") + at + ": " + merit.why;
  } else {
    for (const ShownFigure& f : shown_figures())
      view.merit.push_back({f.name, f.heading, f.decimals, merit.*f.value});
  }
  // Reads the table, so it has to come after the rows are filled in.
  view.checks = drawing::design_checks(gear, view.table, drawing::Thresholds{});
  return view;
}

std::optional<ReverserRange> reverser_range(const locodata& gear) {
  const GearCheck check = check_gear(gear, Placing::Left);
  if (check.value_fault()) return std::nullopt;
  double w_mid = 0;
  try {
    w_mid = with_math([&] { return mid_gear(gear); });
  } catch (const GearError&) {
    return std::nullopt;
  }
  // `farthest` relies on its starting angle turning; this establishes it for both searches.
  if (!turns(gear, w_mid)) return std::nullopt;
  return ReverserRange{farthest(gear, w_mid, -kFarthestDeg), farthest(gear, w_mid, kFarthestDeg)};
}

}  // namespace marvane
