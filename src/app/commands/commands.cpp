// The program's commands: one command line parser for all of them, and the one place where a
// command's failure becomes its message and exit status.
#include "app/commands/commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "app/commands/command_error.h"
#include "app/commands/draw_command.h"
#include "app/commands/events_command.h"
#include "app/commands/optimise_command.h"
#include "app/commands/report_command.h"
#include "app/commands/study_command.h"
#include "app/commands/tolerance_command.h"
#include "app/commands/trace_command.h"

namespace marvane {

namespace {

constexpr const char* kCommands[] = {"events", "trace",    "draw",     "report",
                                     "study",  "optimise", "tolerance"};

// Each line of the message under the command's name.
void tell(std::ostream& err, const std::string& command, const std::string& message) {
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);)
    err << "marvane " << command << ": " << line << "\n";
}

}  // namespace

bool is_command(const std::string& word) {
  return std::find(std::begin(kCommands), std::end(kCommands), word) != std::end(kCommands);
}

const char* commands_usage() {
  return "commands (each with --help):\n"
         "  marvane events   valve events notch by notch: table, csv or json\n"
         "  marvane trace    one revolution degree by degree: csv or json\n"
         "  marvane draw     drawings: ovals, gear or events as SVG, PDF, PNG or DXF\n"
         "  marvane report   the design report of the gear as a PDF\n"
         "  marvane study    figures of merit over a grid of one or two fields\n"
         "  marvane optimise a search for better dimensions under constraints\n"
         "  marvane tolerance which dimensions to hold tight, how far the events spread\n";
}

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App program("Marvane valve gear: the analysis as data, with no screen.", "marvane");
  program.require_subcommand(1, 1);
  EventsCommand events;
  TraceCommand trace;
  DrawCommand draw;
  ReportCommand report;
  StudyCommand study;
  OptimiseCommand optimise;
  ToleranceCommand tolerance;
  CLI::App* events_command = add_events_command(&program, &events);
  CLI::App* trace_command = add_trace_command(&program, &trace);
  CLI::App* draw_command = add_draw_command(&program, &draw);
  CLI::App* report_command = add_report_command(&program, &report);
  CLI::App* study_command = add_study_command(&program, &study);
  CLI::App* optimise_command = add_optimise_command(&program, &optimise);
  add_tolerance_command(&program, &tolerance);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // as the parser takes them
  try {
    program.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return program.exit(error, out, err) == 0 ? 0 : kExitUsage;
  }
  const std::string name = program.get_subcommands().front()->get_name();
  try {
    if (events_command->parsed()) return run_events(events, out, err);
    if (trace_command->parsed()) return run_trace(trace, out, err);
    if (draw_command->parsed()) return run_draw(draw, out, err);
    if (report_command->parsed()) return run_report(report, out, err);
    if (study_command->parsed()) return run_study(study, out, err);
    if (optimise_command->parsed()) return run_optimise(optimise, out, err);
    return run_tolerance(tolerance, out, err);
  } catch (const CommandError& error) {
    tell(err, name, error.what());
    return error.status;
  }
}

}  // namespace marvane
