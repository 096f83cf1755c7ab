// marvane indicator: the ideal indicator diagram of both ends of the cylinder at one notch, its
// figures as a table, CSV or JSON, and the p-V diagram drawn as SVG, PDF or PNG.
#pragma once

#include <ostream>
#include <string>

#include "app/commands/engine_options.h"
#include "app/commands/gear_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct IndicatorCommand {
  GearOptions gear;
  double w = 0;                   // the slide angle
  std::string exhaust_lap = "0";  // a length as typed
  std::string admission = "outside";
  EngineOptions engine;
  std::string format;
  std::string output;  // the diagram's file; empty: no diagram
};

CLI::App* add_indicator_command(CLI::App* program, IndicatorCommand* command);

// Prints the figures and draws the diagram; the exit status: kExitFailed when the gear cannot be
// placed at the notch or the diagram cannot be drawn, else 0. Throws CommandError.
int run_indicator(const IndicatorCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
