// The oval diagrams: the valve's travel over the piston's for one revolution at each slide angle,
// over the lap and port lines, at true size in the gear's units, with the row of valve events of
// each angle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/sheet.h"
#include "gear/locodata.h"
#include "gear/valve_events.h"

namespace marvane::drawing {

// The screen's row of valve events in columns: front lead, port and cut, back lead, port and
// cut, largest die displacement; "never" for a port that does not close.
std::string event_columns(const ValveEvents& events, double maxdie);
// The heading over those columns.
std::string event_heading();

struct OvalSheet {
  Sheet sheet;
  int failed = 0;  // slide angles at which the gear cannot turn a revolution
};

struct OvalBand;

// The ovals of the slide angles on one grid, at `scale` or the largest standard scale that fits
// on A4. An angle at which the gear cannot be placed gets no oval; its legend row says why.
// With a band, the ovals of gears made to tolerance stand faintly behind each angle's oval.
OvalSheet oval_sheet(const locodata& gear, const std::vector<double>& angles, LengthUnit unit,
                     const std::optional<Scale>& scale, const OvalBand* band = nullptr);

}  // namespace marvane::drawing
