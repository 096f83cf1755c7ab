// The options every drawing command shares: the file to write, whose extension names the format,
// and the drawing's scale; the unit it is drawn in is that of the unit options.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands/unit_options.h"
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
  std::string scale;  // empty: the largest standard scale that fits the page
};

// Adds --crank C, a crank angle in whole degrees from -360 to 360.
void add_crank_option(CLI::App* command, int* crank, const std::string& about);

// Adds --output FILE (required) and, with its help when a drawing is at true size, --scale S.
void add_drawing_options(CLI::App* command, DrawingOptions* options,
                         const std::string& scale_help = {});
// The help of --scale for a drawing on a sheet of its own.
extern const char* const kSheetScaleHelp;

struct DrawingChoice {
  drawing::Format format;
  drawing::LengthUnit unit;
  std::optional<drawing::Scale> scale;
};

// The format, unit and scale the options ask for; `formats` are those the command can write, and
// the drawing is in the unit lengths are shown in. Throws CommandError(kExitUsage) naming the bad
// value.
DrawingChoice resolve_drawing(const DrawingOptions& options,
                              const std::vector<drawing::Format>& formats,
                              const UnitOptions& units);

// Where the drawing is in another unit than the gear record, a line at the foot of the sheet
// that says both.
void note_units(drawing::Sheet* sheet, const LengthStyle& style);

// Adds --format, one of `formats` (the first the default), for the figures printed, and --output
// FILE for a diagram (`diagram`: "the p-V diagram") drawn beside them as SVG, PDF or PNG.
void add_diagram_options(CLI::App* command, std::string* format,
                         const std::vector<std::string>& formats, std::string* output,
                         const std::string& diagram);

// The format of the diagram that --output names, none without one. Throws
// CommandError(kExitUsage) for a file that is not .svg, .pdf or .png.
std::optional<drawing::Format> diagram_format(const std::string& output);

// Writes the drawing to the file whole or not at all (to `out` for no path). Throws
// CommandError: kExitUsage for a sheet the format cannot hold at the scale asked for,
// kExitFailed when the file cannot be written.
void write_drawing(const std::string& path, const drawing::Sheet& sheet, drawing::Format format,
                   const std::string& title, std::ostream& out);

}  // namespace marvane
