// The checks of a design and their verdicts: the lever's swing, the balance of the cut-offs, the
// leads and the valve's over-travel, held to limits a designer sets. Pure values, no drawing: the
// report prints them and the studio shows them as the gear changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gear/locodata.h"
#include "gear/notch.h"

namespace marvane::drawing {

// What the checks hold the design to. Lengths are in the gear's units.
struct Thresholds {
  double max_swing_deg = 25;     // the vibrating lever's swing either side at dead centre
  double max_cut_imbalance = 5;  // front cut-off against back, points of the stroke
  double lead_min = 0;
  std::optional<double> lead_max;         // default: a quarter of the port width
  std::optional<double> max_over_travel;  // default: half the port width
};

struct Check {
  std::string name, measured, limit;
  bool pass = false;
};
// The checks of the design over the notches given.
std::vector<Check> design_checks(const locodata& gear, const std::vector<NotchRow>& rows,
                                 const Thresholds& limits);

}  // namespace marvane::drawing
