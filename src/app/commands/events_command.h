// marvane events: the valve events of a gear notch by notch, as a table, CSV or JSON.
#pragma once

#include <ostream>
#include <string>

#include "app/commands/engine_options.h"
#include "app/commands/gear_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct EventsCommand {
  GearOptions gear;
  AngleOptions angles;
  std::string exhaust_lap = "0";  // a length as typed
  std::string admission = "outside";
  std::string format;
  std::string output;    // empty: standard output
  EngineOptions engine;  // when given, the engine's figures join every row
};

// Adds the subcommand and its options to the program's command line.
CLI::App* add_events_command(CLI::App* program, EventsCommand* command);

// Prints the table; the exit status: kExitFailed when a row failed, else 0. Throws CommandError.
int run_events(const EventsCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
