// marvane draw: drawings of the gear, its oval diagrams and its events.
#include "app/commands/draw_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "app/commands/command_error.h"
#include "app/commands/notch_table.h"
#include "app/commands/valve_options.h"
#include "drawing/events_plot.h"
#include "drawing/gear_drawing.h"
#include "drawing/oval_drawing.h"

namespace marvane {

namespace {

constexpr const char* kOvalAngles = "-20:20:10";
constexpr const char* kEventAngles = "-25:25:2.5";
constexpr int kBandOvals = 40;  // gears made to tolerance behind each oval, by default
const std::vector<drawing::Format> kAllFormats = {drawing::Format::Svg, drawing::Format::Pdf,
                                                  drawing::Format::Png, drawing::Format::Dxf};

CLI::App* drawing_subcommand(CLI::App* draw, DrawCommand* command, const char* name,
                             const std::string& about, bool true_size) {
  CLI::App* sub = draw->add_subcommand(name, about);
  add_gear_options(sub, &command->gear);
  add_drawing_options(sub, &command->drawing, true_size ? kSheetScaleHelp : "");
  sub->callback([command, name] { command->kind = name; });
  return sub;
}

std::string title(const ChosenGear& gear, const std::string& what) {
  return std::string(gear.gear.name) + ": " + what;
}

}  // namespace

CLI::App* add_draw_command(CLI::App* program, DrawCommand* command) {
  CLI::App* draw = program->add_subcommand(
      "draw",
      "Drawings of the gear as SVG, PDF, PNG or DXF, as the extension of --output says: the "
      "oval diagrams, the mechanism at true size, the events over the slide angle. Exit status "
      "1 when the gear cannot be placed at a notch asked for (the drawing says so), 2 for a bad "
      "command line.");
  draw->require_subcommand(1, 1);

  CLI::App* ovals = drawing_subcommand(
      draw, command, "ovals",
      "The oval diagrams of the slide angles, valve travel over piston position at true size in "
      "the gear's units, over the lap and port lines, with the row of valve events of each.",
      true);
  add_angle_options(ovals, &command->angles, kOvalAngles);
  add_tolerance_drawing_options(ovals, &command->tolerance,
                                "with --tol or --pin-clearance, the gears made to tolerance whose "
                                "ovals stand faintly behind each oval (default 40)");

  CLI::App* gear = drawing_subcommand(
      draw, command, "gear",
      "The mechanism at true size at one slide angle and crank angle: every link, the joints "
      "lettered as on the gear diagram, the slide, the fixed points, the valve over its ports; "
      "in a DXF each kind of part on a layer of its own.",
      true);
  gear->add_option("--angle", command->w, "the slide angle, degrees (default: mid gear)")
      ->type_name("W")
      ->each([command](const std::string&) { command->w_given = true; });
  gear->add_option("--crank", command->crank,
                   "the crank angle, whole degrees from front dead "
                   "centre")
      ->type_name("C")
      ->check(CLI::Range(-360, 360))
      ->capture_default_str();

  CLI::App* events = drawing_subcommand(
      draw, command, "events",
      "Plots over the slide angle of lead, port opening and cut-off, front and back, and of "
      "release and compression: whether the gear is balanced.",
      false);
  add_angle_options(events, &command->angles, kEventAngles);
  add_valve_options(events, &command->exhaust_lap, &command->admission);
  add_tolerance_drawing_options(events, &command->tolerance,
                                "with --tol or --pin-clearance, gears made to tolerance: the "
                                "bands run from the least to the greatest of them (default: "
                                "+-3 standard deviations to first order)");
  return draw;
}

int run_draw(const DrawCommand& command, std::ostream& out, std::ostream& err) {
  const DrawingChoice choice = resolve_drawing(command.drawing, kAllFormats);
  const std::string& path = command.drawing.output;
  if (command.kind == "gear") {
    const ChosenGear gear = resolve_gear(command.gear);
    if (gear.note) err << "marvane draw: " << *gear.note << "\n";
    if (!std::isfinite(command.w)) throw CommandError(kExitUsage, "--angle: not a slide angle");
    const double w = command.w_given ? command.w : gear.w_mid;
    const drawing::GearSheet drawn =
        drawing::gear_sheet(gear.gear, w, command.crank, choice.unit, choice.scale);
    write_drawing(path, drawn.sheet, choice.format, title(gear, "the gear"), out);
    if (!drawn.failure) return 0;
    err << "marvane draw: the gear cannot be placed at slide angle " << w << ", crank "
        << command.crank << ": " << *drawn.failure << "\n";
    return kExitFailed;
  }

  const std::vector<double> angles =
      resolve_angles(command.angles, command.kind == "ovals" ? kOvalAngles : kEventAngles);
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane draw: " << *gear.note << "\n";
  const bool banded = tolerances_given(command.tolerance.tolerances);
  if (!banded && command.tolerance.samples)
    throw CommandError(kExitUsage, "--samples: give the tolerances too (--tol or --pin-clearance)");
  const tolerance::Tolerances tolerances =
      resolve_tolerances(command.tolerance.tolerances, gear.gear);
  if (command.kind == "ovals") {
    std::optional<drawing::OvalBand> band;
    if (banded)
      band =
          oval_band(gear.gear, angles, tolerances,
                    resolve_samples(command.tolerance.samples, kBandOvals), command.tolerance.seed);
    const drawing::OvalSheet drawn =
        drawing::oval_sheet(gear.gear, angles, choice.unit, choice.scale, band ? &*band : nullptr);
    write_drawing(path, drawn.sheet, choice.format, title(gear, "oval diagrams"), out);
    return drawn.failed ? kExitFailed : 0;
  }
  const PortFace face = resolve_face(gear.gear, command.exhaust_lap, command.admission);
  const std::vector<NotchRow> rows = notch_table(gear.gear, face, angles);
  const drawing::EventsPlot plot = drawing::events_plot(drawing_rows(rows), choice.unit);
  drawing::EventsSheet drawn =
      drawing::events_sheet(plot, title(gear, "valve events over the slide angle"));
  if (banded) {
    const std::optional<int> samples =
        command.tolerance.samples ? std::optional(resolve_samples(command.tolerance.samples, 0))
                                  : std::nullopt;
    const ToleranceStudy study =
        tolerance_study(gear.gear, face, angles, tolerances, samples, command.tolerance.seed);
    const std::string what = samples ? "the least to the greatest of " + std::to_string(*samples) +
                                           " gears made (seed " +
                                           std::to_string(command.tolerance.seed) + ")"
                                     : "+-3 standard deviations to first order";
    drawing::draw_curve_bands(&drawn, plot, curve_bands(study),
                              "pale bands: " + what + ", for\n" + tolerance_summary(tolerances));
  }
  write_drawing(path, drawn.sheet, choice.format, title(gear, "valve events"), out);
  const bool failed =
      std::any_of(rows.begin(), rows.end(), [](const NotchRow& row) { return row.failure; });
  return failed ? kExitFailed : 0;
}

}  // namespace marvane
