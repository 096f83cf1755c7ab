// marvane draw: drawings of the gear, its oval diagrams and its events.
#include "app/commands/draw_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "app/commands/command_error.h"
#include "app/commands/drawing_options.h"
#include "app/commands/engine_figures.h"
#include "app/commands/help_style.h"
#include "app/commands/notch_table.h"
#include "app/commands/valve_options.h"
#include "drawing/events_plot.h"
#include "drawing/gear_drawing.h"
#include "drawing/oval_drawing.h"

namespace marvane {

namespace {

constexpr const char* kOvalAngles = "-20:20:10";
// More ovals than this on one sheet are a smudge: the legend's rows push the ovals to a smaller
// scale with every one, and the drawing grows with them.
constexpr std::size_t kMostOvals = 25;
constexpr const char* kEventAngles = "-25:25:2.5";
constexpr int kBandOvals = 40;  // gears made to tolerance behind each oval, by default
// The order here is also the order in which resolve_drawing lists the extensions when it refuses a
// file name: .svg, .pdf, .png, .dxf.
const std::vector<drawing::Format> kAllFormats = {drawing::Format::Svg, drawing::Format::Pdf,
                                                  drawing::Format::Png, drawing::Format::Dxf};

// The name given here is what run_draw later finds in command->kind, so the two have to agree
// letter for letter. The callback keeps the bare pointer `name`, which must outlive the parse, as
// the string literals passed below do. With true_size false the scale help is empty, and
// add_drawing_options then leaves --scale out.
CLI::App* drawing_subcommand(CLI::App* draw, DrawCommand* command, const char* name,
                             const std::string& about, bool true_size) {
  CLI::App* sub = draw->add_subcommand(name, about);
  add_gear_options(sub, &command->gear);
  add_drawing_options(sub, &command->drawing, true_size ? kSheetScaleHelp : "");
  sub->callback([command, name] { command->kind = name; });
  return sub;
}

std::string title(const ChosenGear& gear, const std::string& what) {
  return title_of(gear.gear) + ": " + what;
}

}  // namespace

// The options and callbacks hold pointers into *command, so it must stay where it is until the
// command line has been parsed; run_draw then reads what they stored.
CLI::App* add_draw_command(CLI::App* program, DrawCommand* command) {
  CLI::App* draw = program->add_subcommand(
      "draw",
      "Drawings of the gear as SVG, PDF, PNG or DXF, as the extension of --output says: the "
      "oval diagrams, the mechanism at true size, the events over the slide angle. Exit status "
      "1 when the gear cannot be placed at a notch asked for (the drawing says so), 2 for a bad "
      "command line.");
  // Exactly one subcommand has to be given. run_draw relies on this: it tests kind for "gear" and
  // "ovals" and takes whatever is left as events.
  draw->require_subcommand(1, 1);

  CLI::App* ovals = drawing_subcommand(
      draw, command, "ovals",
      "The oval diagrams of the slide angles, valve travel over piston position at true size in "
      "the unit shown, over the lap and port lines, with the row of valve events of each; "
      "at most " +
          std::to_string(kMostOvals) + " slide angles on a sheet.",
      true);
  add_angle_options(ovals, &command->angles, kOvalAngles);
  add_tolerance_drawing_options(ovals, &command->tolerance,
                                "with --tol or --pin-clearance, the gears made to tolerance whose "
                                "ovals stand faintly behind each oval (default 40)");
  set_example(ovals, "marvane draw ovals --angle 20 --angle -20 --output ovals.svg");

  CLI::App* gear = drawing_subcommand(
      draw, command, "gear",
      "The mechanism at true size at one slide angle and crank angle: every link, the joints "
      "lettered as on the gear diagram, the slide, the fixed points, the valve over its ports; "
      "in a DXF each kind of part on a layer of its own.",
      true);
  // w_given tells a typed --angle 0 from no --angle at all, which w alone cannot since it starts
  // at 0. Without the option run_draw takes the gear's own w_mid.
  gear->add_option("--angle", command->w, "the slide angle, degrees (default: mid gear)")
      ->type_name("W")
      ->each([command](const std::string&) { command->w_given = true; });
  add_crank_option(gear, &command->crank, "the crank angle, whole degrees from front dead centre");
  set_example(gear, "marvane draw gear --angle 20 --crank 90 --unit in --output gear.dxf");

  // True size means nothing for plots over the slide angle, so this subcommand gets no --scale and
  // choice.scale stays empty.
  CLI::App* events = drawing_subcommand(
      draw, command, "events",
      "Plots over the slide angle of lead, port opening and cut-off, front and back, and of "
      "release and compression: whether the gear is balanced. With engine data (--engine FILE "
      "or the engine options) the mean effective pressure, tractive effort, power and steam per "
      "stroke too, on an upright sheet.",
      false);
  add_angle_options(events, &command->angles, kEventAngles);
  add_valve_options(events, &command->exhaust_lap, &command->admission);
  add_tolerance_drawing_options(events, &command->tolerance,
                                "with --tol or --pin-clearance, gears made to tolerance: the "
                                "bands run from the least to the greatest of them (default: "
                                "+-3 standard deviations to first order)");
  add_engine_options(events, &command->engine);
  set_example(events, "marvane draw events --output events.png");
  set_example(draw, "marvane draw ovals --angle 20 --angle -20 --output ovals.svg");
  return draw;
}

// Settles the options first, then the gear, then the drawing. Bad options leave as CommandError
// before a file is written. A gear that fails at a notch still gets its drawing, and only
// afterwards does the failure decide the exit status.
int run_draw(const DrawCommand& command, std::ostream& out, std::ostream& err) {
  // Comes before the gear is resolved and analysed, so a wrong extension or scale is reported at
  // once.
  const DrawingChoice choice = resolve_drawing(command.drawing, kAllFormats, command.gear.units);
  const std::string& path = command.drawing.output;
  if (command.kind == "gear") {
    const ChosenGear gear = resolve_gear(command.gear);
    if (gear.note) err << "marvane draw: " << *gear.note << "\n";
    // Only a typed angle is checked; the mid-gear angle comes from the resolved gear itself.
    if (command.w_given) check_slide_angle(command.w, "--angle");
    const double w = command.w_given ? command.w : gear.w_mid;
    drawing::GearSheet drawn =
        drawing::gear_sheet(gear.gear, w, command.crank, choice.unit, choice.scale);
    // The note adds a view to the sheet, so it has to come before write_drawing renders it. The
    // same order holds for ovals and events below.
    note_units(&drawn.sheet, gear.lengths);
    write_drawing(path, drawn.sheet, choice.format, title(gear, "the gear"), out);
    // The sheet is already written at this point, so a failure changes only the message and the
    // exit status.
    if (!drawn.failure) return 0;
    err << "marvane draw: the gear cannot be placed at slide angle " << w << ", crank "
        << command.crank << ": " << *drawn.failure << "\n";
    return kExitFailed;
  }

  // The fallback strings are the ones given to add_angle_options for the same subcommand, so the
  // help and the run stay in step.
  const std::vector<double> angles =
      resolve_angles(command.angles, command.kind == "ovals" ? kOvalAngles : kEventAngles);
  // Events have no such limit, since there a further angle is one more point on the curves and not
  // another oval on the sheet.
  if (command.kind == "ovals") check_angle_count(angles, kMostOvals, "a sheet of oval diagrams");
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane draw: " << *gear.note << "\n";
  const bool banded = tolerances_given(command.tolerance.tolerances);
  // Without tolerances no band is drawn and a sample count would go unheeded, so it is refused as
  // a usage error.
  if (!banded && command.tolerance.samples)
    throw CommandError(kExitUsage, "--samples: give the tolerances too (--tol or --pin-clearance)");
  const tolerance::Tolerances tolerances =
      resolve_tolerances(command.tolerance.tolerances, gear.gear, gear.lengths);
  if (command.kind == "ovals") {
    // Stays empty without tolerances, and oval_sheet then gets a null pointer for the band. The
    // pointer is to this local, which lives past the write below.
    std::optional<drawing::OvalBand> band;
    if (banded)
      band =
          oval_band(gear.gear, angles, tolerances,
                    resolve_samples(command.tolerance.samples, kBandOvals), command.tolerance.seed);
    drawing::OvalSheet drawn =
        drawing::oval_sheet(gear.gear, drawing::oval_revolutions(gear.gear, angles, gear.w_mid),
                            choice.unit, choice.scale, band ? &*band : nullptr);
    note_units(&drawn.sheet, gear.lengths);
    write_drawing(path, drawn.sheet, choice.format, title(gear, "oval diagrams"), out);
    return drawn.failed ? kExitFailed : 0;
  }
  const PortFace face = resolve_face(gear, command.exhaust_lap, command.admission);
  std::optional<engine::Engine> engine;
  if (engine_given(command.engine))
    engine = resolve_engine(command.engine, gear.gear, gear.lengths.shown);
  // The gear's curves and the engine's are both drawn from these rows, so their points belong to
  // the same slide angles.
  const std::vector<NotchRow> rows = notch_table(gear.gear, face, angles, gear.w_mid);
  drawing::EventsPlot plot = drawing::events_plot(rows, choice.unit);
  if (engine) {
    const std::vector<drawing::Panel> panels =
        drawing::engine_panels(engine_curves(*engine, rows, figure_units(command.engine)));
    // The engine's panels join the plot before events_sheet lays it out, and draw_curve_bands
    // later receives this same plot. Adding panels after the layout would leave plot and sheet in
    // disagreement.
    plot.panels.insert(plot.panels.end(), panels.begin(), panels.end());
  }
  drawing::EventsSheet drawn =
      drawing::events_sheet(plot, title(gear, "valve events over the slide angle"));
  if (banded) {
    // A missing --samples is kept as nullopt, which selects the first-order bands of 3 standard
    // deviations; ovals instead fall back to kBandOvals. resolve_samples is called only when a
    // count was given, so the 0 is not a default the user can meet.
    const std::optional<int> samples =
        command.tolerance.samples ? std::optional(resolve_samples(command.tolerance.samples, 0))
                                  : std::nullopt;
    const ToleranceStudy study =
        tolerance_study(gear.gear, face, angles, tolerances, samples, command.tolerance.seed);
    const std::string what = samples ? "the least to the greatest of " + std::to_string(*samples) +
                                           " gears made (seed " +
                                           std::to_string(command.tolerance.seed) + ")"
                                     : "+-3 standard deviations to first order";
    // Adds the bands to the finished sheet, using the plot it was laid out from. The caption names
    // the method, and the count and seed when gears were sampled, so that the drawing can be made
    // again.
    drawing::draw_curve_bands(&drawn, plot, curve_bands(study),
                              "pale bands: " + what + ", for\n" + tolerance_summary(tolerances));
  }
  note_units(&drawn.sheet, gear.lengths);
  write_drawing(path, drawn.sheet, choice.format, title(gear, "valve events"), out);
  // One failed notch is enough for status 1, though the file has been written. Only the gear's
  // rows count: a notch where just the engine gives no figures does not change the status.
  const bool failed =
      std::any_of(rows.begin(), rows.end(), [](const NotchRow& row) { return row.failure; });
  return failed ? kExitFailed : 0;
}

}  // namespace marvane
