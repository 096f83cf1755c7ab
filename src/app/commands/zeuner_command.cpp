// marvane zeuner: the valve motion against the harmonic motion of its equivalent eccentric.
#include "app/commands/zeuner_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/commands/command_error.h"
#include "app/commands/drawing_options.h"
#include "app/commands/events_output.h"
#include "app/commands/help_style.h"
#include "app/commands/number_text.h"
#include "app/commands/output_file.h"
#include "app/commands/valve_options.h"
#include "drawing/engine_drawing.h"
#include "drawing/render.h"
#include "engine/eccentric.h"
#include "gear/gear_error.h"
#include "gear/sweep.h"
#include "search/work_gang.h"

namespace marvane {

namespace {

// Sets the valve motion of the gear beside the harmonic motion of one equivalent eccentric.
// run_zeuner resolves the gear and port face, solves the chosen notch through eccentric_at, and
// derives the harmonic events from its eccentric. The same eccentric_at then runs over the locus
// angles through gang_map. The results feed either the table or the JSON writer and, if an output
// file is named, the diagram. A chosen notch that cannot be placed ends the command, while a
// failed locus notch only carries its reason along.
constexpr const char* kLocusAngles = "-25:25:2.5";
using Json = nlohmann::ordered_json;

// The eccentric at one notch with the direction the crank turns there.
struct NotchEccentric {
  double w = 0;
  // The crank's direction from the sweep: positive is forward, negative backward. It mirrors the
  // eccentric's y and the event angles, which are otherwise kept as if running forward.
  int step = 1;
  engine::EquivalentEccentric eccentric;
  FullValveEvents gear_events;
  std::optional<std::string> failure;
};

// A GearError becomes text in failure instead of leaving the function, so one bad notch does not
// end a whole locus. Look at failure before using the eccentric or the events: after an error they
// may still hold their initial values. Other exceptions pass through.
NotchEccentric eccentric_at(const locodata& gear, const PortFace& face, double w) {
  NotchEccentric at;
  at.w = w;
  try {
    const Sweep s = sweep(gear, w);
    at.step = s.step;
    at.eccentric = engine::equivalent_eccentric(s.valtrav.data());
    at.gear_events = full_valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab, face);
  } catch (const GearError& error) {
    at.failure = error.what();
  }
  return at;
}

// The eccentric's centre in the crank's plane as drawn: forward running turns the crank
// anticlockwise, backward running clockwise.
Point centre_of(const NotchEccentric& at) {
  // Only y changes sign: (0.5, 1.5) becomes (0.5, -1.5) when step is -1. The table, the JSON and
  // the diagram all take y from here, so they agree on the direction.
  return {at.eccentric.x, at.step * at.eccentric.y};
}

// The largest of the higher harmonics against the first, per cent.
double largest_higher_pct(const engine::EquivalentEccentric& e) {
  // A motion with no first harmonic has nothing to compare against; 0 avoids the division.
  // Otherwise a radius of 2 with a largest higher harmonic of 0.05 gives 2.5 per cent.
  if (e.radius <= 0) return 0;
  return 100 * *std::max_element(e.higher.begin(), e.higher.end()) / e.radius;
}

// One event as the gear and the harmonic motion give it, at both ends of the cylinder. The table
// uses every field, while the JSON takes only the four values. A value may be absent, which the
// output helpers accept as an optional.
struct Row {
  const char* words;
  int decimals;
  bool length;  // else degrees or per cent
  std::optional<double> gear_front, harmonic_front, gear_back, harmonic_back;
};

// The order of these rows is tied to the keys array in figures_json, which names them by position.
// A row added, removed or moved here needs the same change there, or values appear under the wrong
// key or the index runs past the array.
std::vector<Row> event_rows(const NotchEccentric& at, const engine::HarmonicEvents& h) {
  const FullValveEvents& g = at.gear_events;
  return {
      {"lead", 3, true, g.row.front_lead, h.front.lead, g.row.back_lead, h.back.lead},
      {"opening to steam", 3, true, g.front.opening, h.front.opening, g.back.opening,
       h.back.opening},
      {"admission (crank degrees before dead centre)", 1, false, g.front.admission,
       h.front.admission_deg, g.back.admission, h.back.admission_deg},
      {"cut-off (% of stroke)", 1, false, g.row.front_cut, h.front.cut_off, g.row.back_cut,
       h.back.cut_off},
      {"release (% of stroke)", 1, false, g.front.release, h.front.release, g.back.release,
       h.back.release},
      {"compression (% of return stroke)", 1, false, g.front.compression, h.front.compression,
       g.back.compression, h.back.compression},
  };
}

// Pads on the right and never cuts: text already at the width comes back whole, and longer text
// pushes the columns after it out of line. The row labels must therefore stay below the 46
// characters used in the table.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Entry k names harmonic k + 2, because the first harmonic is the eccentric itself. The table
// indexes this with the positions in higher, so higher may hold at most six values.
const char* kOrdinals[] = {"2nd", "3rd", "4th", "5th", "6th", "7th"};

std::string figures_table(const ChosenGear& gear, const NotchEccentric& at,
                          const engine::HarmonicEvents& h,
                          const std::vector<NotchEccentric>& locus) {
  const engine::EquivalentEccentric& e = at.eccentric;
  const LengthStyle& style = gear.lengths;
  std::string text = title_of(gear.gear) + " at slide angle " + fixed_text(at.w, 3) +
                     " degrees: the equivalent eccentric, lengths in " + shown_unit(style) + "\n";
  const auto line = [&](const std::string& words, const std::string& value) {
    text += padded(words, 46) + value + "\n";
  };
  // Four decimals are this table's own choice; --decimals and --fractions reach the value through
  // the style.
  const auto length = [&](double value) { return length_text(value, 4, style); };
  line("radius (half travel of the harmonic motion)", length(e.radius));
  line("angle of advance (degrees)", fixed_text(e.advance_deg, 3));
  line("mean of the travel", length(e.mean));
  line("centre of the eccentric (x, y)", length(e.x) + ", " + length(centre_of(at).y));
  std::string higher;
  // The harmonics are held as lengths and turned into per cent here: 0.03 against a radius of 2
  // prints as 2nd 1.50. A zero radius prints zeros instead of dividing.
  for (std::size_t k = 0; k < e.higher.size(); k++)
    higher += std::string(k ? "  " : "") + kOrdinals[k] + " " +
              fixed_text(e.radius > 0 ? 100 * e.higher[k] / e.radius : 0, 2);
  line("higher harmonics (% of the first)", higher);
  line("what the first harmonic leaves (rms)", length(e.residual_rms));
  // Each heading is nine characters wide, to match the width of 9 given to the number columns
  // below.
  text += "\n" + padded("events", 46) + "     gear harmonic     gear harmonic\n";
  text += padded("", 46) + "    front    front     back     back\n";
  for (const Row& row : event_rows(at, h)) {
    std::string l = padded(row.words, 46);
    // The order here must follow the two heading lines: front gear, front harmonic, back gear,
    // back harmonic.
    for (const std::optional<double>& v :
         {row.gear_front, row.harmonic_front, row.gear_back, row.harmonic_back}) {
      if (row.length)
        append_length(&l, v, row.decimals, 9, style);
      else
        append_number(&l, v, row.decimals, 9);
    }
    text += l + "\n";
  }
  text +=
      "\nthe eccentric over the notches (higher: the largest higher harmonic, % of the first)\n"
      "    slide   radius  advance        x        y   higher\n";
  for (const NotchEccentric& n : locus) {
    std::string l;
    append_number(&l, n.w, 3, 9);
    // A notch that failed keeps its line, with the angle and the reason, so the table still shows
    // every angle asked for.
    if (n.failure) {
      text += l + "  cannot be placed: " + *n.failure + "\n";
      continue;
    }
    append_length(&l, n.eccentric.radius, 4, 9, style);
    append_number(&l, n.eccentric.advance_deg, 3, 9);
    append_length(&l, centre_of(n).x, 4, 9, style);
    append_length(&l, centre_of(n).y, 4, 9, style);
    append_number(&l, largest_higher_pct(n.eccentric), 2, 9);
    text += l + "\n";
  }
  return text;
}

// Writes the JSON by hand, so each comma is placed explicitly between members. The values go out
// without the length style, so --decimals and --fractions do not shape the members written here.
std::string figures_json(const ChosenGear& gear, const PortFace& face, const NotchEccentric& at,
                         const engine::HarmonicEvents& h,
                         const std::vector<NotchEccentric>& locus) {
  const engine::EquivalentEccentric& e = at.eccentric;
  std::string text = "{\n" +
                     json_head(gear, face,
                               "\"cut_off\":\"% of stroke\",\"release\":\"% of stroke\","
                               "\"compression\":\"% of return stroke\",\"largest_higher_pct\":"
                               "\"% of the first harmonic\"") +
                     ",\n  \"slide_angle\": " + fixed_text(at.w, 6) + ",\n  \"eccentric\": {";
  append_json_member(&text, "radius", e.radius);
  text += ',';
  append_json_member(&text, "advance_deg", e.advance_deg);
  text += ',';
  append_json_member(&text, "mean", e.mean);
  text += ',';
  append_json_member(&text, "x", centre_of(at).x);
  text += ',';
  append_json_member(&text, "y", centre_of(at).y);
  text += ",\"higher\":[";
  // These are lengths, unlike the percentages in the table: the harmonic of 0.03 is written as
  // 0.030000.
  for (std::size_t k = 0; k < e.higher.size(); k++)
    text += (k ? "," : "") + fixed_text(e.higher[k], 6);
  text += "],";
  append_json_member(&text, "residual_rms", e.residual_rms);
  text += "},\n  \"events\": [";
  // One key for each row of event_rows, in the same order.
  const char* keys[] = {"lead", "opening", "admission_deg", "cut_off", "release", "compression"};
  std::size_t i = 0;
  for (const Row& row : event_rows(at, h)) {
    text += std::string(i ? "," : "") + "\n    {\"event\":" + Json(keys[i]).dump() + ",";
    append_json_member(&text, "gear_front", row.gear_front);
    text += ',';
    append_json_member(&text, "harmonic_front", row.harmonic_front);
    text += ',';
    append_json_member(&text, "gear_back", row.gear_back);
    text += ',';
    append_json_member(&text, "harmonic_back", row.harmonic_back);
    text += "}";
    i++;
  }
  text += "\n  ],\n  \"locus\": [";
  for (std::size_t n = 0; n < locus.size(); n++) {
    text += std::string(n ? "," : "") + "\n    {";
    append_json_member(&text, "slide_angle", locus[n].w);
    // A failed notch has only its slide angle and the reason; readers must expect the other
    // members to be missing. The dump call quotes the reason and escapes any characters JSON does
    // not allow.
    if (locus[n].failure) {
      text += ",\"failure\":" + Json(*locus[n].failure).dump() + "}";
      continue;
    }
    text += ',';
    append_json_member(&text, "radius", locus[n].eccentric.radius);
    text += ',';
    append_json_member(&text, "advance_deg", locus[n].eccentric.advance_deg);
    text += ',';
    append_json_member(&text, "x", centre_of(locus[n]).x);
    text += ',';
    append_json_member(&text, "y", centre_of(locus[n]).y);
    text += ',';
    append_json_member(&text, "largest_higher_pct", largest_higher_pct(locus[n].eccentric));
    text += "}";
  }
  return text + "\n  ]\n}\n";
}

// Gathers what the drawing needs. The chosen notch must have been placed, and locus must not be
// empty, since the last note reads its first and last entries.
drawing::ZeunerDiagram diagram_of(const ChosenGear& gear, const PortFace& face,
                                  const NotchEccentric& at, const engine::HarmonicEvents& h,
                                  const std::vector<NotchEccentric>& locus) {
  drawing::ZeunerDiagram d;
  d.title =
      title_of(gear.gear) + ": Zeuner diagram at slide angle " + fixed_text(at.w, 1) + " degrees";
  d.eccentric = centre_of(at);
  d.lap = face.lap;
  d.exhaust_lap = face.exhaust_lap;
  // Inside admission swaps which end of the cylinder takes steam for the same valve displacement,
  // so the two circles exchange their labels while their geometry stays the same.
  const bool outside = face.admission == Admission::Outside;
  d.steam_circle = outside ? "valve circle: front steam, back exhaust"
                           : "valve circle: back steam, front exhaust";
  d.exhaust_circle = outside ? "its opposite: back steam, front exhaust"
                             : "its opposite: front steam, back exhaust";
  // Angles are turned to the drawn direction of the crank: a cut-off at 110 degrees is drawn at
  // -110 when running backward. An event that does not occur is left out of the list.
  const auto event = [&](const char* name, const std::optional<double>& psi_deg) {
    if (psi_deg) d.events.push_back({name, at.step * *psi_deg});
  };
  // Admission is counted in degrees before dead centre, the other events after it, hence the minus
  // sign: 5 degrees before becomes -5 running forward and 5 running backward.
  event("front admission",
        h.front.admission_deg ? std::optional(-*h.front.admission_deg) : std::nullopt);
  event("front cut-off", h.front.cut_off_deg);
  event("front release", h.front.release_deg);
  event("front compression", h.front.compression_deg);
  // Failed notches have no centre to draw; skipping them makes their placed neighbours adjacent in
  // the locus.
  for (const NotchEccentric& n : locus)
    if (!n.failure) d.locus.push_back(centre_of(n));
  const engine::EquivalentEccentric& e = at.eccentric;
  d.notes = {std::string("lengths in ") + shown_unit(gear.lengths),
             "radius " + fixed_text(e.radius, 4) + ", advance " + fixed_text(e.advance_deg, 2) +
                 " degrees",
             "lap " + fixed_text(face.lap, 4) + ", exhaust lap " + fixed_text(face.exhaust_lap, 4),
             "largest higher harmonic " + fixed_text(largest_higher_pct(e), 1) + " % of the first",
             std::string("crank turning ") +
                 (at.step > 0 ? "anticlockwise (forward)" : "clockwise (backward)"),
             "locus over slide angles " + fixed_text(locus.front().w, 1) + " to " +
                 fixed_text(locus.back().w, 1)};
  return d;
}

}  // namespace

// The parse writes straight into command, so it must outlive the program's parsing. Nothing is
// calculated here.
CLI::App* add_zeuner_command(CLI::App* program, ZeunerCommand* command) {
  CLI::App* zeuner = program->add_subcommand(
      "zeuner",
      "The equivalent eccentric of the gear at one notch: the first harmonic of the valve travel "
      "over the crank (radius, angle of advance), the size of the higher harmonics, and the "
      "events the harmonic motion gives beside the gear's own; over the notches of --angles the "
      "eccentric's centre. --output draws the Zeuner diagram: the valve circle, the lap and "
      "exhaust-lap circles, the crank at the four events, the locus of the eccentric's centre. "
      "Lengths in the unit shown (--show). Exit status 1 when the gear cannot be placed at the "
      "notch, "
      "2 for a bad command line.");
  add_gear_options(zeuner, &command->gear);
  zeuner->add_option("--angle", command->w, "the slide angle of the notch, degrees")
      ->type_name("W")
      ->required();
  // The field stays empty unless the option is typed, and run_zeuner then puts in kLocusAngles;
  // the help text therefore has to spell the default out itself.
  zeuner
      ->add_option("--angles", command->locus,
                   "the notches of the locus of the eccentric's centre, FROM:TO:STEP (default " +
                       std::string(kLocusAngles) + ")")
      ->type_name("FROM:TO:STEP");
  add_valve_options(zeuner, &command->exhaust_lap, &command->admission);
  add_diagram_options(zeuner, &command->format, {"table", "json"}, &command->output,
                      "the Zeuner diagram");
  set_example(zeuner, "marvane zeuner --angle 20 --output zeuner.svg");
  return zeuner;
}

int run_zeuner(const ZeunerCommand& command, std::ostream& out, std::ostream& err) {
  // A double can hold nan or infinity, which are no angles to solve for.
  if (!std::isfinite(command.w)) throw CommandError(kExitUsage, "--angle: not a slide angle");
  const std::optional<drawing::Format> format = diagram_format(command.output);
  const std::vector<double> angles =
      angle_range(command.locus.empty() ? kLocusAngles : command.locus);
  const ChosenGear gear = resolve_gear(command.gear);
  // The note goes to the error stream, so the JSON or table on standard output stays free of it.
  if (gear.note) err << "marvane zeuner: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear, command.exhaust_lap, command.admission);
  const NotchEccentric at = eccentric_at(gear.gear, face, command.w);
  // The chosen notch is solved and checked before the locus, so a failure here costs one sweep and
  // prints no figures.
  if (at.failure)
    throw CommandError(kExitFailed, "the gear cannot be placed at slide angle " +
                                        fixed_text(command.w, 3) + ": " + *at.failure);
  const engine::HarmonicEvents h =
      engine::harmonic_events(at.eccentric, face, gear.gear.ab, gear.gear.cb);
  // Result i belongs to angles[i], the order both writers and the diagram rely on. The tasks share
  // gear, face and angles by reference and only read them; keep it so, as they may run side by
  // side.
  const std::vector<NotchEccentric> locus = gang_map<NotchEccentric>(
      angles.size(), [&](std::size_t i) { return eccentric_at(gear.gear, face, angles[i]); });

  const std::string text = command.format == "json" ? figures_json(gear, face, at, h, locus)
                                                    : figures_table(gear, at, h, locus);
  // The diagram is made before the figures are printed, so a drawing or file error that throws
  // leaves no table behind. A DrawingError is reported as a usage error.
  if (format) {
    const drawing::ZeunerDiagram d = diagram_of(gear, face, at, h, locus);
    std::string bytes;
    try {
      bytes = drawing::render(drawing::zeuner_sheet(d), *format, d.title);
    } catch (const drawing::DrawingError& error) {
      throw CommandError(kExitUsage, error.what());
    }
    write_result(command.output, bytes, out);
  }
  write_result("", text, out);
  return 0;
}

}  // namespace marvane
