// marvane report: the design report of a gear, a few pages of PDF.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/commands/drawing_options.h"
#include "app/commands/gear_options.h"
#include "app/commands/tolerance_drawing.h"
#include "drawing/report.h"

namespace CLI {
class App;
}

namespace marvane {

struct ReportCommand {
  GearOptions gear;
  DrawingOptions drawing;
  AngleOptions angles;
  double exhaust_lap = 0;
  std::string admission = "outside";
  int crank = 0;  // of the gear drawing
  drawing::Thresholds limits;
  std::optional<double> lead_max, max_over_travel;
  ToleranceDrawingOptions tolerance;  // a page of tolerance and wear when given
};

// Adds the subcommand and its options to the program's command line.
CLI::App* add_report_command(CLI::App* program, ReportCommand* command);

// Writes the report; the exit status: kExitFailed when a notch failed (the report says so), else
// 0, whatever the verdicts of the checks. Throws CommandError.
int run_report(const ReportCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
