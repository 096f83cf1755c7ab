// marvane zeuner: the equivalent eccentric of the gear at one notch, the events its harmonic
// motion gives beside the gear's own, and the Zeuner diagram with the locus of the eccentric's
// centre over the notches.
#pragma once

#include <ostream>
#include <string>

#include "app/commands/gear_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct ZeunerCommand {
  GearOptions gear;
  double w = 0;
  std::string locus;  // FROM:TO:STEP, the notches of the locus; empty: the default range
  std::string exhaust_lap = "0";  // a length as typed
  std::string admission = "outside";
  std::string format;
  std::string output;  // the diagram's file; empty: no diagram
};

CLI::App* add_zeuner_command(CLI::App* program, ZeunerCommand* command);

// Prints the figures and draws the diagram; the exit status: kExitFailed when the gear cannot be
// placed at the notch, else 0. Throws CommandError.
int run_zeuner(const ZeunerCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
