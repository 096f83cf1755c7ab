// marvane scale: the gear taken to another size, between full size and a model, with its valve
// events before and after at the notches of the working range, and warnings where the valve at
// full gear no longer does its work; the scaled gear may be saved to the data file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/commands/gear_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct ScaleCommand {
  GearOptions gear;
  std::string ratio;              // 1:11.3, 11.3:1 or 0.0885
  std::vector<std::string> keep;  // dimensions kept, parted by commas
  std::string over;
  std::string exhaust_lap = "0";  // a length as typed
  std::string admission = "outside";
  std::string save;  // a title; empty: nothing saved
  std::string format;
  std::string output;
};

CLI::App* add_scale_command(CLI::App* program, ScaleCommand* command);

// Prints the dimensions and the events before and after, with the warnings, and saves the
// scaled gear if asked; the exit status: kExitFailed when a notch cannot be placed before or
// after, else 0. Throws CommandError, having written nothing.
int run_scale(const ScaleCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
