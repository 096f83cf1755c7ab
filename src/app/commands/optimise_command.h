// marvane optimise: a search for dimensions of the gear that improve a figure of merit over the
// working range while the constraints hold; the result may be saved to the data file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/commands/gear_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct OptimiseCommand {
  GearOptions gear;
  std::vector<std::string> vary;  // FIELD or FIELD=LO:HI
  std::string over;
  std::string objective = "imbalance";
  std::vector<std::string> keep;
  std::string save;  // a title; empty: nothing saved
  unsigned seed = 1;
  int evaluations = 20000;
  std::string format;
  std::string output;
};

CLI::App* add_optimise_command(CLI::App* program, OptimiseCommand* command);

// Prints the report and saves the result if asked; the exit status: kExitFailed when no gear
// keeps the constraints, else 0. Throws CommandError, having written nothing.
int run_optimise(const OptimiseCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
