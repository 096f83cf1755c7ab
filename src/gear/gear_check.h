// Whether a gear can be analysed: the one check of a gear's values and its placing at mid gear,
// for every way a gear comes in (the start-up, the editor, the commands, an upload, the search).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gear/locodata.h"

namespace marvane {

// What is wrong with a gear, by kind. The first two are values the analysis cannot take at all;
// a gear that cannot be placed has sound values; a dimension left at 0 that the editor's design
// aids work out is unfinished, not wrong: the editor takes it, the commands want it finished.
enum class GearFault {
  OutOfRange,   // a value no entry field could hold: "pn 1e+155 is out of range"
  Zero,         // a 0 the gear divides by: "cb must not be 0"
  LeftAtZero,   // a 0 the design aids work out: "lap is 0"
  Unplaceable,  // the linkage cannot be placed at mid gear: "anchor link too short"
};

struct GearReason {
  GearFault fault;
  std::string_view field;  // the dimension it names; empty for a gear that cannot be placed
  std::string text;        // the reason as the editor shows it, with no request for a key
};

struct GearCheck {
  // In the order of the record's dimensions, then the placing. The gear is placed only when its
  // values are sound.
  std::vector<GearReason> reasons;
  std::optional<double> w_mid;  // the mid-gear slide angle, degrees, when it could be found

  // Nothing wrong and nothing unfinished: what the commands analyse.
  bool sound() const { return reasons.empty(); }
  // The first value the analysis cannot take (out of range, or a 0 it divides by), if any.
  const GearReason* value_fault() const&;
  const GearReason* value_fault() const&& = delete;  // it points into the check: keep the check
  // The first reason the analysis cannot go on, the values' or the placing's; an unfinished
  // dimension does not stop it. The editor shows this one above its table.
  const GearReason* refusal() const&;
  const GearReason* refusal() const&& = delete;
};

// Whether the check goes on to place the gear. The search places every gear it judges at every
// notch itself, thousands of gears a second: finding mid gear for each first would cost it a
// third of its time.
enum class Placing { Checked, Left };

// Checks every dimension against what an entry field of the editor can hold and against the
// zeros the gear divides by or leaves to the design aids; then, when the values are sound, finds
// the mid-gear slide angle and places the gear at both dead centres with the slide upright, as
// the analysis begins (unless the placing is Left to the caller). Values in, a classified result
// out: nothing is thrown.
GearCheck check_gear(const locodata& gear, Placing placing = Placing::Checked);

}  // namespace marvane
