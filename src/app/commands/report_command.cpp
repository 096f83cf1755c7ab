// marvane report: title and dimensions, checks with their verdicts, the gear drawing, the oval
// diagrams at a few notches, the notch table and the plots, as one PDF.
#include "app/commands/report_command.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "app/commands/command_error.h"
#include "app/commands/notch_table.h"
#include "app/commands/output_file.h"
#include "app/commands/valve_options.h"
#include "drawing/render.h"

namespace marvane {

namespace {

constexpr const char* kDefaultAngles = "-25:25:2.5";

void finite(double value, const char* option) {
  if (!std::isfinite(value)) throw CommandError(kExitUsage, std::string(option) + ": not a number");
}

}  // namespace

CLI::App* add_report_command(CLI::App* program, ReportCommand* command) {
  CLI::App* report = program->add_subcommand(
      "report",
      "A design report of the gear as a PDF of a few A4 pages: title and dimensions, the checks "
      "of the design with their limits and verdicts, the gear drawing in mid gear, the oval "
      "diagrams at a few notches, the notch table and the plots of the events. Exit status 1 "
      "when the gear cannot be placed at a notch (the report says so), 2 for a bad command "
      "line; the verdicts of the checks do not change it.");
  add_gear_options(report, &command->gear);
  add_drawing_options(report, &command->drawing,
                      "the scale of the gear drawing, such as 1:5 (default: the largest standard "
                      "scale at which it fits on its A4 page)");
  add_angle_options(report, &command->angles, kDefaultAngles);
  add_valve_options(report, &command->exhaust_lap, &command->admission);
  drawing::Thresholds& limits = command->limits;
  report
      ->add_option("--crank", command->crank, "the crank angle of the gear drawing, whole degrees")
      ->type_name("C")
      ->check(CLI::Range(-360, 360))
      ->capture_default_str();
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
  report->add_option("--lead-min", limits.lead_min, "the least lead, in the gear's units")
      ->type_name("L")
      ->capture_default_str();
  report
      ->add_option("--lead-max", command->lead_max,
                   "the largest lead, in the gear's units (default: a quarter of the port "
                   "width)")
      ->type_name("L");
  report
      ->add_option("--max-over-travel", command->max_over_travel,
                   "the largest over-travel of the valve beyond the port's full opening, in "
                   "the gear's units (default: half the port width)")
      ->type_name("L");
  add_tolerance_drawing_options(report, &command->tolerance,
                                "with --tol or --pin-clearance, gears made to tolerance for the "
                                "page of tolerance and wear (default: first order only)");
  return report;
}

int run_report(const ReportCommand& command, std::ostream& out, std::ostream& err) {
  const DrawingChoice choice = resolve_drawing(command.drawing, {drawing::Format::Pdf});
  drawing::ReportRequest request;
  request.limits = command.limits;
  request.limits.lead_max = command.lead_max;
  request.limits.max_over_travel = command.max_over_travel;
  finite(request.limits.max_swing_deg, "--max-swing");
  finite(request.limits.max_cut_imbalance, "--max-imbalance");
  finite(request.limits.lead_min, "--lead-min");
  if (command.lead_max) finite(*command.lead_max, "--lead-max");
  if (command.max_over_travel) finite(*command.max_over_travel, "--max-over-travel");
  const std::vector<double> angles = resolve_angles(command.angles, kDefaultAngles);
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane report: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear.gear, command.exhaust_lap, command.admission);

  request.w = gear.w_mid;
  request.crank = command.crank;
  request.unit = choice.unit;
  request.scale = choice.scale;
  const bool tolerances = tolerances_given(command.tolerance.tolerances);
  if (!tolerances && command.tolerance.samples)
    throw CommandError(kExitUsage, "--samples: give the tolerances too (--tol or --pin-clearance)");
  std::optional<int> samples;
  if (command.tolerance.samples) samples = resolve_samples(command.tolerance.samples, 0);
  const tolerance::Tolerances tolerated =
      resolve_tolerances(command.tolerance.tolerances, gear.gear);
  drawing::Report report;
  std::string bytes;
  try {
    report = drawing::design_report(gear.gear, drawing_rows(notch_table(gear.gear, face, angles)),
                                    request);
    if (tolerances)
      for (drawing::Sheet& page :
           tolerance_pages(gear, tolerance_study(gear.gear, face, angles, tolerated, samples,
                                                 command.tolerance.seed)))
        report.pages.push_back(std::move(page));
    bytes = drawing::render_pdf(report.pages, std::string(gear.gear.name) + ": design report");
  } catch (const drawing::DrawingError& error) {
    throw CommandError(kExitUsage, error.what());
  }
  write_result(command.drawing.output, bytes, out);
  return report.failed ? kExitFailed : 0;
}

}  // namespace marvane
