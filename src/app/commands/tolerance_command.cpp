// marvane tolerance: the slopes of the valve events to every dimension, ranked; the first-order
// bands per notch; and, with --samples, a Monte Carlo of gears made to the tolerances.
#include "app/commands/tolerance_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>

#include "app/commands/command_error.h"
#include "app/commands/drawing_options.h"
#include "app/commands/help_style.h"
#include "app/commands/notch_table.h"
#include "app/commands/output_file.h"
#include "app/commands/tolerance_output.h"
#include "app/commands/valve_options.h"
#include "drawing/report.h"
#include "search/work_gang.h"

namespace marvane {

namespace {

// Registers the tolerance subcommand and runs it, from the typed options to the written result.
// The angles, gear and port face are resolved first; the slopes at each notch follow, then the
// ranking drawn from them, and the Monte Carlo only when samples were asked for. One WorkGang
// serves both the slopes and the Monte Carlo. GearsProgress is fed from the Monte Carlo's callback
// and wiped before the result is written.
constexpr const char* kDefaultAngles = "-25:25:2.5";
constexpr int kMostSamples = 10000000;

// Whether a gear made to tolerance fails one of the report's checks at its default limits.
bool fails_a_check(const locodata& made, const std::vector<NotchRow>& rows) {
  // The limits are those of a default-constructed Thresholds, and the first failed check settles
  // the answer.
  for (const drawing::Check& check : drawing::design_checks(made, rows, drawing::Thresholds{}))
    if (!check.pass) return true;
  return false;
}

// "gears: 2560 of 10000" on one line of the terminal, a few times a second once the run has
// taken a second; nothing when the messages do not go to a terminal.
class GearsProgress {
 public:
  GearsProgress(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
  void update(int done, int samples) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // As shown_at_ starts at -1, the first update after one second always passes the interval
    // test: at 1.0 s the difference is 2.0. After a line at 1.0 s, one at 1.05 s is dropped and
    // one at 1.2 s is drawn.
    if (!terminal_ || seconds < 1.0 || seconds - shown_at_ < 0.1) return;
    shown_at_ = seconds;
    // The carriage return goes back to the start of the line, and the escape erases what an
    // earlier, longer line left to the right.
    err_ << "\rgears made: " << done << " of " << samples << "\033[K" << std::flush;
  }
  void finish() {
    // Nothing is sent unless a line was drawn, so redirected messages hold no escape codes.
    if (shown_at_ >= 0) err_ << "\r\033[K" << std::flush;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  // The clock starts when the object is made, so it must be made just before the work it times; a
  // steady clock is not moved by changes to the system time.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double shown_at_ = -1;
};

}  // namespace

CLI::App* add_tolerance_command(CLI::App* program, ToleranceCommand* command) {
  CLI::App* tol = program->add_subcommand(
      "tolerance",
      "Which dimensions must be held tight, and how far the valve events spread: the slope of "
      "every event (leads, openings, cut-offs, imbalance, release, compression) to every "
      "dimension by central differences at each notch, the dimensions ranked by the share of "
      "the spread they carry, first-order bands (sd and 3 sigma) and, with --samples, a Monte "
      "Carlo of gears made to the tolerances. Exit status 1 when the gear cannot be placed at a "
      "notch, 2 for a bad command line.");
  add_gear_options(tol, &command->gear);
  // The same default is given to resolve_angles in run_tolerance; the two must agree for the help
  // to tell the truth.
  add_angle_options(tol, &command->angles, kDefaultAngles);
  add_valve_options(tol, &command->exhaust_lap, &command->admission);
  add_tolerance_options(tol, &command->tolerances);
  tol->add_option("--samples", command->samples,
                  "gears made to the tolerances and read at every notch (default: none, the "
                  "first-order bands only)")
      ->type_name("N");
  tol->add_option("--seed", command->seed,
                  "the seed of the made gears: the same seed gives the same gears on any number "
                  "of threads")
      ->type_name("S")
      ->capture_default_str();
  tol->add_option("--threads", command->threads,
                  "threads to work on (default: every core the process may use)")
      ->type_name("N")
      ->check(CLI::Range(1, 1024));
  tol->add_option("--part", command->part,
                  "what a CSV holds: bands (a row per notch and event), ranked (a row per "
                  "dimension) or slopes (a row per notch and event, a column per dimension)")
      ->type_name("bands|ranked|slopes")
      ->check(CLI::IsMember({"bands", "ranked", "slopes"}))
      ->capture_default_str();
  add_output_options(tol, &command->format, {"table", "csv", "json"}, &command->output);
  set_example(tol, "marvane tolerance --tol 0.005 --angles 15:25:5 --samples 1000");
  return tol;
}

int run_tolerance(const ToleranceCommand& command, std::ostream& out, std::ostream& err) {
  if (!tolerances_given(command.tolerances))
    throw CommandError(kExitUsage,
                       "give the tolerances: --tol T, --tol FIELD=T or --pin-clearance C");
  // Leaving out --samples skips the Monte Carlo, but an explicit 0 is refused rather than read as
  // none.
  if (command.samples && (*command.samples < 1 || *command.samples > kMostSamples))
    throw CommandError(kExitUsage, "--samples " + std::to_string(*command.samples) +
                                       ": give from 1 to " + std::to_string(kMostSamples) +
                                       " gears");
  const std::vector<double> angles = resolve_angles(command.angles, kDefaultAngles);
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane tolerance: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear, command.exhaust_lap, command.admission);

  ToleranceStudy study;
  study.tolerances = resolve_tolerances(command.tolerances, gear.gear, gear.lengths);
  WorkGang gang(command.threads.value_or(WorkGang::cores()));
  study.notches = tolerance::sensitivities(gear.gear, face, angles, study.tolerances, &gang);
  study.ranked = tolerance::ranked(study.notches, study.tolerances);
  if (command.samples) {
    // The drawing's own gear goes through the same check as the made gears, so a failure it
    // already has can be told from one the tolerances bring.
    study.nominal_fails_a_check = fails_a_check(gear.gear, notch_table(gear.gear, face, angles));
    // `err` is taken to be standard error here: the terminal test looks at that descriptor, not at
    // the stream.
    GearsProgress progress(err, isatty(STDERR_FILENO));
    study.monte_carlo = tolerance::monte_carlo(
        gear.gear, face, angles, study.tolerances, *command.samples, command.seed, &gang,
        fails_a_check, [&](int done, int samples) { progress.update(done, samples); });
    progress.finish();
  }
  // --part counts for CSV alone; the table and JSON take no account of it.
  const std::string text = command.format == "csv"
                               ? tolerance_csv(study, command.part, gear.lengths)
                           : command.format == "json" ? tolerance_json(gear, face, study)
                                                      : tolerance_table(gear, face, study);
  write_result(command.output, text, out);
  // Only the drawing's gear decides the exit status. Made gears that cannot be placed in the Monte
  // Carlo do not change it.
  for (const tolerance::NotchSensitivity& n : study.notches)
    if (n.failure) return kExitFailed;
  return 0;
}

}  // namespace marvane
