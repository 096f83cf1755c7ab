// marvane study: the figures of merit of a gear over a grid of values of one or two fields.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/commands/gear_options.h"

namespace CLI {
class App;
}

namespace marvane {

struct StudyCommand {
  GearOptions gear;
  std::vector<std::string> vary;  // FIELD=FROM:TO:STEP
  std::string over;
  std::string format;
  std::string output;
};

CLI::App* add_study_command(CLI::App* program, StudyCommand* command);

// Prints the grid; the exit status: kExitFailed when a row failed, else 0. Throws CommandError.
int run_study(const StudyCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
