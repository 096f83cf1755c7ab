// marvane events: the valve events of a gear notch by notch.
#include "app/commands/events_command.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"
#include "app/commands/events_output.h"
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
      "where an event does not happen. Exit status 1 when a row failed, 2 for a bad command "
      "line.");
  add_gear_options(events, &command->gear);
  add_angle_options(events, &command->angles, kDefaultAngles);
  add_valve_options(events, &command->exhaust_lap, &command->admission);
  add_output_options(events, &command->format, {"table", "csv", "json"}, &command->output);
  return events;
}

int run_events(const EventsCommand& command, std::ostream& out, std::ostream& err) {
  const std::vector<double> angles = resolve_angles(command.angles, kDefaultAngles);
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane events: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear.gear, command.exhaust_lap, command.admission);
  // Rows written as they are done, so that a long table takes no more memory than a short one.
  ResultWriter result(command.output, out);
  const bool failed = write_events(gear, face, angles, command.format,
                                   [&](std::string_view text) { result.write(text); });
  result.finish();
  return failed ? kExitFailed : 0;
}

}  // namespace marvane
