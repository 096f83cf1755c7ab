// marvane optimise: the design search from the command line.
#include "app/commands/optimise_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/commands/command_error.h"
#include "app/commands/help_style.h"
#include "app/commands/output_file.h"
#include "app/commands/search_options.h"
#include "app/commands/search_output.h"
#include "app/commands/search_progress.h"
#include "gear/gear_check.h"
#include "gear/record_format.h"
#include "search/optimise.h"
#include "store/data_file.h"

namespace marvane {

namespace {

// The data file a result goes to: the one named, else the one the gear came from, else mardata
// of the working folder (made if need be).
std::string save_path(const OptimiseCommand& command, const ChosenGear& gear) {
  if (!command.gear.file.empty()) return command.gear.file;
  if (!gear.data_file.empty()) return gear.data_file;
  return data_file_name(kDataFileName);
}

// A title the data file can hold and give back: one word of at most 19 characters.
void check_title(const std::string& title) {
  const bool blank =
      std::any_of(title.begin(), title.end(), [](char c) { return is_blank(c) || c == '\0'; });
  if (title.empty() || blank || title.size() >= sizeof(locodata{}.name))
    throw CommandError(kExitUsage, "--save '" + title + "': a title is one word of 1 to " +
                                       std::to_string(sizeof(locodata{}.name) - 1) + " characters");
}

// The title is not in the file yet, and the file reads to its end: a record added after a rest
// that does not read could never be read back. Returns how many records the file holds.
std::size_t check_free(const std::string& path, const std::string& title,
                       const DataFileText& text) {
  if (text.bytes.empty() && text.whole) return 0;
  std::vector<locodata> records;
  try {
    records = every_record(path, text);
  } catch (const CommandError& error) {
    throw CommandError(error.status, std::string(error.what()) + "; nothing written");
  }
  for (const locodata& record : records)
    if (title_of(record) == title)
      throw CommandError(kExitUsage, "--save '" + title +
                                         "': a gear of that title is already in '" + path +
                                         "'; nothing written");
  return records.size();
}

// The same, before the search, so that a title in use is told before the work is done.
void check_free(const std::string& path, const std::string& title) {
  DataFileText text;
  std::string why;
  const ReadOutcome outcome = read_data_file(path, &text, &why);
  if (outcome == ReadOutcome::Missing) return;
  if (outcome == ReadOutcome::Refused)
    throw CommandError(kExitFailed, "the data file '" + path + "': " + why + "; nothing written");
  check_free(path, title, text);
}

// Adds the record under its title, looked for again under the write lock, so that of two copies
// saving one title at once only the first adds it. Says, as the editor does, when the program's
// start will not list it.
void save(const std::string& path, const std::string& title, locodata record, std::ostream& err) {
  set_title(&record, title);
  // The search judges only gears the check lets through; a record the editor would refuse is
  // never written all the same.
  const GearCheck check = check_gear(record);
  if (const GearReason* fault = check.value_fault())
    throw CommandError(kExitFailed, "nothing saved: " + fault->text);
  std::optional<CommandError> refused;
  std::size_t before = 0;
  const AppendCheck title_free = [&](const DataFileText& now) -> std::optional<std::string> {
    try {
      before = check_free(path, title, now);
    } catch (const CommandError& error) {
      refused = error;
      return error.what();
    }
    return std::nullopt;
  };
  std::string why;
  std::size_t at = 0;
  if (!append_to_file(path, format_gear_record(record), &at, &why, title_free)) {
    if (refused) throw *refused;
    throw CommandError(kExitFailed, "cannot save to '" + path + "': " + why);
  }
  if (before >= kHeldRecords)
    err << "marvane optimise: saved, but as gear " << before + 1 << " of '" << path << "': only "
        << kHeldRecords << " are listed at the program's start\n";
}

}  // namespace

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

int run_optimise(const OptimiseCommand& command, std::ostream& out, std::ostream& err) {
  if (!command.save.empty()) check_title(command.save);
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
  report.gear = &gear;
  report.setup.start = gear.gear;
  report.setup.vary = resolve_variables(command.vary, gear.gear, gear.lengths);
  report.setup.over = report.over.notches;
  report.setup.seed = command.seed;
  report.setup.evaluations = command.evaluations;
  if (const std::optional<std::string> fault = setup_fault(report.setup))
    throw CommandError(kExitUsage, *fault);
  const std::string path = command.save.empty() ? "" : save_path(command, gear);
  if (!command.save.empty()) check_free(path, command.save);

  ProgressLine progress(err, isatty(STDERR_FILENO), command.objective);
  const auto began = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  };
  report.outcome =
      optimise(report.setup, [&](const SearchProgress& p) { progress.update(p, seconds()); });
  progress.finish();
  report.seconds = seconds();
  report.threads = report.outcome.threads;

  const bool found = report.outcome.start_state != StartState::none;
  if (found && !command.save.empty()) {
    // Saved in the record's unit, as the data file's other gears are.
    save(path, command.save,
         gear_converted(report.outcome.result, gear.lengths.shown, gear.lengths.record), err);
    report.saved_as = command.save;
    report.saved_in = path;
  }
  const std::string text = command.format == "csv"    ? search_csv(report)
                           : command.format == "json" ? search_json(report)
                                                      : search_table(report);
  write_result(command.output, text, out);
  if (!found && !command.save.empty()) err << "marvane optimise: no gear found; nothing saved\n";
  return found ? 0 : kExitFailed;
}

}  // namespace marvane
