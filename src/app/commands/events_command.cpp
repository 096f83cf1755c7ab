// marvane events: the valve events of a gear notch by notch.
#include "app/commands/events_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "app/commands/command_error.h"
#include "app/commands/engine_figures.h"
#include "app/commands/events_output.h"
#include "app/commands/notch_table.h"
#include "app/commands/output_file.h"
#include "app/commands/valve_options.h"

namespace marvane {

namespace {

constexpr const char* kDefaultAngles = "-25:25:2.5";

}  // namespace

CLI::App* add_events_command(CLI::App* program, EventsCommand* command) {
  CLI::App* events = program->add_subcommand(
      "events",
      "The valve events of the gear notch by notch: one row per slide angle with the oval "
      "diagram's row (lead, port opening and cut-off front and back, largest die displacement) "
      "and valve travel, cut-off imbalance, release and compression (percent of stroke), "
      "admission (crank degrees before dead centre), opening and over-travel, die slip. \"never\" "
      "where an event does not happen. With engine data (--engine FILE or the engine options), "
      "the mean effective pressure of each end, tractive effort, power and steam per stroke "
      "join every row. Exit status 1 when a row failed (the gear cannot be placed there, or the "
      "engine has no diagram), 2 for a bad command line.");
  add_gear_options(events, &command->gear);
  add_angle_options(events, &command->angles, kDefaultAngles);
  add_valve_options(events, &command->exhaust_lap, &command->admission);
  add_output_options(events, &command->format, {"table", "csv", "json"}, &command->output);
  add_engine_options(events, &command->engine, true);
  return events;
}

int run_events(const EventsCommand& command, std::ostream& out, std::ostream& err) {
  const std::vector<double> angles = resolve_angles(command.angles, kDefaultAngles);
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane events: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear.gear, command.exhaust_lap, command.admission);
  std::optional<engine::Engine> engine;
  if (engine_given(command.engine))
    engine = resolve_engine(command.engine, gear.gear, command.engine.gear_unit);
  const std::vector<NotchRow> rows = notch_table(gear.gear, face, angles);
  std::optional<ExtraColumns> extra;
  if (engine) extra = engine_columns(*engine, rows, figure_units(command.engine));
  const ExtraColumns* columns = extra ? &*extra : nullptr;
  const std::string text = command.format == "csv"    ? events_csv(rows, columns)
                           : command.format == "json" ? events_json(gear, face, rows, columns)
                                                      : events_table(gear, face, rows, columns);
  write_result(command.output, text, out);
  // A row fails when the gear cannot be placed there, or the engine has no diagram there.
  const bool failed =
      std::any_of(rows.begin(), rows.end(), [](const NotchRow& row) { return row.failure; }) ||
      (extra && std::any_of(extra->failures.begin(), extra->failures.end(),
                            [](const std::optional<std::string>& why) { return why.has_value(); }));
  return failed ? kExitFailed : 0;
}

}  // namespace marvane
