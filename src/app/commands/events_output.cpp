// The notch table as aligned text, CSV and JSON. One list of columns serves all three.
#include "app/commands/events_output.h"

#include <array>
#include <atomic>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/commands/engine_figures.h"
#include "app/commands/number_text.h"
#include "gear/gear_error.h"
#include "search/work_gang.h"

namespace marvane {

namespace {

using Json = nlohmann::ordered_json;

// A column's figure of a row, or the word it shows without one: "never", or "early" or "late"
// for an event that falls outside the stroke the column names.
struct Cell {
  // When this is empty, absent supplies the text, so a missing event is never printed as zero.
  std::optional<double> value;
  const char* absent = kNever;
  Cell(std::optional<double> figure) : value(figure) {}  // NOLINT: every figure is a cell
  // Used for the events that have a Falls verdict. A cut-off without a figure shows "late" when
  // its verdict is Falls::Late; a verdict that is neither early nor late shows "never".
  Cell(std::optional<double> figure, Falls falls)
      : value(figure),
        absent(falls == Falls::Early  ? kEarly
               : falls == Falls::Late ? kLate
                                      : kNever) {}
};

// What a column's figures are: the unit names them in the table's third heading line and in
// the CSV's column names.
enum class Quantity { SlideAngle, Length, PerCent, CrankAngle };

struct Column {
  const char* name;  // CSV heading (before its unit) and JSON key
  const char* top;   // the table's two heading lines
  const char* bottom;
  // Also the decimals of events_cells. The CSV ignores them and writes six.
  int decimals;  // in the table
  // A plain function pointer, so an entry can work from the row alone. Apart from the slide angle,
  // it is called only for rows without a failure; a new caller must test row.failure first, as the
  // others do.
  Cell (*value)(const NotchRow&);
  Quantity quantity;
};

// The slide angle, the screen's seven columns, then the rest of the event set.
const std::array<Column, 21> kColumns = {{
    {"slide_angle", "slide", "angle", 3, [](const NotchRow& r) { return Cell(r.w); },
     Quantity::SlideAngle},
    {"front_lead", "front", "lead", 3,
     [](const NotchRow& r) { return Cell(r.events.row.front_lead); }, Quantity::Length},
    {"front_port", "front", "port", 3,
     [](const NotchRow& r) { return Cell(r.events.row.front_port); }, Quantity::Length},
    {"front_cut", "front", "cut", 1,
     [](const NotchRow& r) { return Cell(r.events.row.front_cut, r.events.front.falls.cut_off); },
     Quantity::PerCent},
    {"back_lead", "back", "lead", 3, [](const NotchRow& r) { return Cell(r.events.row.back_lead); },
     Quantity::Length},
    {"back_port", "back", "port", 3, [](const NotchRow& r) { return Cell(r.events.row.back_port); },
     Quantity::Length},
    {"back_cut", "back", "cut", 1,
     [](const NotchRow& r) { return Cell(r.events.row.back_cut, r.events.back.falls.cut_off); },
     Quantity::PerCent},
    {"max_diedisp", "max", "diedisp", 3, [](const NotchRow& r) { return Cell(r.maxdie); },
     Quantity::Length},
    {"valve_travel", "valve", "travel", 3,
     [](const NotchRow& r) { return Cell(r.events.valve_travel); }, Quantity::Length},
    {"cut_imbalance", "cut", "imbal.", 1, [](const NotchRow& r) { return Cell(r.cut_imbalance); },
     Quantity::PerCent},
    {"front_release", "front", "release", 1,
     [](const NotchRow& r) { return Cell(r.events.front.release, r.events.front.falls.release); },
     Quantity::PerCent},
    {"front_compression", "front", "compr.", 1,
     [](const NotchRow& r) {
       return Cell(r.events.front.compression, r.events.front.falls.compression);
     },
     Quantity::PerCent},
    {"back_release", "back", "release", 1,
     [](const NotchRow& r) { return Cell(r.events.back.release, r.events.back.falls.release); },
     Quantity::PerCent},
    {"back_compression", "back", "compr.", 1,
     [](const NotchRow& r) {
       return Cell(r.events.back.compression, r.events.back.falls.compression);
     },
     Quantity::PerCent},
    {"front_admission_deg", "front", "adm.deg", 1,
     [](const NotchRow& r) { return Cell(r.events.front.admission); }, Quantity::CrankAngle},
    {"back_admission_deg", "back", "adm.deg", 1,
     [](const NotchRow& r) { return Cell(r.events.back.admission); }, Quantity::CrankAngle},
    {"front_opening", "front", "opening", 3,
     [](const NotchRow& r) { return Cell(r.events.front.opening); }, Quantity::Length},
    {"front_overtravel", "front", "overtrav", 3,
     [](const NotchRow& r) { return Cell(r.events.front.over_travel); }, Quantity::Length},
    {"back_opening", "back", "opening", 3,
     [](const NotchRow& r) { return Cell(r.events.back.opening); }, Quantity::Length},
    {"back_overtravel", "back", "overtrav", 3,
     [](const NotchRow& r) { return Cell(r.events.back.over_travel); }, Quantity::Length},
    {"die_slip_along_slide", "die slip", "on slide", 3,
     [](const NotchRow& r) { return Cell(r.die_slip); }, Quantity::Length},
}};
// Both the CSV heading and the JSON key of the reason a row could not be placed.
constexpr const char* kFailure = "failure";
// The headings of kColumns and the unit names must not be longer than this. The padding is kWidth
// less their length in unsigned arithmetic, which would wrap round to a huge count. The longest in
// the list, such as "overtrav", have 8 characters.
constexpr std::size_t kWidth = 9;  // the screen's columns

using Cells = ExtraColumns::Cells;

// The engine's cells of a row: a figure, or "-" where the engine has none there.
void append_extra_cells(std::string* line, const Cells* cells, const ExtraColumns* extra) {
  // Null when there are no engine data or the row could not be placed.
  if (!cells) return;
  // Values and columns are paired by index, so the engine's cells must come in the order of
  // extra->columns and not outnumber them.
  for (std::size_t c = 0; c < cells->values.size(); c++) {
    if (cells->values[c])
      append_number(line, cells->values[c], extra->columns[c].decimals, kWidth);
    else
      line->append(kWidth - 1, ' ').append("-");
  }
  // The reason follows the last column as free text, since its length is not bounded by the column
  // width.
  if (cells->failure) *line += "  engine: " + *cells->failure;
}

// The unit of a column's figures as the table's third heading line names it.
const char* unit_heading(Quantity quantity, const LengthStyle& style) {
  switch (quantity) {
    case Quantity::Length:
      return shown_unit(style);
    case Quantity::PerCent:
      return "%";
    case Quantity::SlideAngle:
    case Quantity::CrankAngle:
      break;
  }
  return "deg";
}

// A column's CSV name: its name with its unit after it ("front_lead_in", "front_cut_pct"), as
// the engine's columns name theirs; the admission's name holds its degrees already.
std::string csv_name(const Column& column, const LengthStyle& style) {
  switch (column.quantity) {
    case Quantity::Length:
      return std::string(column.name) + "_" + shown_unit(style);
    case Quantity::PerCent:
      return std::string(column.name) + "_pct";
    // "slide_angle" becomes "slide_angle_deg" in the CSV only; the JSON keeps the bare name.
    case Quantity::SlideAngle:
      return std::string(column.name) + "_deg";
    case Quantity::CrankAngle:
      break;
  }
  return column.name;
}

// The slide angle is written outside the loop because a row that cannot be placed still has one.
// Such a row ends with the reason in place of its other columns.
std::string table_line(const NotchRow& row, const Cells* cells, const ExtraColumns* extra,
                       const LengthStyle& style) {
  std::string line;
  append_number(&line, row.w, 3, kWidth);
  if (row.failure) return line + "  cannot be placed: " + *row.failure + "\n";
  for (std::size_t c = 1; c < kColumns.size(); c++) {
    const Cell cell = kColumns[c].value(row);
    // Only lengths depend on the length style; percentages and degrees are printed as plain
    // numbers.
    if (kColumns[c].quantity == Quantity::Length)
      append_length(&line, cell.value, kColumns[c].decimals, kWidth, style, cell.absent);
    else
      append_number(&line, cell.value, kColumns[c].decimals, kWidth, cell.absent);
  }
  append_extra_cells(&line, cells, extra);
  return line + "\n";
}

std::string csv_line(const NotchRow& row, const Cells* cells, const ExtraColumns*,
                     const LengthStyle&) {
  std::string line;
  append_number(&line, row.w, 6);
  for (std::size_t c = 1; c < kColumns.size(); c++) {
    line += ',';
    // The comma is already written, so a failed row gets 20 empty fields and its reason still
    // lands under the "failure" heading, the 22nd field.
    if (row.failure) continue;
    const Cell cell = kColumns[c].value(row);
    append_number(&line, cell.value, 6, 0, cell.absent);
  }
  // Written for good rows too, where the failure field stays empty.
  line += ',';
  if (row.failure) line += csv_field(*row.failure);
  if (cells) {
    for (const std::optional<double>& value : cells->values) {
      // The comma goes in even when the engine has no figure, so the values after it keep their
      // columns.
      line += ',';
      if (value) append_number(&line, value, 6);
    }
    line += ',';
    if (cells->failure) line += csv_field(*cells->failure);
  }
  return line + "\n";
}

// Gives one object without a separator or line break, which the layout adds. A row that cannot be
// placed holds only its angle and the reason; the event members are left out, not set to null.
std::string json_row(const NotchRow& row, const Cells* cells, const ExtraColumns* extra,
                     const LengthStyle&) {
  std::string object = "{";
  append_json_member(&object, kColumns[0].name, row.w);
  if (row.failure) {
    object += ",\"";
    object += kFailure;
    object += "\":";
    // dump() adds the quotation marks and escapes the text, so a reason that holds quotes cannot
    // break the object.
    object += Json(*row.failure).dump();
  } else {
    for (std::size_t c = 1; c < kColumns.size(); c++) {
      object += ',';
      const Cell cell = kColumns[c].value(row);
      append_json_member(&object, kColumns[c].name, cell.value, cell.absent);
    }
    if (cells) {
      for (std::size_t c = 0; c < cells->values.size(); c++) {
        // An engine figure that is missing leaves its key out, unlike a missing event, which keeps
        // its key and passes its word along.
        if (!cells->values[c]) continue;
        object += ',';
        append_json_member(&object, extra->columns[c].name, cells->values[c]);
      }
      if (cells->failure) object += ",\"engine_failure\":" + Json(*cells->failure).dump();
    }
  }
  return object + "}";
}

// A row's line of a format, with the engine's cells when there are engine data.
using LineOf = std::string (*)(const NotchRow&, const Cells*, const ExtraColumns*,
                               const LengthStyle&);

// The engine's cells of a row that could be placed; nothing without engine data.
std::optional<Cells> cells_of(const NotchRow& row, const ExtraColumns* extra) {
  if (!extra || row.failure) return std::nullopt;
  // Called from the gang's jobs in joined and write_events, so the function in extra must bear
  // being called from several threads at once.
  return extra->cells(row);
}

// Lines worked out in parallel for a long table, joined in order.
std::string joined(const std::vector<NotchRow>& rows, LineOf line, const char* between,
                   const ExtraColumns* extra, const LengthStyle& style) {
  // Each job reads only the shared rows and columns and returns its own string. The cells are
  // local to the job and outlive the call to line, which takes a pointer to them.
  const std::vector<std::string> lines = gang_map<std::string>(rows.size(), [&](std::size_t i) {
    const std::optional<Cells> cells = cells_of(rows[i], extra);
    return line(rows[i], cells ? &*cells : nullptr, extra, style);
  });
  // Counts a separator for each row, one more than is used: three rows need two. It only sizes the
  // reservation, so the text itself is unaffected.
  std::size_t size = 0;
  for (const std::string& text : lines) size += text.size() + std::strlen(between);
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); i++) {
    if (i) text += between;
    text += lines[i];
  }
  return text;
}

const char* admission_name(Admission admission) {
  return admission == Admission::Outside ? "outside" : "inside";
}

}  // namespace

// Gives the members without the outer braces or a trailing comma, so that the caller can open the
// object and add members of its own. more_units must be ready-made JSON members without a leading
// comma; when empty, nothing is added.
std::string json_head(const ChosenGear& gear, const PortFace& face, std::string_view more_units) {
  Json record;
  record["name"] = title_of(gear.gear);
  record["slide"] = gear.gear.slide;
  for (const Dimension& dimension : kDimensions)
    record[std::string(dimension.name)] = gear.gear.*dimension.field;
  Json options;
  options["exhaust_lap"] = face.exhaust_lap;
  options["admission"] = admission_name(face.admission);
  // Null when the gear came from no data file. The path goes through utf8_text because dump()
  // throws on bytes that are not valid UTF-8.
  const Json file = gear.data_file.empty() ? Json() : Json(utf8_text(gear.data_file));
  std::string units(1, '{');
  units += units_json_members(gear.lengths);
  if (!more_units.empty()) units.append(",").append(more_units);
  return "  \"gear\": " + record.dump() + ",\n  \"data_file\": " + file.dump() +
         ",\n  \"mid_gear\": " + fixed_text(gear.w_mid, 6) + ",\n  \"options\": " + options.dump() +
         ",\n  \"units\": " + units + "}";
}

// The order is that of events_cells, so a heading and a cell match by index.
std::vector<EventsColumn> events_columns() {
  std::vector<EventsColumn> columns;
  for (const Column& column : kColumns) columns.push_back({column.name, column.decimals});
  return columns;
}

// A row that cannot be placed gives a single cell, its angle, so a caller must not index the cells
// by column without looking at the size. Other rows give one cell for each column, without
// padding.
std::vector<std::string> events_cells(const NotchRow& row) {
  std::vector<std::string> cells(1);
  append_number(&cells[0], row.w, kColumns[0].decimals);
  if (row.failure) return cells;
  for (std::size_t c = 1; c < kColumns.size(); c++) {
    const Cell cell = kColumns[c].value(row);
    append_number(&cells.emplace_back(), cell.value, kColumns[c].decimals, 0, cell.absent);
  }
  return cells;
}

std::string events_table_headings(const LengthStyle& style) {
  std::string top, bottom, unit;
  for (const Column& column : kColumns) {
    // Headings are set to the right, over the figures: "lead" gets 9 - 4 = 5 spaces before it.
    top.append(kWidth - std::strlen(column.top), ' ').append(column.top);
    bottom.append(kWidth - std::strlen(column.bottom), ' ').append(column.bottom);
    const char* name = unit_heading(column.quantity, style);
    unit.append(kWidth - std::strlen(name), ' ').append(name);
  }
  return top + "\n" + bottom + "\n" + unit + "\n";
}

std::string events_table_line(const NotchRow& row, const LengthStyle& style) {
  return table_line(row, nullptr, nullptr, style);
}

// Each name brings its own comma, so the failure heading closes the line. There is no line break
// at the end, as in events_csv_line.
std::string events_csv_header(const LengthStyle& style) {
  std::string header;
  for (const Column& column : kColumns) header += csv_name(column, style) + ",";
  return header + kFailure;
}

std::string events_csv_line(const NotchRow& row, const LengthStyle& style) {
  std::string line = csv_line(row, nullptr, nullptr, style);
  // Takes off the line break that csv_line ends with.
  line.pop_back();
  return line;
}

std::string events_json_row(const NotchRow& row, const LengthStyle& style) {
  return json_row(row, nullptr, nullptr, style);
}

namespace {

// A format's text: its head, a line for each row with `between` between rows, and its tail.
struct Layout {
  std::string head;
  LineOf line;
  // Empty for the table and the CSV, whose lines bring their own line breaks. It is a bare
  // pointer, so what it points at must outlive the layout, as string literals do.
  const char* between;
  std::string tail;
  LengthStyle style;
};

Layout table_layout(const ChosenGear& gear, const PortFace& face, const ExtraColumns* extra) {
  const std::string from = gear.data_file.empty() ? "" : " (" + gear.data_file + ")";
  std::string text = title_of(gear.gear) + from + ": mid gear " + fixed_text(gear.w_mid, 1) +
                     " degrees, exhaust lap " + length_text(face.exhaust_lap, 3, gear.lengths) +
                     " " + shown_unit(gear.lengths) + ", " + admission_name(face.admission) +
                     " admission\n";
  std::string top, bottom, unit;
  for (const Column& column : kColumns) {
    top.append(kWidth - std::strlen(column.top), ' ').append(column.top);
    bottom.append(kWidth - std::strlen(column.bottom), ' ').append(column.bottom);
    const char* name = unit_heading(column.quantity, gear.lengths);
    unit.append(kWidth - std::strlen(name), ' ').append(name);
  }
  // The engine's columns join the first two heading lines only; the line of units ends with the
  // last of the gear's columns.
  if (extra) {
    text += "engine: " + extra->engine + "\n";
    for (const ExtraColumns::Column& column : extra->columns) {
      // These headings come from outside this list, so the subtraction is capped: one of 12
      // characters gets 9 - 9 = 0 spaces and pushes the rest along, where a plain subtraction
      // would wrap round.
      top.append(kWidth - std::min(kWidth, column.top.size()), ' ').append(column.top);
      bottom.append(kWidth - std::min(kWidth, column.bottom.size()), ' ').append(column.bottom);
    }
  }
  return {text + top + "\n" + bottom + "\n" + unit + "\n", table_line, "", "", gear.lengths};
}

Layout csv_layout(const ExtraColumns* extra, const LengthStyle& style) {
  std::string header;
  for (const Column& column : kColumns) header += csv_name(column, style) + ",";
  header += kFailure;
  if (extra) {
    // The engine's headings follow the failure heading because csv_line writes its fields in that
    // order.
    for (const ExtraColumns::Column& column : extra->columns) header += "," + column.name;
    header += ",engine_failure";
  }
  return {header + "\n", csv_line, "", "", style};
}

Layout json_layout(const ChosenGear& gear, const PortFace& face, const ExtraColumns* extra) {
  std::string head = json_head(gear, face);
  // Put in as it stands, so engine_json must already be a complete JSON value.
  if (extra) head += ",\n  \"engine\": " + extra->engine_json;
  // The head leaves the object and the rows array open and the tail closes both. Without rows the
  // array is empty and the document is still valid JSON.
  return {"{\n" + head + ",\n  \"rows\": [\n    ", json_row, ",\n    ", "\n  ]\n}\n", gear.lengths};
}

std::string whole(const Layout& layout, const std::vector<NotchRow>& rows,
                  const ExtraColumns* extra) {
  return layout.head + joined(rows, layout.line, layout.between, extra, layout.style) + layout.tail;
}

}  // namespace

std::string events_table(const ChosenGear& gear, const PortFace& face,
                         const std::vector<NotchRow>& rows, const ExtraColumns* extra) {
  return whole(table_layout(gear, face, extra), rows, extra);
}

std::string events_csv(const std::vector<NotchRow>& rows, const ExtraColumns* extra,
                       const LengthStyle& style) {
  return whole(csv_layout(extra, style), rows, extra);
}

std::string events_json(const ChosenGear& gear, const PortFace& face,
                        const std::vector<NotchRow>& rows, const ExtraColumns* extra) {
  return whole(json_layout(gear, face, extra), rows, extra);
}

// Sends the head, the rows and the tail to write piece by piece, where events_table and its like
// build one string. A format other than "csv" or "json" gives the table.
bool write_events(const ChosenGear& gear, const PortFace& face, const std::vector<double>& angles,
                  const std::string& format, const std::function<void(std::string_view)>& write,
                  const ExtraColumns* extra) {
  const Layout layout = format == "csv"    ? csv_layout(extra, gear.lengths)
                        : format == "json" ? json_layout(gear, face, extra)
                                           : table_layout(gear, face, extra);
  // Set by jobs on several threads, hence atomic. It only ever goes from false to true, so the
  // order in which rows finish does not matter.
  std::atomic<bool> failed{false};
  // The way the gear runs, once for the whole range.
  std::optional<RunningRule> rule;
  try {
    rule = running_rule(gear.gear, face);
  } catch (const GearError&) {
    // Every row then says why.
  }
  write(layout.head);
  gang_in_order(
      angles.size(),
      [&](std::size_t i) {
        // Without a rule the other overload is called for each angle, so a gear with no running
        // rule still gives a row for each angle asked for.
        const NotchRow row = rule ? notch_row(gear.gear, face, *rule, angles[i])
                                  : notch_row(gear.gear, face, angles[i]);
        const std::optional<Cells> cells = cells_of(row, extra);
        // A row fails when the gear cannot be placed there, or the engine has no diagram there.
        if (row.failure || (cells && cells->failure)) failed = true;
        const std::string line = layout.line(row, cells ? &*cells : nullptr, extra, layout.style);
        // The separator goes before each row but the first, so none is left over at the end of the
        // JSON array. This relies on the texts reaching write in the order of the angles.
        return i ? layout.between + line : line;
      },
      [&](const std::string& text) { write(text); });
  // Written after failed rows as well, so the JSON is closed whatever the rows held.
  write(layout.tail);
  return failed;
}

}  // namespace marvane
