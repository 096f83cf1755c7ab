// A study's grid and a search's report as text, CSV and JSON. The JSON holds the CSV's numbers:
// six decimals.
#include "app/commands/search_output.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/commands/number_text.h"
#include "app/commands/search_options.h"

namespace marvane {

namespace {

using Json = nlohmann::ordered_json;

// Shared by the headings and the cells of the study table, so the two stay in line only while both
// pad to this width.
constexpr std::size_t kColumn = 12;
// The heading of the last CSV column and the JSON member of a row that could not be placed.
constexpr const char* kFailure = "failure";

// A value as a person writes it: no trailing zeros ("18", "7.585").
std::string short_number(double value) {
  // The six decimals give the trimming its stop: 100.000000 loses its zeros back to the point and
  // then the point, leaving 100. Without a point in the text the loop would eat the zeros of the
  // whole number as well.
  std::string text = fixed_text(value, 6);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// Right-aligns the text by putting blanks before it. Text as wide as the column or wider is added
// whole with no blank between, so it runs into what stands before it and pushes the rest of the
// line along.
void pad(std::string* line, const std::string& text, std::size_t width) {
  if (text.size() < width) line->append(width - text.size(), ' ');
  *line += text;
}

// Reads failed_w and why, so it is called only for a gear that could not be placed; the callers
// test placed first.
std::string why_not(const MeritSummary& figures) {
  return "at slide angle " + short_number(figures.failed_w) + ": " + figures.why;
}

// The members come out in the order they are set here, as Json is the ordered kind. The dimensions
// are read through the field pointers of kDimensions, so a dimension added to that table appears
// without a change here.
Json record_json(const locodata& gear) {
  Json record;
  record["name"] = title_of(gear);
  record["slide"] = gear.slide;
  for (const Dimension& dimension : kDimensions)
    record[std::string(dimension.name)] = stored_value(gear.*dimension.field);
  return record;
}

Json range_json(const Range& over) {
  Json angles = Json::array(), full = Json::array();
  for (double w : over.notches.w) angles.push_back(w);
  // full_gear holds positions in notches.w, not angles, so each is looked up: with w of 10, 12.5
  // and 15, a position of 2 is written as 15.
  for (int i : over.notches.full_gear) full.push_back(over.notches.w[i]);
  // The library takes a braced list of pairs that each begin with a string as an object, which is
  // why these are not nested arrays.
  return Json{{"text", over.text}, {"slide_angles", angles}, {"full_gear", full}};
}

std::string range_text(const Range& over) {
  return over.text + " (" + std::to_string(over.notches.w.size()) + " slide angles)";
}

// A gear with no data file is shown by its title alone, without empty brackets.
std::string gear_line(const ChosenGear& gear) {
  return title_of(gear.gear) + (gear.data_file.empty() ? "" : " (" + gear.data_file + ")");
}

// The unit of a figure of merit: points or per cent of the stroke, degrees of the lever's
// swing, or the unit lengths are shown in.
std::string figure_unit(std::string_view name, const LengthStyle& style) {
  // A name not picked out here counts as a length. A new figure that is no length must be added,
  // or it would be labelled in inches or millimetres and study_table would write it as a length.
  // shown_bound, in the options, sets the same three apart.
  if (name == "imbalance" || name == "fullcut") return "%";
  if (name == "swing") return "deg";
  return shown_unit(style);
}

// A CSV name with its unit after it, as the notch table's: "lap_in", "imbalance_pct".
std::string with_unit(std::string_view name, const std::string& unit) {
  // The per cent sign is spelt out to keep it out of the column name; other units are joined on as
  // they are, so "lap" in inches gives "lap_in".
  return std::string(name) + "_" + (unit == "%" ? "pct" : unit);
}

// The units of a JSON: those every command's JSON names, and each figure's.
Json units_json(const LengthStyle& style) {
  // units_json_members gives members without their braces, so these are put round them before
  // parsing. Text that did not parse would throw here. The figures are added afterwards, and one
  // with a name already present would replace that entry.
  std::string members(1, '{');
  members.append(units_json_members(style)).append("}");
  Json units = Json::parse(members);
  for (const ShownFigure& f : shown_figures()) units[f.name] = figure_unit(f.name, style);
  return units;
}

}  // namespace

std::string study_table(const ChosenGear& gear, const Range& over, const std::vector<Axis>& axes,
                        const std::vector<StudyRow>& rows) {
  // The unit line stands once at the top, since the columns below carry bare headings without
  // units.
  std::string text = gear_line(gear) + ": figures of merit over " + range_text(over) +
                     "; lengths in " + shown_unit(gear.lengths) +
                     ", imbalance and full cut in % of the stroke, swing in degrees\n";
  for (const Axis& axis : axes) pad(&text, std::string(axis.dimension->name), kColumn);
  for (const ShownFigure& f : shown_figures()) pad(&text, f.heading, kColumn);
  text += "\n";
  const LengthStyle& style = gear.lengths;
  const bool styled = style.fractions || style.decimals;
  for (const StudyRow& row : rows) {
    // The fields varied are lengths: as they were typed, unless --decimals or --fractions ask.
    for (double value : row.at)
      pad(&text, styled ? length_text(value, 6, style) : short_number(value), kColumn);
    // Such a row has no figures to show, so the reason takes the place of all the figure columns
    // and the loop goes on to the next row.
    if (!row.figures.placed) {
      text += "  " + why_not(row.figures) + "\n";
      continue;
    }
    for (const ShownFigure& f : shown_figures()) {
      // Figures carry no mark of being lengths, so the unit tells: one whose unit is the length
      // unit shown follows the user's choice of fractions or decimals, and per cents and degrees
      // stay plain numbers.
      if (figure_unit(f.name, style) == shown_unit(style))
        append_length(&text, row.figures.*f.value, f.decimals, kColumn, style);
      else
        append_number(&text, row.figures.*f.value, f.decimals, kColumn);
    }
    text += "\n";
  }
  return text;
}

std::string study_csv(const std::vector<Axis>& axes, const std::vector<StudyRow>& rows,
                      const LengthStyle& style) {
  std::string text;
  // The heading must name as many columns as each row fills: the fields varied, the figures, then
  // the failure.
  for (const Axis& axis : axes) text += with_unit(axis.dimension->name, shown_unit(style)) + ",";
  for (const ShownFigure& f : shown_figures())
    text += with_unit(f.name, figure_unit(f.name, style)) + ",";
  text += std::string(kFailure) + "\n";
  for (const StudyRow& row : rows) {
    for (double value : row.at) text += fixed_text(value, 6) + ",";
    for (const ShownFigure& f : shown_figures()) {
      // The comma is written whether or not there is a figure, so an unplaced row keeps its empty
      // fields and its reason still falls in the last column. A placed row ends in an empty field
      // there.
      if (row.figures.placed) append_number(&text, row.figures.*f.value, 6);
      text += ",";
    }
    // The reason is free text and may hold a comma or a quote, hence csv_field.
    if (!row.figures.placed) text += csv_field(why_not(row.figures));
    text += "\n";
  }
  return text;
}

std::string study_json(const ChosenGear& gear, const Range& over, const std::vector<Axis>& axes,
                       const std::vector<StudyRow>& rows) {
  Json names = Json::array(), lines = Json::array();
  for (const Axis& axis : axes) names.push_back(axis.dimension->name);
  for (const StudyRow& row : rows) {
    Json line;
    // row.at runs parallel to axes: the value at position a belongs to the field of axis a.
    for (std::size_t a = 0; a < axes.size(); a++)
      line[std::string(axes[a].dimension->name)] = stored_value(row.at[a]);
    if (row.figures.placed) {
      for (const ShownFigure& f : shown_figures())
        line[f.name] = stored_value(row.figures.*f.value);
    } else {
      // A row has either the figures or this member, never both, so a reader can tell a failed row
      // by its presence.
      line[kFailure] = why_not(row.figures);
    }
    lines.push_back(line);
  }
  // A missing data file is null rather than an empty string. The path goes through utf8_text
  // because dump throws on a string that is not valid UTF-8.
  const Json study{{"gear", record_json(gear.gear)},
                   {"data_file", gear.data_file.empty() ? Json() : Json(utf8_text(gear.data_file))},
                   {"over", range_json(over)},
                   {"units", units_json(gear.lengths)},
                   {"vary", names},
                   {"rows", lines}};
  return study.dump(2) + "\n";
}

namespace {

// What the search began from, where that differs from the start.
bool repaired(const SearchReport& r) {
  return r.outcome.start_state == StartState::repaired;
}

// One line of the constraint list, for a --keep bound or for the range of a varied field, judged
// on the start and on the result. It lets the text, CSV and JSON print both kinds alike.
struct Check {
  std::string name;
  int decimals;
  double start, result;
  bool start_holds, result_holds;
  std::string unit;
};

// Every constraint, then every field's bounds, on the start and on the result.
std::vector<Check> checks(const SearchReport& r) {
  std::vector<Check> list;
  // worst and holds are asked only about a gear that was placed. Otherwise the value is set to 0
  // and the constraint counts as not held, so a 0 means something only with the placing known.
  const bool placed_before = r.outcome.before.placed(), placed_after = r.outcome.after.placed();
  for (const Constraint& k : r.setup.keep) {
    list.push_back(
        {describe(k), info(k.quantity).decimals + 1, placed_before ? worst(k, r.outcome.before) : 0,
         placed_after ? worst(k, r.outcome.after) : 0, placed_before && holds(k, r.outcome.before),
         placed_after && holds(k, r.outcome.after),
         figure_unit(info(k.quantity).name, r.gear->lengths)});
  }
  // A field's range needs no placing, so it is judged on the dimensions even of a gear that could
  // not be placed. Both ends count as inside: with lo 0.5 and hi 1.25 a value of 1.25 holds.
  for (const Variable& v : r.setup.vary) {
    const double start = r.setup.start.*v.dimension->field;
    const double result = r.outcome.result.*v.dimension->field;
    list.push_back(
        {std::string(v.dimension->name) + "=" + short_number(v.lo) + ":" + short_number(v.hi), 6,
         start, result, start >= v.lo && start <= v.hi, result >= v.lo && result <= v.hi,
         shown_unit(r.gear->lengths)});
  }
  return list;
}

// "lower bound" or "upper bound" for a result at one of its field's bounds, else nothing: there
// the search may have wanted to go further. The local stage stops short of a bound it runs
// into by a little, so within a thousandth of the field's range counts as at it.
const char* at_bound(const Variable& v, double value) {
  // For a field ranging from 0.5 to 1.5 this is 0.001: a result of 1.4995 is at the upper bound,
  // one of 1.498 at neither. The lower bound is tried first, so it is the one named if both are
  // near.
  const double near = 1e-3 * (v.hi - v.lo);
  if (std::abs(value - v.lo) <= near) return "lower bound";
  if (std::abs(value - v.hi) <= near) return "upper bound";
  return nullptr;
}

// These words are written to the CSV and the JSON, where other programs may match on them.
const char* state_name(StartState state) {
  switch (state) {
    case StartState::feasible:
      return "feasible";
    case StartState::repaired:
      return "repaired";
    case StartState::none:
      return "none";
  }
  return "";
}

std::string percent_change(double from, double to) {
  // A change from zero has no percentage, and the division would fail to give a number, so the
  // column stays blank. From 0.5 to 0.55 gives "+10.00 %", and to 0.45 "-10.00 %", where the minus
  // comes from the number itself.
  if (from == 0) return "";
  std::string text = to >= from ? "+" : "";
  return text + fixed_text(100 * (to - from) / from, 2) + " %";
}

// The search's first lines: what it looked for, and how long it took on how many threads.
std::string search_heading(const SearchReport& r) {
  const QuantityInfo& objective = info(r.setup.objective);
  std::string text = gear_line(*r.gear) + ": search for the " +
                     (objective.higher_is_better ? "largest " : "smallest ") +
                     std::string(objective.name) + " over " + range_text(r.over) + "\n";
  // The outcome holds the evaluations spent and the setup those allowed, so the first may be below
  // the second.
  text += "seed " + std::to_string(r.setup.seed) + ", " + std::to_string(r.outcome.evaluations) +
          " of " + std::to_string(r.setup.evaluations) + " evaluations, " +
          fixed_text(r.seconds, 2) + " s on " + std::to_string(r.threads) +
          (r.threads == 1 ? " thread" : " threads") + "\n";
  return text;
}

// When this is false there is no result to show, and the text's dimension, figure and constraint
// lines print "-" for it.
bool found_any(const SearchReport& r) {
  return r.outcome.start_state != StartState::none;
}

// What became of a start that breaks a constraint or cannot be placed: replaced by the nearest
// gear that keeps them all, or nothing found; and the constraint kept when none was given.
std::string start_note(const SearchReport& r, const std::vector<Check>& kept) {
  // Gathers the names of everything the start fails, parted by commas. A start that cannot be
  // placed fails every --keep constraint too, so they are all listed, with "placing" after them.
  std::string broken;
  for (const Check& c : kept)
    if (!c.start_holds) broken += (broken.empty() ? "" : ", ") + c.name;
  // One side has to be a std::string, as two bare character pointers cannot be added.
  if (!r.outcome.before.placed()) broken += (broken.empty() ? "" : ", ") + std::string("placing");
  std::string text;
  if (r.outcome.start_state == StartState::repaired)
    text += "the start breaks " + broken +
            ": the search began at the nearest gear found that keeps every constraint\n";
  if (!found_any(r))
    text += "the start breaks " + broken +
            ", and no gear within the bounds keeps every constraint: nothing found\n";
  if (r.default_keep)
    text +=
        "no --keep given: every lead is kept at or above 0 (" + std::string(kDefaultKeep) + ")\n";
  return text;
}

// Each varied dimension at the start, where the search began, in the result, and its change.
std::string dimension_lines(const SearchReport& r) {
  const SearchOutcome& o = r.outcome;
  // The gear is already in the unit shown, so only the word is chosen here and no value is
  // converted.
  const bool inches = r.gear->lengths.shown == units::LengthUnit::Inch;
  std::string text = std::string("\ndimensions in ") + (inches ? "inches" : "millimetres") + "\n";
  text += "dimension";
  pad(&text, "start", 12);
  // This heading and the cell in each row below hang on the same test. They must change together,
  // or the columns after them slip by one.
  if (repaired(r)) pad(&text, "began at", 12);
  pad(&text, "result", 12);
  pad(&text, "change", 11);
  text += "\n";
  for (const Variable& v : r.setup.vary) {
    const double start = r.setup.start.*v.dimension->field;
    const double result = o.result.*v.dimension->field;
    std::string line(v.dimension->name);
    // Brings the name to the nine characters of the heading "dimension"; a longer name would be
    // cut to fit.
    line.resize(9, ' ');
    // Each a length, as --decimals or --fractions asks.
    const LengthStyle& style = r.gear->lengths;
    append_length(&line, start, 6, 12, style);
    if (repaired(r)) append_length(&line, o.from.*v.dimension->field, 6, 12, style);
    if (found_any(r)) {
      append_length(&line, result, 6, 12, style);
      // The change is measured from the user's start, not from the gear a repaired search began
      // at.
      pad(&line, percent_change(start, result), 11);
      if (const char* bound = at_bound(v, result)) line += std::string("   at its ") + bound;
    } else {
      // The change column is left blank, as is the note on bounds.
      pad(&line, "-", 12);
    }
    text += line + "\n";
  }
  return text;
}

// Every figure of merit of the start and of the result, the objective marked.
std::string figure_lines(const SearchReport& r) {
  const SearchOutcome& o = r.outcome;
  // Both readings are summarised even if unplaced. The figures are then not printed, and the
  // summary of the start serves for its reason at the end.
  const MeritSummary before = summarise(o.before), after = summarise(o.after);
  std::string text = "\nfigure     ";
  pad(&text, "start", 10);
  pad(&text, "result", 12);
  text += "\n";
  for (const ShownFigure& f : shown_figures()) {
    std::string line = f.heading;
    line.resize(11, ' ');
    if (o.before.placed())
      append_number(&line, before.*f.value, f.decimals, 10);
    else
      pad(&line, "-", 10);
    // Needs both: with nothing found, the reading after belongs to no result worth showing, and
    // one that was not placed has no figures.
    if (found_any(r) && o.after.placed())
      append_number(&line, after.*f.value, f.decimals, 12);
    else
      pad(&line, "-", 12);
    // The objective is found by its name, so the names in shown_figures and in info must agree or
    // the mark disappears.
    text += line + (f.name == info(r.setup.objective).name ? "   <- objective" : "") + "\n";
  }
  if (!o.before.placed()) text += "the start cannot be placed " + why_not(before) + "\n";
  return text;
}

// Every constraint and bound, whether the start and the result keep it, and their worst value.
std::string constraint_lines(const SearchReport& r, const std::vector<Check>& kept) {
  std::string text = "\nconstraint                   start                 result\n";
  for (const Check& c : kept) {
    std::string line = c.name;
    // Names are widened but not cut, unlike those of the dimensions and figures: a long constraint
    // is shown in full and shifts its own line to the right.
    if (line.size() < 22) line.resize(22, ' ');
    pad(&line, c.start_holds ? "holds" : "BROKEN", 7);
    // This goes by the gear as a whole, so an unplaced start shows "-" even for a field's range,
    // whose verdict beside it is still a real one.
    if (r.outcome.before.placed())
      append_number(&line, c.start, c.decimals, 12);
    else
      pad(&line, "-", 12);
    if (found_any(r)) {
      pad(&line, c.result_holds ? "holds" : "BROKEN", 11);
      append_number(&line, c.result, c.decimals, 12);
    } else {
      pad(&line, "-", 11);
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string search_table(const SearchReport& r) {
  // Worked out once, as both the note on the start and the constraint lines need it.
  const std::vector<Check> kept = checks(r);
  std::string text = search_heading(r) + start_note(r, kept) + dimension_lines(r) +
                     figure_lines(r) + constraint_lines(r, kept);
  if (r.saved_as) text += "\nsaved as " + *r.saved_as + " in " + r.saved_in + "\n";
  return text;
}

std::string search_csv(const SearchReport& r) {
  const SearchOutcome& o = r.outcome;
  const MeritSummary before = summarise(o.before), after = summarise(o.after);
  const LengthStyle& style = r.gear->lengths;
  const std::string length = shown_unit(style);
  // The last column names each row's unit.
  std::string text = "kind,name,start,began_at,result,start_holds,result_holds,unit\n";
  // Each row below must have the eight fields of the heading, so seven commas, with those that do
  // not apply left empty. A dimension has no holds fields here, as its range comes again among the
  // constraints.
  for (const Variable& v : r.setup.vary) {
    text += "dimension," + std::string(v.dimension->name) + ",";
    text += fixed_text(r.setup.start.*v.dimension->field, 6) + ",";
    text += fixed_text(o.from.*v.dimension->field, 6) + ",";
    text += fixed_text(o.result.*v.dimension->field, 6) + ",,," + length + "\n";
  }
  for (const ShownFigure& f : shown_figures()) {
    text += "figure," + std::string(f.name) + ",";
    // An unplaced gear leaves its figure empty rather than 0, which could be taken for a reading.
    if (o.before.placed()) text += fixed_text(before.*f.value, 6);
    text += ",,";
    if (o.after.placed()) text += fixed_text(after.*f.value, 6);
    text += ",,," + csv_field(figure_unit(f.name, style)) + "\n";
  }
  for (const Check& c : checks(r)) {
    // For a gear that was not placed the value of a --keep constraint is written as 0.000000 with
    // "no" beside it, so the value is to be read together with the holds field.
    text += "constraint," + csv_field(c.name) + "," + fixed_text(c.start, 6) + ",," +
            fixed_text(c.result, 6) + "," + (c.start_holds ? "yes" : "no") + "," +
            (c.result_holds ? "yes" : "no") + "," + csv_field(c.unit) + "\n";
  }
  // Facts about the whole search sit in the result column, with the columns for the start empty;
  // only the seconds have a unit.
  text += "search,start_state,,,";
  text += state_name(o.start_state);
  text += ",,,\nsearch,evaluations,,," + std::to_string(o.evaluations) + ",,,\n";
  text += "search,seconds,,," + fixed_text(r.seconds, 6) + ",,,s\n";
  return text;
}

std::string search_json(const SearchReport& r) {
  const SearchOutcome& o = r.outcome;
  Json dimensions = Json::array(), constraints = Json::array();
  for (const Variable& v : r.setup.vary) {
    // Reads the same varied field from whichever gear it is handed, so start, began_at and result
    // are sure to match.
    const auto value = [&](const locodata& gear) { return stored_value(gear.*v.dimension->field); };
    dimensions.push_back({{"name", v.dimension->name},
                          {"lo", stored_value(v.lo)},
                          {"hi", stored_value(v.hi)},
                          {"start", value(r.setup.start)},
                          {"began_at", value(o.from)},
                          {"result", value(o.result)},
                          {"at_bound", [&]() -> Json {
                             // Null when nothing was found or the result lies clear of both
                             // bounds. Otherwise the first five letters are kept, so "upper bound"
                             // becomes "upper". The return type is spelt out because the two
                             // returns differ in type.
                             const char* bound = at_bound(v, o.result.*v.dimension->field);
                             if (o.start_state == StartState::none || !bound) return Json();
                             return std::string(bound).substr(0, 5);
                           }()}});
  }
  const auto figures = [](const MeritReading& reading) {
    // The whole set of figures is null for an unplaced gear, so a reader has one thing to test
    // instead of each figure.
    if (!reading.placed()) return Json();
    const MeritSummary summary = summarise(reading);
    Json values;
    for (const ShownFigure& f : shown_figures()) values[f.name] = stored_value(summary.*f.value);
    return values;
  };
  for (const Check& c : checks(r)) {
    constraints.push_back(
        {{"constraint", c.name},
         {"start", {{"value", stored_value(c.start)}, {"holds", c.start_holds}}},
         {"result", {{"value", stored_value(c.result)}, {"holds", c.result_holds}}}});
  }
  // The result is null when nothing was found, though the dimensions above still carry a result
  // value; start_state tells whether to use it. saved_as is null unless the gear was saved.
  const Json report{
      {"gear", record_json(r.gear->gear)},
      {"data_file", r.gear->data_file.empty() ? Json() : Json(utf8_text(r.gear->data_file))},
      {"over", range_json(r.over)},
      {"units", units_json(r.gear->lengths)},
      {"objective", info(r.setup.objective).name},
      {"seed", r.setup.seed},
      {"evaluations_allowed", r.setup.evaluations},
      {"evaluations", o.evaluations},
      {"seconds", stored_value(r.seconds)},
      {"threads", r.threads},
      {"start_state", state_name(o.start_state)},
      {"default_keep", r.default_keep},
      {"dimensions", dimensions},
      {"figures", {{"start", figures(o.before)}, {"result", figures(o.after)}}},
      {"constraints", constraints},
      {"result", o.start_state == StartState::none ? Json() : record_json(o.result)},
      {"saved_as", r.saved_as ? Json(*r.saved_as) : Json()}};
  return report.dump(2) + "\n";
}

}  // namespace marvane
