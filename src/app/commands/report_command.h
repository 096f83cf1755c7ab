// marvane report: the design report of a gear, a few pages of PDF.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/commands/drawing_options.h"
#include "app/commands/engine_options.h"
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
  std::string exhaust_lap = "0";  // a length as typed
  std::string admission = "outside";
  int crank = 0;  // of the gear drawing
  drawing::Thresholds limits;
  std::string lead_min = "0";  // lengths as typed
  std::optional<std::string> lead_max, max_over_travel;
  ToleranceDrawingOptions tolerance;  // a page of tolerance and wear when given
  EngineOptions engine;               // with engine data, the report's pages of the engine
};

// Adds the subcommand and its options to the program's command line.
CLI::App* add_report_command(CLI::App* program, ReportCommand* command);

// Writes the report; the exit status: kExitFailed when a notch failed (the report says so), else
// 0, whatever the verdicts of the checks. Throws CommandError.
int run_report(const ReportCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
