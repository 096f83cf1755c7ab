// The row of valve events that goes under the oval diagram for each slide angle.
#pragma once

#include <string>

#include "gear/valve_events.h"

namespace marvane {

// Shown in a cut-off column, right-aligned in its 9 characters, when the port stays open to the
// end of the revolution: steam would follow the piston for the whole stroke and beyond.
inline constexpr const char* kNeverCut = "    never";

// The seven columns of the table, each 9 characters wide: front lead, port and cut, back lead,
// port and cut, then the largest die displacement ("%9.3f", cut-offs "%9.1f").
std::string valve_event_fields(const ValveEvents& events, double maxdie);

// Works out the valve events of a sweep (361 piston positions and valve travels; os is half the
// stroke) and writes them at (50, 320 + 15 * run) in the current colour, leaving the first
// column to the slide angle typed there.
void summary(const double* pistrav, const double* valtrav, double maxdie, double os, double lap,
             int run);
// Writes the row of events already worked out.
void summary(const ValveEvents& events, double maxdie, int run);

}  // namespace marvane
