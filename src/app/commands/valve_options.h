// The options of the valve itself, which the gear record does not hold: the exhaust lap and
// where steam is admitted.
#pragma once

#include <string>

#include "app/commands/gear_options.h"
#include "gear/valve_events.h"

namespace CLI {
class App;
}

namespace marvane {

// Adds --exhaust-lap E and --admission outside|inside.
void add_valve_options(CLI::App* command, std::string* exhaust_lap, std::string* admission);

// The port face of the gear with the valve's options, the exhaust lap a length as typed (in the
// record's unit unless it names its own), taken to the unit the gear is shown in. Throws
// CommandError(kExitUsage) naming an exhaust lap that is no length.
PortFace resolve_face(const ChosenGear& gear, const std::string& exhaust_lap,
                      const std::string& admission);

}  // namespace marvane
