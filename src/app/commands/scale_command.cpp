// marvane scale: a gear taken between full size and a model, from the command line.
#include "app/commands/scale_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/commands/command_error.h"
#include "app/commands/events_output.h"
#include "app/commands/gear_save.h"
#include "app/commands/help_style.h"
#include "app/commands/near_miss.h"
#include "app/commands/notch_table.h"
#include "app/commands/number_text.h"
#include "app/commands/output_file.h"
#include "app/commands/search_options.h"
#include "app/commands/valve_options.h"
#include "gear/gear_check.h"
#include "gear/scale.h"
#include "search/optimise.h"

namespace marvane {

namespace {

using Json = nlohmann::ordered_json;

// Being noreturn, it lets a caller use a value straight after the check that would have called it,
// as run_scale does with the ratio.
[[noreturn]] void usage_error(const std::string& message) {
  throw CommandError(kExitUsage, message);
}

// Copied into strings so that one list serves both the exact search and the near-miss hint in
// resolve_kept.
std::vector<std::string> dimension_list() {
  std::vector<std::string> names;
  for (const Dimension& dimension : kDimensions) names.emplace_back(dimension.name);
  return names;
}

// The dimensions --keep names, parted by commas, each one of the nineteen.
std::vector<std::string> resolve_kept(const std::vector<std::string>& texts) {
  const std::vector<std::string> names = dimension_list();
  std::vector<std::string> kept;
  for (const std::string& text : texts) {
    std::size_t start = 0;
    // One name a pass, leaving at the last. For lap,pw the first pass finds the comma at 3 and
    // takes lap; the second starts at 4, finds no comma and takes pw.
    for (;;) {
      const std::size_t comma = text.find(',', start);
      // Without a further comma the count is npos less start, still far beyond the text, and
      // substr stops at its end. start is at most the text's size, so a trailing comma gives an
      // empty name and not an exception.
      const std::string name = text.substr(start, comma - start);
      // Catches an empty text, a doubled comma and a comma at either end.
      if (name.empty())
        usage_error("--keep '" + text + "': an empty name; name dimensions parted by commas, " +
                    "such as lap,pw");
      // An exact match, letter case included. slide is part of the record but not among
      // kDimensions, so it lands here too and gets a reason of its own.
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        const std::string why = name == "slide" ? ": the kind of slide is no length and is never "
                                                  "scaled"
                                                : "";
        usage_error("--keep '" + text + "': there is no dimension '" + name + "'" + why +
                    "; the dimensions are " + dimension_names() + did_you_mean(name, names));
      }
      // A name given twice, in one text or in two, is kept once at its first place, so the head
      // line and the JSON list do not repeat it.
      if (std::find(kept.begin(), kept.end(), name) == kept.end()) kept.push_back(name);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return kept;
}

// A linear search is enough for so short a list. The names were checked in resolve_kept, so false
// here means scaled unless the dimension does not change with size.
bool is_kept(const std::vector<std::string>& kept, std::string_view name) {
  return std::find(kept.begin(), kept.end(), name) != kept.end();
}

// What one gear's side of the comparison holds.
struct Side {
  // Lengths here are in the unit shown, for both sides alike. Row i of one side and row i of the
  // other are the same slide angle, which the tables and the warnings rely on.
  ChosenGear gear;
  PortFace face;
  std::vector<NotchRow> rows;
};

// Where the valve of the scaled gear no longer does its work at full gear.
struct Warning {
  const char* kind = "";                      // "port_opening" or "valve_travel"
  double w = 0;                               // the full-gear notch, degrees
  const char* end = "";                       // "front" or "back"; "" for the valve travel
  double value = 0, limit = 0;                // scaled: the opening and the port width, or the
  // before_value is left 0 for a port opening when the notch failed before scaling; the text then
  // leaves out the comparison.
  double before_value = 0, before_limit = 0;  // travel and what the cut-off needs; and before
  double cut_off = 0;                         // the cut-off judged by, per cent (valve_travel)
  std::string text;
};

// A length of the warnings and the head, in the style shown, with its unit.
std::string length(double value, const LengthStyle& style) {
  return length_text(value, 3, style) + " " + shown_unit(style);
}

// The smaller cut-off of a notch before scaling, the one the valve of the model must still reach;
// none where neither port cuts off in its stroke.
std::optional<double> cut_off_to_keep(const NotchRow& row) {
  // The smaller of the two is the milder test, as the travel needed grows with the cut-off. Front
  // 74 and back 78 give 74; if only one end cuts off, that one is used.
  const std::optional<double> front = row.events.row.front_cut, back = row.events.row.back_cut;
  if (front && back) return std::min(*front, *back);
  return front ? front : back;
}

// full_gear holds indexes into the rows, not angles, and both sides must have been worked out over
// the same list. One notch can give up to three warnings: front port, back port and valve travel.
std::vector<Warning> warnings(const Side& before, const Side& after,
                              const std::vector<int>& full_gear) {
  // Shadows the function of the same name to fix the style; the qualified call is needed, since
  // the plain name inside would mean this lambda.
  const auto length = [&](double value) { return marvane::length(value, after.gear.lengths); };
  std::vector<Warning> found;
  for (int i : full_gear) {
    const NotchRow &was = before.rows[std::size_t(i)], &now = after.rows[std::size_t(i)];
    // A scaled notch that failed has no events to judge.
    if (now.failure) continue;  // its row says why
    const std::string at = "at full gear " + fixed_text(now.w, 3) + ": ";
    // Pairs each end's events after scaling with those before, so one loop body judges both ports.
    const struct {
      const char* end;
      const EndEvents *now, *was;
    } ends[] = {{"front", &now.events.front, &was.events.front},
                {"back", &now.events.back, &was.events.back}};
    for (const auto& end : ends) {
      // An opening equal to the port width counts as full and gives no warning.
      if (end.now->opening >= after.face.pw) continue;
      Warning w;
      w.kind = "port_opening";
      w.w = now.w;
      w.end = end.end;
      w.value = end.now->opening;
      w.limit = after.face.pw;
      w.before_value = was.failure ? 0 : end.was->opening;
      w.before_limit = before.face.pw;
      w.text = at + "the " + std::string(end.end) + " port opens " + length(w.value) +
               ", less than its width " + length(w.limit);
      if (!was.failure)
        w.text += " (before: " + length(w.before_value) + " of " + length(w.before_limit) + ")";
      found.push_back(w);
    }
    // The ports could be judged from the scaled gear alone, but the travel test takes its cut-off
    // from the gear before scaling, so a failure there ends the notch here.
    if (was.failure) continue;
    const std::optional<double> cut = cut_off_to_keep(was);
    if (!cut) continue;
    // By the formula in the command's help, a lap of 1 and a cut-off of 75 % need 2 / sqrt(0.25) =
    // 4. Halve a gear with travel 5 but keep the lap, and 2.5 falls short of 4; with the lap
    // halved too, only 2 is needed.
    const std::optional<double> needs = travel_for_cut_off(after.face.lap, *cut);
    // Without a travel for this cut-off there is nothing to compare; a travel that just equals the
    // need passes.
    if (!needs || now.events.valve_travel >= *needs) continue;
    Warning w;
    w.kind = "valve_travel";
    w.w = now.w;
    w.value = now.events.valve_travel;
    w.limit = *needs;
    w.before_value = was.events.valve_travel;
    // The same cut-off with the lap before scaling, so the two pairs of figures show whether the
    // shortfall came with the scaling or was there already.
    w.before_limit = travel_for_cut_off(before.face.lap, *cut).value_or(0);
    w.cut_off = *cut;
    w.text = at + "the valve travel " + length(w.value) + " is less than the " + length(w.limit) +
             " that a cut-off of " + fixed_text(*cut, 1) + " % (the gear's before scaling) needs " +
             "with the lap " + length(after.face.lap) + " (before: " + length(w.before_value) +
             " against " + length(w.before_limit) + ")";
    found.push_back(w);
  }
  return found;
}

// What the run found, for every format.
struct Comparison {
  // The ratio and the slide angles are kept as typed beside the values read from them, so the
  // output can repeat the user's own words.
  std::string ratio_text;
  double ratio = 0;
  std::vector<std::string> kept;
  std::string over;
  Side before, after;
  std::vector<Warning> warnings;
  // Both stay empty unless --save was given; the writers test for that to leave out the line or to
  // write null.
  std::string saved_as, saved_in;
};

const char* admission_name(Admission admission) {
  return admission == Admission::Outside ? "outside" : "inside";
}

// -1 is the one value read as curved; any other is shown as straight.
std::string slide_name(const locodata& gear) {
  return gear.slide == -1 ? "curved" : "straight";
}

// What stands beside a dimension: kept, or the straight slide's radius that no size changes.
std::string dimension_note(const Comparison& c, const Dimension& dimension) {
  // Tested ahead of the kept list, so the radius of a straight slide gets this note even when
  // --keep names it too.
  if (!scales_with_size(c.before.gear.gear, dimension)) return "straight slide: not scaled";
  if (is_kept(c.kept, dimension.name)) return "kept";
  return "";
}

// Sets the text to the right of a column. The test matters because the sizes are unsigned: without
// it a text wider than the column would make the difference wrap to a huge count. Such a text is
// appended whole and pushes the line out.
void pad(std::string* line, const std::string& text, std::size_t width) {
  if (text.size() < width) line->append(width - text.size(), ' ');
  *line += text;
}

// Joins with commas and a last "and": lap alone, then lap and pw, then lap, pw and rs.
std::string kept_text(const std::vector<std::string>& kept) {
  if (kept.empty()) return "every length scaled";
  std::string text;
  for (std::size_t i = 0; i < kept.size(); i++)
    text += (i == 0 ? "" : i + 1 == kept.size() ? " and " : ", ") + kept[i];
  return text + " kept";
}

// Title, data file and length style come from the gear before scaling; shown_gear gives the scaled
// one the same style but no data file.
std::string table_text(const Comparison& c) {
  const ChosenGear& gear = c.before.gear;
  std::string text =
      title_of(gear.gear) + (gear.data_file.empty() ? "" : " (" + gear.data_file + ")") +
      " scaled " + c.ratio_text + " (factor " + fixed_text(c.ratio, 6) + "), " + kept_text(c.kept) +
      "; lengths in " + (gear.lengths.shown == units::LengthUnit::Inch ? "inches" : "millimetres") +
      "\n";
  text += "mid gear " + fixed_text(gear.w_mid, 1) + " -> " + fixed_text(c.after.gear.w_mid, 1) +
          " degrees, exhaust lap " + length(c.before.face.exhaust_lap, gear.lengths) + " -> " +
          length(c.after.face.exhaust_lap, gear.lengths) + ", " +
          admission_name(c.before.face.admission) + " admission\n\n";
  // Columns of 9, 15 and 16 characters. The first is filled by the word itself here, by spaces
  // after slide, and by resize for each dimension below, which would also cut a name longer than
  // 9.
  std::string line = "dimension";
  pad(&line, "before", 15);
  pad(&line, "after", 16);
  text += line + "\n";
  line = "slide    ";
  pad(&line, slide_name(gear.gear), 15);
  pad(&line, slide_name(c.after.gear.gear), 16);
  text += line + "\n";
  for (const Dimension& dimension : kDimensions) {
    line = std::string(dimension.name);
    line.resize(9, ' ');
    append_length(&line, gear.gear.*dimension.field, 6, 15, gear.lengths);
    append_length(&line, c.after.gear.gear.*dimension.field, 6, 16, gear.lengths);
    const std::string note = dimension_note(c, dimension);
    text += line + (note.empty() ? "" : "   " + note) + "\n";
  }
  text += "\nvalve events at " + c.over + " (" + std::to_string(c.before.rows.size()) +
          (c.before.rows.size() == 1 ? " slide angle" : " slide angles") +
          "), before and after; cut-off, release and compression in per cent of "
          "the stroke, admission in crank degrees\n";
  // The headings must hold at least two line breaks: second and third are where those lines begin,
  // so that each of the three can be given its own prefix.
  const std::string headings = events_table_headings(gear.lengths);
  // A column of its own before them, saying which gear each line is.
  const std::size_t second = headings.find('\n') + 1, third = headings.find('\n', second) + 1;
  // Each prefix is six characters wide, like "before" and "after " in the rows, which keeps the
  // headings over their columns.
  text += "      " + headings.substr(0, second) + "gear  " +
          headings.substr(second, third - second) + "      " + headings.substr(third);
  // The two gears' lines alternate, so each angle can be compared on neighbouring lines.
  for (std::size_t i = 0; i < c.before.rows.size(); i++) {
    text += "before" + events_table_line(c.before.rows[i], gear.lengths);
    text += "after " + events_table_line(c.after.rows[i], gear.lengths);
  }
  text += "\n";
  if (c.warnings.empty())
    text +=
        "no warnings: at full gear each port opens to its width, and the valve travels as far "
        "as the cut-off needs\n";
  for (const Warning& w : c.warnings) text += "warning: " + w.text + "\n";
  if (!c.saved_as.empty()) text += "saved as " + c.saved_as + " in " + c.saved_in + "\n";
  return text;
}

// One header serves both gears because they share a length style. The warnings have no column
// here; run_scale sends them to err.
std::string csv_text(const Comparison& c) {
  std::string text = "gear," + events_csv_header(c.before.gear.lengths) + "\n";
  for (std::size_t i = 0; i < c.before.rows.size(); i++) {
    text += "before," + events_csv_line(c.before.rows[i], c.before.gear.lengths) + "\n";
    text += "after," + events_csv_line(c.after.rows[i], c.before.gear.lengths) + "\n";
  }
  return text;
}

// Lengths are in the unit shown, and slide is the record's own number and not the word used in the
// table.
Json record_json(const locodata& gear) {
  Json record;
  record["name"] = title_of(gear);
  record["slide"] = gear.slide;
  for (const Dimension& dimension : kDimensions)
    record[std::string(dimension.name)] = gear.*dimension.field;
  return record;
}

// json_head opens the object and leaves it open without a comma after its last member, so each
// piece added below begins with its own. Strings go through dump to be quoted and escaped.
std::string json_text(const Comparison& c) {
  std::string text = "{\n" + json_head(c.before.gear, c.before.face);
  Json scaled;
  scaled["gear"] = record_json(c.after.gear.gear);
  scaled["mid_gear"] = c.after.gear.w_mid;
  // A braced list of pairs that each start with a string becomes a JSON object, not an array.
  scaled["options"] = {{"exhaust_lap", c.after.face.exhaust_lap},
                       {"admission", admission_name(c.after.face.admission)}};
  text += ",\n  \"ratio\": " + Json(c.ratio).dump() +
          ",\n  \"ratio_text\": " + Json(c.ratio_text).dump() +
          ",\n  \"kept\": " + Json(c.kept).dump() + ",\n  \"scaled\": " + scaled.dump();
  Json dimensions = Json::array();
  // "scaled" needs both conditions: the rs of a straight slide is false although it is not in the
  // kept list, and so is a kept lap.
  for (const Dimension& dimension : kDimensions)
    dimensions.push_back({{"name", dimension.name},
                          {"before", c.before.gear.gear.*dimension.field},
                          {"after", c.after.gear.gear.*dimension.field},
                          {"scaled", scales_with_size(c.before.gear.gear, dimension) &&
                                         !is_kept(c.kept, dimension.name)}});
  text += ",\n  \"dimensions\": " + dimensions.dump() + ",\n  \"over\": " + Json(c.over).dump();
  text += ",\n  \"notches\": [";
  for (std::size_t i = 0; i < c.before.rows.size(); i++) {
    // The angle is taken from the row before scaling and stands for both. The comma comes before
    // every notch but the first, since JSON allows none after the last.
    text += std::string(i ? "," : "") +
            "\n    {\"slide_angle\": " + fixed_text(c.before.rows[i].w, 6) +
            ", \"before\": " + events_json_row(c.before.rows[i], c.before.gear.lengths) +
            ", \"after\": " + events_json_row(c.after.rows[i], c.before.gear.lengths) + "}";
  }
  Json warnings = Json::array();
  for (const Warning& w : c.warnings) {
    // end and cut_off are written only where they mean something: a valve travel warning has no
    // end, and a port opening warning leaves the cut-off at 0.
    Json item = {{"kind", w.kind}, {"slide_angle", w.w}};
    if (*w.end) item["end"] = w.end;
    item["value"] = w.value;
    item["limit"] = w.limit;
    item["before_value"] = w.before_value;
    item["before_limit"] = w.before_limit;
    if (w.cut_off > 0) item["cut_off"] = w.cut_off;
    item["text"] = w.text;
    warnings.push_back(item);
  }
  text += "\n  ],\n  \"warnings\": " + warnings.dump();
  // A default Json is null, which marks that nothing was saved. The path goes through utf8_text
  // because dump throws on bytes that are not UTF-8, and a file name may hold such bytes.
  const Json saved = c.saved_as.empty() ? Json() : Json(c.saved_as);
  const Json saved_in = c.saved_in.empty() ? Json() : Json(utf8_text(c.saved_in));
  text += ",\n  \"saved_as\": " + saved.dump() + ",\n  \"saved_in\": " + saved_in.dump() + "\n}\n";
  return text;
}

// The scaled gear in the record's unit as the data file would hold it, six decimals, so that
// what is shown is what a save gives back; checked there as every gear is, and refused with every
// reason. Its mid gear, which no unit changes, goes to w_mid.
locodata scaled_record(const ChosenGear& gear, double ratio, const std::vector<std::string>& kept,
                       const std::string& ratio_text, double* w_mid) {
  const LengthStyle& lengths = gear.lengths;
  // The gear arrives in the unit shown, so it is turned back to the record's unit before scaling;
  // the rounding below has to happen in the unit that is stored.
  locodata record =
      scaled_gear(gear_converted(gear.gear, lengths.shown, lengths.record), ratio, kept);
  // Rounded before the check, so the verdict and the mid gear belong to the figures a save would
  // write and not to slightly different ones.
  for (const Dimension& dimension : kDimensions)
    record.*dimension.field = stored_value(record.*dimension.field);
  const GearCheck check = check_gear(record);
  if (!check.sound()) {
    // Every reason goes on a line of its own in one message, so the user can mend them all at
    // once.
    std::string why = "the gear scaled " + ratio_text + " cannot be analysed:";
    for (const GearReason& reason : check.reasons) why += "\n" + reason.text;
    throw CommandError(kExitFailed, why);
  }
  *w_mid = *check.w_mid;
  return record;
}

// The same gear as the command shows it, in the unit shown.
ChosenGear shown_gear(const ChosenGear& before, const locodata& record, double w_mid) {
  // The events are worked out from this converted record, so they are those of the rounded gear.
  // note and data_file are left as a new ChosenGear has them, for this gear was not read from a
  // file.
  ChosenGear after;
  after.lengths = before.lengths;
  after.gear = gear_converted(record, before.lengths.record, before.lengths.shown);
  after.w_mid = w_mid;
  return after;
}

}  // namespace

// As the options refer to *command, it must live until the line is parsed and run. The ratio and
// the ranges are stored as text and read in run_scale, which words their errors.
CLI::App* add_scale_command(CLI::App* program, ScaleCommand* command) {
  CLI::App* scale = program->add_subcommand(
      "scale",
      "The gear taken to another size, between full size and a model: every length of the "
      "record multiplied by the ratio (the rs of a straight slide, which stands for no curve, "
      "stays 10000), those named by --keep kept; the exhaust lap scales with the lap. Prints the "
      "dimensions before and after and the valve events of both at the slide angles of --over. "
      "Warns at full gear (the largest angle of --over forward and back) where a port of the "
      "scaled gear no longer opens to its full width, and where its valve travel falls below "
      "what the cut-off of the gear before scaling needs with the scaled lap: 2 lap / sqrt(1 - "
      "cut-off), the travel of a valve moved harmonically that opens at dead centre (the known "
      "trap: laps and ports kept at a workable size while the travel is scaled down). Exit "
      "status 1 when the scaled gear cannot be analysed or a notch cannot be placed, 2 for a bad "
      "command line.");
  add_gear_options(scale, &command->gear);
  scale
      ->add_option(
          "--ratio", command->ratio,
          "the new size to the old, A:B: 1:11.3 takes a full-size gear down to 5 in gauge, "
          "1:8 to 7 1/4 in, 11.3:1 a 5 in gauge model up to full size; or a factor "
          "(0.0885); unitless")
      ->type_name("RATIO")
      ->required();
  // One text for each --keep: an option with a vector would otherwise go on taking the words that
  // follow it. More names come by commas or by repeating the option.
  scale
      ->add_option("--keep", command->keep,
                   "dimensions left as they are, parted by commas (such as lap,pw); repeatable")
      ->type_name("FIELDS")
      ->allow_extra_args(false);
  // Must come before the option is added, because capture_default_str reads the value held at that
  // moment for the help.
  command->over = kDefaultOver;
  scale
      ->add_option("--over", command->over,
                   "the slide angles of the table: angles and FROM:TO:STEP ranges parted by "
                   "commas, '+-' before one for forward and back; full gear is the largest "
                   "forward and back")
      ->type_name("RANGES")
      ->capture_default_str();
  scale
      ->add_option("--save", command->save,
                   "append the scaled gear under this new title to the data file: the one --file "
                   "names, else the one the gear came from, else mardata here (a title in use is "
                   "refused)")
      ->type_name("TITLE");
  add_valve_options(scale, &command->exhaust_lap, &command->admission);
  // The first of the list, table, is also set as the default format.
  add_output_options(scale, &command->format, {"table", "csv", "json"}, &command->output);
  set_example(scale, "marvane scale --ratio 1:11.3 --keep lap,pw --over +-25");
  return scale;
}

// The options that need no gear are read first, then the gear is scaled and the title looked up,
// and only then are the notches swept. The save comes before the text is made, because the text
// says where the gear went.
int run_scale(const ScaleCommand& command, std::ostream& out, std::ostream& err) {
  const RatioReading ratio = read_ratio(command.ratio);
  if (!ratio.ratio) usage_error("--ratio " + ratio.why);
  Comparison c;
  // New size to old: 1:8 is a factor of 0.125, so a length of 100 becomes 12.5, and 11.3:1 makes
  // lengths 11.3 times as long.
  c.ratio = *ratio.ratio;
  c.ratio_text = command.ratio;
  c.kept = resolve_kept(command.keep);
  // An empty title means no save, here and at each later test.
  if (!command.save.empty()) check_title(command.save, "--save");
  const Notches over = resolve_over(command.over);
  c.over = command.over;

  c.before.gear = resolve_gear(command.gear);
  if (c.before.gear.note) err << "marvane scale: " << *c.before.gear.note << "\n";
  c.before.face = resolve_face(c.before.gear, command.exhaust_lap, command.admission);
  double w_mid = 0;
  // Kept in the record's unit beside the shown gear: this is what save_gear is given, so a save
  // does not pass through a second conversion.
  locodata record = scaled_record(c.before.gear, c.ratio, c.kept, c.ratio_text, &w_mid);
  // Set before shown_gear copies the record, so the scaled gear also carries the new title in the
  // output.
  if (!command.save.empty()) set_title(&record, command.save);
  c.after.gear = shown_gear(c.before.gear, record, w_mid);
  // The typed exhaust lap is read a second time at its size before scaling and then multiplied
  // below. At 1:8 a lap of 2 becomes 0.25; with --keep lap it stays 2.
  c.after.face = resolve_face(c.after.gear, command.exhaust_lap, command.admission);
  // The exhaust lap is a lap of the same valve: it goes with the steam lap.
  if (!is_kept(c.kept, "lap")) c.after.face.exhaust_lap *= c.ratio;
  // The title is looked up before the sweeps, so one already in use is refused before that work is
  // done and before anything is written.
  const std::string path = command.save.empty() ? "" : save_path(command.gear, c.before.gear);
  if (!command.save.empty()) check_free(path, command.save, "--save");

  // Both tables use the same list of angles, each with its own mid gear; that is what makes equal
  // indexes comparable.
  c.before.rows = notch_table(c.before.gear.gear, c.before.face, over.w, c.before.gear.w_mid);
  c.after.rows = notch_table(c.after.gear.gear, c.after.face, over.w, c.after.gear.w_mid);
  c.warnings = warnings(c.before, c.after, over.full_gear);
  if (!command.save.empty()) {
    save_gear(path, command.save, record, "--save", "scale", err);
    c.saved_as = command.save;
    c.saved_in = path;
  }
  // Anything but csv and json falls to the table; add_output_options lets only the three names
  // through.
  const std::string text = command.format == "csv"    ? csv_text(c)
                           : command.format == "json" ? json_text(c)
                                                      : table_text(c);
  write_result(command.output, text, out);
  // The CSV has only the notches: the warnings are told beside it.
  if (command.format == "csv")
    for (const Warning& w : c.warnings) err << "marvane scale: warning: " << w.text << "\n";
  // A notch that failed on either side sets the status, after the output that shows it has been
  // written. Warnings do not change it.
  const auto failed = [](const NotchRow& row) { return row.failure.has_value(); };
  return std::any_of(c.before.rows.begin(), c.before.rows.end(), failed) ||
                 std::any_of(c.after.rows.begin(), c.after.rows.end(), failed)
             ? kExitFailed
             : 0;
}

}  // namespace marvane
