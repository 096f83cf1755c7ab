// marvane tolerance: which dimensions of a gear must be held tight, and how far its valve events
// spread notch by notch for the tolerances and pin play given.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/commands/gear_options.h"
#include "app/commands/tolerance_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct ToleranceCommand {
  GearOptions gear;
  AngleOptions angles;
  std::string exhaust_lap = "0";  // a length as typed
  std::string admission = "outside";
  ToleranceOptions tolerances;
  std::optional<int> samples;  // gears of the Monte Carlo; none: first order only
  std::uint64_t seed = 1;
  std::optional<int> threads;
  std::string part = "bands";  // what a CSV holds
  std::string format;
  std::string output;
};

CLI::App* add_tolerance_command(CLI::App* program, ToleranceCommand* command);

// Prints the ranked sensitivities and the bands; exit status kExitFailed when the drawing's gear
// cannot be placed at a notch. Throws CommandError.
int run_tolerance(const ToleranceCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
