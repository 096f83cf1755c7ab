// Gears and helpers that the tests and the benchmarks share.
#pragma once

#include "gear/locodata.h"
#include "platform/frontend.h"
#include "screens/program_state.h"

namespace marvane::fixtures {

// The demonstration gear with a straight slide (rs 10000), as the editor leaves one.
locodata straight_demo_gear();

// Resets the program's state and makes the demonstration gear the current record.
void use_demo_gear();

// A fresh graphics device with the screen started, talking to the front end given.
void start_graphics(FrontEnd* front);

// The analysis screen of the demonstration gear: graphics started, blue on light grey, the
// screen cleared, the gear's mid-gear angle worked out.
void start_demo_analysis(FrontEnd* front);

// The demonstration gear with a straight slide (rs 10000), as the editor leaves one.
void use_straight_demo_gear();

}  // namespace marvane::fixtures
