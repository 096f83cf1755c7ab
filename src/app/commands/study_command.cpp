// marvane study: the figures of merit over a grid of values.
#include "app/commands/study_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>

#include "app/commands/command_error.h"
#include "app/commands/help_style.h"
#include "app/commands/output_file.h"
#include "app/commands/search_options.h"
#include "app/commands/search_output.h"

namespace marvane {

// Registers the study subcommand and runs it: the typed options become axes, slide angles and a
// gear, the figures are read for the whole grid, and the result is written as a table, CSV or
// JSON. The options are bound to the fields of the StudyCommand handed in, so that object must
// outlive the parsing, and run_study reads the same fields afterwards. Both size limits are
// checked before the gear is resolved and the grid computed, so an oversized request ends in a
// usage error.
CLI::App* add_study_command(CLI::App* program, StudyCommand* command) {
  CLI::App* study = program->add_subcommand(
      "study",
      "The figures of merit of the gear over a grid of values of one or two fields, a row for "
      "each: worst cut-off imbalance (points of stroke), spread of lead, worst die displacement, "
      "valve travel and cut-off at full gear, least and greatest lead, swing of the lever; at "
      "most " +
          std::to_string(std::int64_t(kMostNotchReadings)) +
          " notch readings (rows times slide angles). Exit status 1 when a row cannot be placed "
          "at every slide angle, 2 for a bad command line.");
  add_design_options(study, &command->gear, &command->vary, "FIELD=FROM:TO:STEP",
                     "a field and the values it takes, FROM to TO in steps of STEP; once or twice",
                     &command->over);
  add_output_options(study, &command->format, {"table", "csv", "json"}, &command->output);
  set_example(study, "marvane study --vary lap=0.40:0.46:0.02 --vary pn=19:21:1");
  return study;
}

int run_study(const StudyCommand& command, std::ostream& out, std::ostream& err) {
  const std::vector<Axis> axes = resolve_axes(command.vary, resolve_units(command.gear.units));
  // The rows are the product of the axes' lengths: axes of 4 and 3 values make 12 rows.
  std::size_t count = 1;
  for (const Axis& axis : axes) count *= axis.values.size();
  if (count > kMostSteps)
    throw CommandError(kExitUsage, "--vary: the grid holds " + std::to_string(count) +
                                       " rows, more than " + std::to_string(kMostSteps));
  const Range over{command.over, resolve_over(command.over)};
  // The product is taken in double so that it cannot wrap round as an integer would; 12 rows at 21
  // slide angles are 252 readings.
  if (double(count) * double(over.notches.w.size()) > kMostNotchReadings)
    throw CommandError(kExitUsage, std::to_string(count) + " rows at " +
                                       std::to_string(over.notches.w.size()) +
                                       " slide angles each are more than the " +
                                       std::to_string(std::int64_t(kMostNotchReadings)) +
                                       " notch readings a study may make: fewer rows or angles");
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane study: " << *gear.note << "\n";
  const std::vector<StudyRow> rows = study(gear.gear, axes, over.notches);
  const std::string text = command.format == "csv"    ? study_csv(axes, rows, gear.lengths)
                           : command.format == "json" ? study_json(gear, over, axes, rows)
                                                      : study_table(gear, over, axes, rows);
  write_result(command.output, text, out);
  // The status is settled only after the result is written, so a grid with a row that cannot be
  // placed is still printed whole.
  const bool failed = std::any_of(rows.begin(), rows.end(),
                                  [](const StudyRow& row) { return !row.figures.placed; });
  return failed ? kExitFailed : 0;
}

}  // namespace marvane
