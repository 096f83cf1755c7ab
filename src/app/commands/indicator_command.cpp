// marvane indicator: from one notch's valve events to the engine.
#include "app/commands/indicator_command.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "app/commands/command_error.h"
#include "app/commands/drawing_options.h"
#include "app/commands/engine_figures.h"
#include "app/commands/help_style.h"
#include "app/commands/number_text.h"
#include "app/commands/output_file.h"
#include "app/commands/valve_options.h"
#include "gear/notch.h"

namespace marvane {

// Declares the indicator subcommand and runs it. The options write into an IndicatorCommand, which
// must therefore outlive the parse; run_indicator then resolves gear, port face and engine from
// it, works out the valve events at the one slide angle, and passes them to the engine
// calculation. The result is printed as a table, CSV or JSON, and drawn as well when a diagram is
// asked for. A bad option or a notch that cannot be worked ends the run as a CommandError carrying
// the exit status.
CLI::App* add_indicator_command(CLI::App* program, IndicatorCommand* command) {
  CLI::App* indicator = program->add_subcommand(
      "indicator",
      "The ideal indicator diagram of both ends of the cylinder at one notch, read from its "
      "valve events: admission at steam chest pressure to cut-off, expansion p V^n to release, "
      "exhaust at back pressure to compression, compression p V^n, the clearance counted. "
      "Prints each end's mean effective pressure, work, compression-end pressure and steam per "
      "stroke, and the tractive effort, power and steam rate of two cylinders; --output draws "
      "the p-V diagram. Pressures take their unit: 160psi or 11bar gauge, 175psia or 12bara "
      "absolute; lengths 68in or 1727mm. Exit status 1 when the gear cannot be placed at the "
      "notch, 2 for a bad command line or engine data.");
  add_gear_options(indicator, &command->gear);
  indicator->add_option("--angle", command->w, "the slide angle of the notch, degrees")
      ->type_name("W")
      ->required();
  add_valve_options(indicator, &command->exhaust_lap, &command->admission);
  add_diagram_options(indicator, &command->format, {"table", "csv", "json"}, &command->output,
                      "the p-V diagram");
  add_engine_options(indicator, &command->engine, &command->gear.units.unit);
  set_example(indicator, "marvane indicator --angle 20 --bore 18in --pressure 200psi");
  return indicator;
}

int run_indicator(const IndicatorCommand& command, std::ostream& out, std::ostream& err) {
  if (!std::isfinite(command.w)) throw CommandError(kExitUsage, "--angle: not a slide angle");
  // Settled before any gear is worked; an empty format means that no diagram is drawn.
  const std::optional<drawing::Format> format = diagram_format(command.output);
  const ChosenGear gear = resolve_gear(command.gear);
  if (gear.note) err << "marvane indicator: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear, command.exhaust_lap, command.admission);
  IndicatorResult result;
  result.w = command.w;
  // The engine is resolved in the unit the gear is worked in, so that its lengths agree with the
  // gear's.
  result.engine = resolve_engine(command.engine, gear.gear, gear.lengths.shown);
  const NotchRow row = notch_row(gear.gear, face, command.w);
  // The row reports a linkage that cannot be placed in its failure text instead of throwing; its
  // events may not be used before this test.
  if (row.failure)
    throw CommandError(kExitFailed, "the gear cannot be placed at slide angle " +
                                        fixed_text(command.w, 3) + ": " + *row.failure);
  result.front = engine::front_end_events(row.events);
  result.back = engine::back_end_events(row.events);
  // Either figures or failure is set, so figures is tested before it is read.
  const engine::NotchEngine at = engine::engine_at_notch(result.engine, row.events);
  if (!at.figures)
    throw CommandError(
        kExitFailed, "no diagram at slide angle " + fixed_text(command.w, 3) + ": " + *at.failure);
  result.figures = *at.figures;

  const FigureUnits units = figure_units(command.engine);
  const std::string text = command.format == "csv"    ? indicator_csv(result, units)
                           : command.format == "json" ? indicator_json(gear, face, result, units)
                                                      : indicator_table(gear, face, result, units);
  if (format) {
    const std::string title = title_of(gear.gear) + ": indicator diagram at slide angle " +
                              fixed_text(command.w, 1) + " degrees";
    // The diagram is written ahead of the figures: if writing it throws, no figures are printed.
    write_drawing(command.output, drawing::pv_sheet(pv_diagram(title, result, units)), *format,
                  title, out);
  }
  // The output option names the diagram's file here, so the figures are not sent to it.
  write_result("", text, out);
  return 0;
}

}  // namespace marvane
