// marvane report: title and dimensions, checks with their verdicts, the gear drawing, the oval
// diagrams at a few notches, the notch table and the plots, as one PDF.
#include "app/commands/report_command.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "app/commands/command_error.h"
#include "app/commands/engine_figures.h"
#include "app/commands/help_style.h"
#include "app/commands/notch_table.h"
#include "app/commands/output_file.h"
#include "app/commands/valve_options.h"
#include "drawing/render.h"

namespace marvane {

namespace {

// The same text goes to add_angle_options and to resolve_angles, so the range the command line is
// given and the one used without an option agree. FROM:TO:STEP: from -25 to 25 by 2.5 is 21
// angles, both ends counted.
constexpr const char* kDefaultAngles = "-25:25:2.5";

// A notch table of more rows is no longer a few pages (about 30 rows a page).
constexpr std::size_t kMostReportNotches = 201;

// For limits the parser stores straight as doubles. Infinity is refused as well as NaN: a
// comparison with NaN is false whichever way it is put, so a verdict against such a limit would
// mean nothing.
void finite(double value, const char* option) {
  if (!std::isfinite(value)) throw CommandError(kExitUsage, std::string(option) + ": not a number");
}

}  // namespace

// The options keep references into *command and fill it when the program's command line is parsed,
// so it must outlive the parse. Lengths are stored as typed, because the unit they are read in is
// not settled until run_report.
CLI::App* add_report_command(CLI::App* program, ReportCommand* command) {
  CLI::App* report = program->add_subcommand(
      "report",
      "A design report of the gear as a PDF of a few A4 pages: title and dimensions, the checks "
      "of the design with their limits and verdicts, the gear drawing in mid gear, the oval "
      "diagrams at a few notches, the notch table and the plots of the events. Exit status 1 "
      "when the gear cannot be placed at a notch (the report says so), 2 for a bad command "
      "line; the verdicts of the checks do not change it. The notch table holds at most " +
          std::to_string(kMostReportNotches) +
          " slide angles. With engine data (--engine FILE or the engine options) two pages more: "
          "indicator diagrams at five notches, and the engine's figures over the range.");
  add_gear_options(report, &command->gear);
  add_drawing_options(report, &command->drawing,
                      "the scale of the gear drawing, such as 1:5 (default: the largest standard "
                      "scale at which it fits on its A4 page)");
  add_angle_options(report, &command->angles, kDefaultAngles);
  add_valve_options(report, &command->exhaust_lap, &command->admission);
  add_engine_options(report, &command->engine);
  // A reference, so the options below write into the command itself. capture_default_str takes the
  // values held here at the time of the call as the defaults the help shows.
  drawing::Thresholds& limits = command->limits;
  add_crank_option(report, &command->crank, "the crank angle of the gear drawing, whole degrees");
  set_example(report, "marvane report --gear demo --max-imbalance 8 --output report.pdf");
  report
      ->add_option("--max-swing", limits.max_swing_deg,
                   "the largest swing of the vibrating lever either side, degrees")
      ->type_name("DEG")
      ->capture_default_str();
  report
      ->add_option("--max-imbalance", limits.max_cut_imbalance,
                   "the largest difference of front and back cut-off, points of the stroke")
      ->type_name("POINTS")
      ->capture_default_str();
  report->add_option("--lead-min", command->lead_min, "the least lead, a length")
      ->type_name("L")
      ->capture_default_str();
  // No captured default here or for --max-over-travel: theirs depend on the port width, which is
  // unknown until a gear is chosen. Both stay empty optionals unless given.
  report
      ->add_option("--lead-max", command->lead_max,
                   "the largest lead, a length (default: a quarter of the port width)")
      ->type_name("L");
  report
      ->add_option("--max-over-travel", command->max_over_travel,
                   "the largest over-travel of the valve beyond the port's full opening, a "
                   "length (default: half the port width)")
      ->type_name("L");
  add_tolerance_drawing_options(report, &command->tolerance,
                                "with --tol or --pin-clearance, gears made to tolerance for the "
                                "page of tolerance and wear (default: first order only)");
  return report;
}

// Options are resolved first, then the pages are drawn and rendered into memory, and the result is
// written last. An exception on the way therefore leaves no part of a PDF behind.
int run_report(const ReportCommand& command, std::ostream& out, std::ostream& err) {
  const DrawingChoice choice =
      resolve_drawing(command.drawing, {drawing::Format::Pdf}, command.gear.units);
  drawing::ReportRequest request;
  // A copy, as the command is const. The two limits in degrees and points are used as parsed; the
  // lengths are still text and are filled in below.
  request.limits = command.limits;
  finite(request.limits.max_swing_deg, "--max-swing");
  finite(request.limits.max_cut_imbalance, "--max-imbalance");
  // Worked out from the options alone, before the gear is read, so that the typed limits are
  // turned into the unit shown first.
  const LengthStyle style = resolve_units(command.gear.units);
  request.limits.lead_min = shown_length(command.lead_min, "--lead-min", style);
  // Set only when given; otherwise the limit stays as Thresholds has it, and the same holds for
  // the over-travel.
  if (command.lead_max)
    request.limits.lead_max = shown_length(*command.lead_max, "--lead-max", style);
  if (command.max_over_travel)
    request.limits.max_over_travel =
        shown_length(*command.max_over_travel, "--max-over-travel", style);
  const std::vector<double> angles = resolve_angles(command.angles, kDefaultAngles);
  // Counted before the gear is resolved or any notch is swept, so too fine a step costs nothing.
  // -25:25:0.25 makes 201 angles and just fits.
  check_angle_count(angles, kMostReportNotches, "the report's notch table");
  const ChosenGear gear = resolve_gear(command.gear);
  // Notes go to err because out may be carrying the bytes of the PDF.
  if (gear.note) err << "marvane report: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear, command.exhaust_lap, command.admission);
  // Stays empty without engine options; that emptiness is what leaves out the engine pages further
  // down.
  std::optional<engine::Engine> engine;
  if (engine_given(command.engine))
    engine = resolve_engine(command.engine, gear.gear, gear.lengths.shown);

  request.w = gear.w_mid;
  request.crank = command.crank;
  request.unit = choice.unit;
  request.scale = choice.scale;
  // Samples alone would have no tolerances to draw from, so they are refused here and not silently
  // ignored.
  const bool tolerances = tolerances_given(command.tolerance.tolerances);
  if (!tolerances && command.tolerance.samples)
    throw CommandError(kExitUsage, "--samples: give the tolerances too (--tol or --pin-clearance)");
  // Empty means the tolerance page is worked out to first order only; a value asks for gears made
  // to tolerance as well.
  std::optional<int> samples;
  if (command.tolerance.samples) samples = resolve_samples(command.tolerance.samples, 0);
  const tolerance::Tolerances tolerated =
      resolve_tolerances(command.tolerance.tolerances, gear.gear, gear.lengths);
  drawing::Report report;
  std::string bytes;
  try {
    // Each notch swept once, mid gear worked out once.
    request.w_mid = gear.w_mid;
    // The notches for the ovals are picked from the same angles, so one call gives both the table
    // rows and the ovals.
    const NotchesAndOvals table =
        notch_table(gear.gear, face, angles, drawing::oval_notches(angles, gear.w_mid), gear.w_mid);
    report = drawing::design_report(gear.gear, table.rows, table.ovals, request);
    // Extra pages are appended in a fixed order, tolerance before engine, after those of
    // design_report.
    if (tolerances)
      for (drawing::Sheet& page :
           tolerance_pages(gear, tolerance_study(gear.gear, face, angles, tolerated, samples,
                                                 command.tolerance.seed)))
        report.pages.push_back(std::move(page));
    if (engine)
      for (drawing::Sheet& page :
           engine_report_pages(gear, *engine, table.rows, figure_units(command.engine)))
        report.pages.push_back(std::move(page));
    // The unit note belongs on the first page, so design_report must have given at least one.
    note_units(&report.pages.front(), gear.lengths);
    bytes = drawing::render_pdf(report.pages, title_of(gear.gear) + ": design report");
  } catch (const drawing::NotANumberError& error) {
    // Caught ahead of DrawingError so that it keeps its own status: a figure that is not a number
    // is a failed run, while other drawing errors are put down to the command line.
    throw CommandError(kExitFailed, error.what());
  } catch (const drawing::DrawingError& error) {
    throw CommandError(kExitUsage, error.what());
  }
  // Reached also when a notch failed: the report that says so is still written, and only the exit
  // status tells of it.
  write_result(command.drawing.output, bytes, out);
  return report.failed ? kExitFailed : 0;
}

}  // namespace marvane
