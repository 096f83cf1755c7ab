// marvane trace: the revolution at one slide angle degree by degree, as CSV or JSON.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/commands/gear_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct TraceCommand {
  GearOptions gear;
  double w = 0;
  std::string exhaust_lap = "0";  // a length as typed
  std::string admission = "outside";
  std::string format;
  std::string output;  // empty: standard output
};

CLI::App* add_trace_command(CLI::App* program, TraceCommand* command);

// Prints the trace; 0, or throws CommandError (kExitFailed where the linkage cannot be placed).
int run_trace(const TraceCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
