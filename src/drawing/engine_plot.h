// The engine's figures over the reverser's range, as panels beside the plots of the valve events:
// mean effective pressure of each end, tractive effort, power, steam per stroke.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/plot.h"

namespace marvane::drawing {

using Values = std::vector<std::optional<double>>;  // one for each notch; none where it fails

struct EngineCurves {
  std::string pressure_unit, force_unit, power_unit, mass_unit;
  Values front_mep, back_mep, tractive_effort, power, front_steam, back_steam;
  bool with_tractive_effort = false, with_power = false;
};

// The panels, to be drawn over the same slide angles as the events.
std::vector<Panel> engine_panels(const EngineCurves& curves);

}  // namespace marvane::drawing
