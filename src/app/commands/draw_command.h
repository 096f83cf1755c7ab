// marvane draw ovals|gear|events: the oval diagrams, the mechanism at true size and the events
// over the slide angle, as SVG, PDF, PNG or DXF.
#pragma once

#include <ostream>
#include <string>

#include "app/commands/drawing_options.h"
#include "app/commands/engine_options.h"
#include "app/commands/gear_options.h"
#include "app/commands/tolerance_drawing.h"

namespace CLI {
class App;
}

namespace marvane {

struct DrawCommand {
  GearOptions gear;
  DrawingOptions drawing;
  AngleOptions angles;  // ovals, events
  double w = 0;         // gear: the slide angle
  bool w_given = false;
  int crank = 0;                  // gear: the crank angle
  std::string exhaust_lap = "0";  // events; a length as typed
  std::string admission = "outside";
  ToleranceDrawingOptions tolerance;  // ovals, events: bands of gears made to tolerance
  std::string kind;                   // ovals, gear or events: the subcommand given
  EngineOptions engine;               // events: with engine data, the engine's curves too
};

// Adds the subcommand draw with its three subcommands to the program's command line.
CLI::App* add_draw_command(CLI::App* program, DrawCommand* command);

// Writes the drawing; the exit status: kExitFailed when a notch or the gear's position failed
// (the drawing says so), else 0. Throws CommandError.
int run_draw(const DrawCommand& command, std::ostream& out, std::ostream& err);

}  // namespace marvane
