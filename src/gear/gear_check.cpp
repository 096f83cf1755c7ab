// The one check of a gear: the values an entry field could hold, the zeros, the placing.
#include "gear/gear_check.h"

#include <cmath>
#include <cstdio>

#include "gear/gear_error.h"
#include "gear/joints.h"
#include "gear/record_format.h"
#include "gear/solver.h"
#include "gear/sweep.h"

namespace marvane {

namespace {

bool could_be_entered(double v) {
  if (v > 0) return v >= kSmallestPositiveEntered && v <= kGreatestEntered;
  if (v < 0) return v <= -kSmallestNegativeEntered && v >= kLeastEntered;
  return v == 0;
}

// The solver divides by cb, de, dg1 and gh, the valve diagrams by ab and the port width; a valve
// rod of no length reaches nothing.
bool divides_by(std::string_view name) {
  for (const char* divisor : {"ab", "cb", "pw", "pn", "de", "dg1", "gh"})
    if (name == divisor) return true;
  return false;
}

// The dimensions the design aids work out when entered as 0 (a straight slide's radius is set to
// 10000 by the editor); no analysis is made of a gear that still holds 0 for them.
bool worked_out(std::string_view name) {
  for (const char* aided : {"lap", "mh", "at", "cd", "fe", "fs", "rs"})
    if (name == aided) return true;
  return false;
}

std::optional<GearReason> value_reason(std::string_view name, double value) {
  const std::string named(name);
  // A value that is not a finite number is named without it: "nan" is never shown.
  if (!std::isfinite(value))
    return GearReason{GearFault::OutOfRange, name, named + " is out of range"};
  if (!could_be_entered(value)) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", value);
    return GearReason{GearFault::OutOfRange, name, named + " " + shown + " is out of range"};
  }
  if (value == 0 && divides_by(name))
    return GearReason{GearFault::Zero, name, named + " must not be 0"};
  if (value == 0 && worked_out(name))
    return GearReason{GearFault::LeftAtZero, name, named + " is 0"};
  return std::nullopt;
}

}  // namespace

const GearReason* GearCheck::value_fault() const& {
  for (const GearReason& reason : reasons)
    if (reason.fault == GearFault::OutOfRange || reason.fault == GearFault::Zero) return &reason;
  return nullptr;
}

const GearReason* GearCheck::refusal() const& {
  for (const GearReason& reason : reasons)
    if (reason.fault != GearFault::LeftAtZero) return &reason;
  return nullptr;
}

GearCheck check_gear(const locodata& gear, Placing placing) {
  GearCheck check;
  for (const Dimension& dimension : kDimensions)
    if (std::optional<GearReason> reason = value_reason(dimension.name, gear.*dimension.field))
      check.reasons.push_back(std::move(*reason));
  if (check.value_fault() || placing == Placing::Left) return check;
  try {
    check.w_mid = mid_gear(gear);
    mean_valve(gear, fixed_points(gear));
  } catch (const GearError& failure) {
    check.reasons.push_back({GearFault::Unplaceable, {}, failure.what()});
  }
  return check;
}

}  // namespace marvane
