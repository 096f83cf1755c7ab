// One notch of the reverser: the full valve events of the revolution at one slide angle, or the
// reason the gear cannot turn a revolution there.
#pragma once

#include <optional>
#include <string>

#include "gear/locodata.h"
#include "gear/valve_events.h"

namespace marvane {

struct NotchRow {
  double w = 0;                        // slide angle, degrees
  std::optional<std::string> failure;  // why the linkage cannot be placed at this angle
  FullValveEvents events;
  std::optional<double> cut_imbalance;  // front cut-off minus back, points of the stroke
  double maxdie = 0;                    // largest die displacement from the slide centre
  double die_slip = 0;                  // range of the die block's travel along the slide
};

// The row of slide angle w. A linkage that cannot be placed on the way round gives the row its
// reason; nothing is thrown.
NotchRow notch_row(const locodata& gear, const PortFace& face, double w);

}  // namespace marvane
