// The options of the valve itself, which the gear record does not hold: the exhaust lap and
// where steam is admitted.
#pragma once

#include <string>

#include "gear/locodata.h"
#include "gear/valve_events.h"

namespace CLI {
class App;
}

namespace marvane {

// Adds --exhaust-lap E and --admission outside|inside.
void add_valve_options(CLI::App* command, double* exhaust_lap, std::string* admission);

// The port face of the gear with the valve's options. Throws CommandError(kExitUsage) for an
// exhaust lap that is no finite number.
PortFace resolve_face(const locodata& gear, double exhaust_lap, const std::string& admission);

}  // namespace marvane
