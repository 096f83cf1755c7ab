// The options every drawing command shares: the file to write, whose extension names the format,
// what one unit of the record is, and the drawing's scale.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/events_plot.h"
#include "drawing/render.h"
#include "drawing/sheet.h"
#include "gear/notch.h"

namespace CLI {
class App;
}

namespace marvane {

struct DrawingOptions {
  std::string output;
  std::string unit = "in";
  std::string scale;  // empty: the largest standard scale that fits the page
};

// Adds --output FILE (required), --unit in|mm and, with its help when a drawing is at true
// size, --scale S.
// Adds --crank C, a crank angle in whole degrees from -360 to 360.
void add_crank_option(CLI::App* command, int* crank, const std::string& about);

void add_drawing_options(CLI::App* command, DrawingOptions* options,
                         const std::string& scale_help = {});
// The help of --scale for a drawing on a sheet of its own.
extern const char* const kSheetScaleHelp;

struct DrawingChoice {
  drawing::Format format;
  drawing::LengthUnit unit;
  std::optional<drawing::Scale> scale;
};

// The format, unit and scale the options ask for; `formats` are those the command can write.
// Throws CommandError(kExitUsage) naming the bad value.
DrawingChoice resolve_drawing(const DrawingOptions& options,
                              const std::vector<drawing::Format>& formats);

// Writes the drawing to the file whole or not at all (to `out` for no path). Throws
// CommandError: kExitUsage for a sheet the format cannot hold at the scale asked for,
// kExitFailed when the file cannot be written.
void write_drawing(const std::string& path, const drawing::Sheet& sheet, drawing::Format format,
                   const std::string& title, std::ostream& out);

}  // namespace marvane
