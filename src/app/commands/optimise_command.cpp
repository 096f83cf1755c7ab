// marvane optimise: the design search from the command line.
#include "app/commands/optimise_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/commands/command_error.h"
#include "app/commands/gear_save.h"
#include "app/commands/help_style.h"
#include "app/commands/output_file.h"
#include "app/commands/search_options.h"
#include "app/commands/search_output.h"
#include "app/commands/search_progress.h"
#include "search/optimise.h"

namespace marvane {

// Declares the optimise subcommand and runs the design search. The options fill an
// OptimiseCommand; run_optimise turns its texts into a search setup inside a SearchReport, checks
// the setup, runs the search with a progress line, and saves the gear found if a title was given.
// The same report then feeds the table, CSV or JSON writer. Checks that can fail on the user's
// input come before the search, so that a long run is not wasted on a mistake in the command line.
CLI::App* add_optimise_command(CLI::App* program, OptimiseCommand* command) {
  CLI::App* optimise = program->add_subcommand(
      "optimise",
      "A search for dimensions of the gear that improve a figure of merit over the slide angles "
      "of --over while every constraint holds and the gear can be placed at every one: a global "
      "stage over the bounds, then local polishes, the same result for the same seed. Prints the "
      "dimensions, figures and constraints before and after. Exit status 1 when no gear within "
      "the bounds keeps the constraints, 2 for a bad command line.");
  add_design_options(optimise, &command->gear, &command->vary, "FIELD[=LO:HI]",
                     "a field to vary between LO and HI; without bounds, within 15 % of its "
                     "value; repeatable",
                     &command->over);
  optimise
      ->add_option("--objective", command->objective,
                   "the figure to improve: " + quantity_names(true) +
                       " (fullcut is made larger, the others smaller)")
      ->type_name("NAME")
      ->capture_default_str();
  // Without extra arguments each --keep takes just one bound, so the words after it are still read
  // as options; further bounds need --keep again.
  optimise
      ->add_option("--keep", command->keep,
                   "a bound every value must keep, such as 'lead>=0.02', 'lead<=0.10', "
                   "'swing<=25', 'fullcut>=75'; quantities: " +
                       quantity_names(false) + "; repeatable (default " + kDefaultKeep +
                       ", every lead at or above 0)")
      ->type_name("NAME<=VALUE|NAME>=VALUE")
      ->allow_extra_args(false);
  optimise
      ->add_option("--save", command->save,
                   "append the result under this new title to the data file: the one --file "
                   "names, else the one the gear came from, else mardata here (a title in use is "
                   "refused)")
      ->type_name("TITLE");
  optimise->add_option("--seed", command->seed, "the seed of the global stage")
      ->type_name("N")
      ->capture_default_str();
  optimise
      ->add_option("--evaluations", command->evaluations,
                   "how many gears the search may judge, the start included: 1 to " +
                       std::to_string(kMostEvaluations) +
                       ", and times the slide angles of --over at most " +
                       std::to_string(std::int64_t(kMostNotchReadings)))
      ->type_name("N")
      ->capture_default_str();
  add_output_options(optimise, &command->format, {"table", "csv", "json"}, &command->output);
  set_example(optimise, "marvane optimise --vary lap --vary fe --keep 'lead>=0.02'");
  return optimise;
}

// Returns 0 when a gear was found, else kExitFailed; the report is written in both cases. Faults
// in the input leave as a CommandError before the search begins.
int run_optimise(const OptimiseCommand& command, std::ostream& out, std::ostream& err) {
  if (!command.save.empty()) check_title(command.save, "--save");
  SearchReport report;
  report.over = {command.over, resolve_over(command.over)};
  report.setup.objective = resolve_objective(command.objective);
  // Without a bound of its own, a search is free to give the gear negative lead, which no
  // designer wants: every lead is kept at or above 0 unless --keep says otherwise.
  report.default_keep = command.keep.empty();
  report.setup.keep = resolve_constraints(
      report.default_keep ? std::vector<std::string>{kDefaultKeep} : command.keep,
      resolve_units(command.gear.units));
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane optimise: " << *gear.note << "\n";
  // The report only points at this local gear, so it must not be used after this function returns.
  report.gear = &gear;
  report.setup.start = gear.gear;
  // Needs the resolved gear, since a field named without bounds is varied around its present
  // value: within 15 %, a field of 2 runs from 1.7 to 2.3.
  report.setup.vary = resolve_variables(command.vary, gear.gear, gear.lengths);
  report.setup.over = report.over.notches;
  report.setup.seed = command.seed;
  report.setup.evaluations = command.evaluations;
  // Looks at the setup as a whole, once every part is filled in; a fault is a usage error, not a
  // failed search.
  if (const std::optional<std::string> fault = setup_fault(report.setup))
    throw CommandError(kExitUsage, *fault);
  const std::string path = command.save.empty() ? "" : save_path(command.gear, gear);
  // A title already in use is refused now, rather than after the search has run.
  if (!command.save.empty()) check_free(path, command.save, "--save");

  // Tells the progress line whether standard error is a terminal.
  ProgressLine progress(err, isatty(STDERR_FILENO), command.objective);
  // A steady clock, so that a change of the system time during a search cannot distort the seconds
  // shown.
  const auto began = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  };
  report.outcome =
      optimise(report.setup, [&](const SearchProgress& p) { progress.update(p, seconds()); });
  // Ends the progress line before anything else is written to the error stream.
  progress.finish();
  report.seconds = seconds();
  report.threads = report.outcome.threads;

  // StartState::none means that the search had no gear to give, so the result is neither saved nor
  // counted as a success.
  const bool found = report.outcome.start_state != StartState::none;
  if (found && !command.save.empty()) {
    // Saved in the record's unit, as the data file's other gears are.
    save_gear(path, command.save,
              gear_converted(report.outcome.result, gear.lengths.shown, gear.lengths.record),
              "--save", "optimise", err);
    // Set only once save_gear has returned, so the report never names a save that threw.
    report.saved_as = command.save;
    report.saved_in = path;
  }
  const std::string text = command.format == "csv"    ? search_csv(report)
                           : command.format == "json" ? search_json(report)
                                                      : search_table(report);
  write_result(command.output, text, out);
  // The report may go to a file, so the error stream also says that the title asked for was not
  // written.
  if (!found && !command.save.empty()) err << "marvane optimise: no gear found; nothing saved\n";
  return found ? 0 : kExitFailed;
}

}  // namespace marvane
