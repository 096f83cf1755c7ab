// marvane events: the valve events of a gear notch by notch.
#include "app/commands/events_command.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"
#include "app/commands/engine_figures.h"
#include "app/commands/events_output.h"
#include "app/commands/help_style.h"
#include "app/commands/output_file.h"
#include "app/commands/valve_options.h"

namespace marvane {

namespace {

// Passed both where the option is added and where the angles are resolved, so the two agree on the
// default.
constexpr const char* kDefaultAngles = "-25:25:2.5";

}  // namespace

// The options write into *command during the parse, so it must outlive the program's command line.
CLI::App* add_events_command(CLI::App* program, EventsCommand* command) {
  CLI::App* events = program->add_subcommand(
      "events",
      "The valve events of the gear notch by notch, the crank turned the way the gear runs: one "
      "row per slide angle (-90 to 90, both left out) with lead, port opening and cut-off front "
      "and back, largest die displacement, valve travel, cut-off imbalance, release and "
      "compression (percent of the stroke they belong to), admission (crank degrees before dead "
      "centre, negative after it), opening and over-travel, die slip along the slide. \"never\" "
      "where an event does not happen, \"early\" or \"late\" where it falls outside its stroke. "
      "With engine data (--engine FILE or the engine options), the mean effective pressure of "
      "each end, tractive effort, power and steam per stroke join every row. Exit status 1 when "
      "a row failed (the gear cannot be placed there, or the engine has no diagram), 2 for a bad "
      "command line.");
  add_gear_options(events, &command->gear);
  add_angle_options(events, &command->angles, kDefaultAngles);
  add_valve_options(events, &command->exhaust_lap, &command->admission);
  add_output_options(events, &command->format, {"table", "csv", "json"}, &command->output);
  // The gear options' own unit string is handed over, so --gear-unit sets the same value as
  // --unit.
  add_engine_options(events, &command->engine, &command->gear.units.unit);
  set_example(events, "marvane events --angles 15:25:5 --format csv");
  return events;
}

// The angles, gear, port face and engine are resolved before the writer is made, so a CommandError
// from one of them comes before any row is written.
int run_events(const EventsCommand& command, std::ostream& out, std::ostream& err) {
  const std::vector<double> angles = resolve_angles(command.angles, kDefaultAngles);
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane events: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear, command.exhaust_lap, command.admission);
  // Stays empty without engine data, and write_events then gets a null pointer and leaves the
  // engine's columns out. The engine needs the gear for its default stroke, so it is resolved
  // after it.
  std::optional<ExtraColumns> extra;
  if (engine_given(command.engine))
    extra = engine_columns(resolve_engine(command.engine, gear.gear, gear.lengths.shown),
                           figure_units(command.engine));
  // Rows written as they are done, so that a long table takes no more memory than a short one.
  ResultWriter result(command.output, out);
  const bool failed = write_events(
      gear, face, angles, command.format, [&](std::string_view text) { result.write(text); },
      extra ? &*extra : nullptr);
  // Reached with failed rows too: the table is complete, and only the exit status tells of the
  // failure.
  result.finish();
  return failed ? kExitFailed : 0;
}

}  // namespace marvane
