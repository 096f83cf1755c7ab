// The options of the drawing commands, and the writing of a drawing's file.
#include "app/commands/drawing_options.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"
#include "app/commands/gear_options.h"
#include "app/commands/help_style.h"
#include "app/commands/output_file.h"

namespace marvane {

namespace {

// The switch has no default, so a compiler that warns of unhandled enumerators points here when a
// format is added. Dxf leaves by the final return, which also gives every path a value.
const char* extension(drawing::Format format) {
  switch (format) {
    case drawing::Format::Svg:
      return ".svg";
    case drawing::Format::Pdf:
      return ".pdf";
    case drawing::Format::Png:
      return ".png";
    case drawing::Format::Dxf:
      break;
  }
  return ".dxf";
}

}  // namespace

// A const at namespace scope is private to its file unless declared extern first; the declaration
// in the header is what lets other files link to it.
const char* const kSheetScaleHelp =
    "the drawing's scale, such as 1:5, 2:1 or 0.2 (default: the largest standard scale at which "
    "it fits on A4; a larger sheet where the scale asks for one)";

void add_drawing_options(CLI::App* command, DrawingOptions* options,
                         const std::string& scale_help) {
  command
      ->add_option("--output", options->output,
                   "the file to write, whole or not at all; its extension names the format")
      ->type_name("FILE")
      ->required()
      ->group(kOutputGroup);
  if (!scale_help.empty())
    command->add_option("--scale", options->scale, scale_help)->type_name("S")->group(kOutputGroup);
}

// The default shown in the help is read from *crank while the option is being added, so it must
// hold its starting value by then.
void add_crank_option(CLI::App* command, int* crank, const std::string& about) {
  // A crank angle is taken in whole degrees, as the analysis turns the crank.
  const CLI::Validator whole_degrees(
      [](std::string& text) -> std::string {
        std::size_t end = 0;
        long degrees = 0;
        // stol throws both for text with no number and for one too large for a long; either way
        // end is 0 and the text is refused below.
        try {
          degrees = std::stol(text, &end);
        } catch (const std::exception&) {
          end = 0;
        }
        // stol stops at the first character it cannot use, so the whole text must have been
        // consumed. For "12.5" it reads 12 with end 2 against a size of 4, and the value is
        // refused rather than cut to 12.
        if (end == 0 || end != text.size())
          return "'" + text + "' must be a whole number of degrees, from -360 to 360";
        // Both limits are allowed: 360 and -360 pass, 361 does not. An empty string is how a CLI11
        // validator accepts a value.
        if (degrees < -360 || degrees > 360) return text + " is beyond -360 to 360 degrees";
        return "";
      },
      "");
  command->add_option("--crank", *crank, about)
      ->type_name("C")
      ->check(whole_degrees)
      ->capture_default_str();
}

DrawingChoice resolve_drawing(const DrawingOptions& options,
                              const std::vector<drawing::Format>& formats,
                              const UnitOptions& units) {
  const std::optional<drawing::Format> format = drawing::format_of(options.output);
  bool known = false;
  std::string names;
  for (drawing::Format f : formats) {
    // An extension that format_of does not know and one this command cannot write end alike, with
    // known false. When known is true, format holds a value, which the dereference after the check
    // relies on.
    known = known || (format && *format == f);
    names += std::string(names.empty() ? "" : ", ") + extension(f);
  }
  if (!known)
    throw CommandError(kExitUsage, "--output '" + options.output +
                                       "': the extension names the format, one of " + names);
  // The scale stays empty unless --scale was given, and the drawing then chooses its own.
  DrawingChoice choice{*format, resolve_units(units).shown, std::nullopt};
  if (!options.scale.empty()) {
    choice.scale = drawing::parse_scale(options.scale);
    if (!choice.scale)
      throw CommandError(kExitUsage, "--scale '" + options.scale +
                                         "': a scale is such as 1:5, 2:1 or 0.2, above 0");
  }
  return choice;
}

void add_diagram_options(CLI::App* command, std::string* format,
                         const std::vector<std::string>& formats, std::string* output,
                         const std::string& diagram) {
  *format = formats.front();
  // *format was set to the first entry just above, so that capture_default_str shows it as the
  // default. The list of formats must therefore not be empty.
  command->add_option("--format", *format, "how the figures are written")
      ->check(CLI::IsMember(formats))
      ->capture_default_str()
      ->group(kOutputGroup);
  command
      ->add_option("--output", *output,
                   "draw " + diagram + " into FILE, whole or not at all: .svg, .pdf or .png")
      ->type_name("FILE")
      ->group(kOutputGroup);
}

std::optional<drawing::Format> diagram_format(const std::string& output) {
  if (output.empty()) return std::nullopt;
  const std::optional<drawing::Format> format = drawing::format_of(output);
  // format_of recognises .dxf as well, so it has to be turned away here by name.
  if (!format || *format == drawing::Format::Dxf)
    throw CommandError(kExitUsage,
                       "--output '" + output + "': the diagram is drawn as .svg, .pdf or .png");
  return format;
}

void note_units(drawing::Sheet* sheet, const LengthStyle& style) {
  // Nothing is added when the record and the drawing share a unit.
  if (style.record == style.shown) return;
  drawing::Figure note;
  const int layer = note.layer({"NOTES", {0, 0, 0, 7}, 0.25, false});
  const std::string line = std::string("lengths in ") + drawing::unit_words(style.shown) +
                           "; the gear record is in " + drawing::unit_words(style.record) +
                           " (1 in = 25.4 mm)";
  note.add(layer, drawing::label({sheet->width_mm - drawing::kMarginMm, drawing::kMarginMm / 2},
                                 line, 2.5, drawing::Across::Right));
  // The note goes in as a view of its own with the page's mapping, since its position is given in
  // millimetres of paper and must not be scaled with the gear.
  sheet->views.push_back({note, drawing::page_mapping(*sheet)});
}

void write_drawing(const std::string& path, const drawing::Sheet& sheet, drawing::Format format,
                   const std::string& title, std::ostream& out) {
  std::string bytes;
  // The whole drawing is rendered in memory before the file is touched. A value that is not a
  // number counts as a failed result, other drawing errors as a bad request. Should
  // NotANumberError derive from DrawingError, its handler has to stay first to keep the two
  // statuses apart.
  try {
    bytes = drawing::render(sheet, format, title);
  } catch (const drawing::NotANumberError& error) {
    throw CommandError(kExitFailed, error.what());
  } catch (const drawing::DrawingError& error) {
    throw CommandError(kExitUsage, error.what());
  }
  write_result(path, bytes, out);
}

}  // namespace marvane
