// The notch table as aligned text, CSV and JSON. One list of columns serves all three.
#include "app/commands/events_output.h"

#include <array>
#include <atomic>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/commands/number_text.h"
#include "app/commands/parallel.h"

namespace marvane {

namespace {

using Json = nlohmann::ordered_json;

struct Column {
  const char* name;  // CSV heading and JSON key
  const char* top;   // the table's two heading lines
  const char* bottom;
  int decimals;  // in the table
  std::optional<double> (*value)(const NotchRow&);
};

// The slide angle, the screen's seven columns, then the rest of the event set.
const std::array<Column, 21> kColumns = {{
    {"slide_angle", "slide", "angle", 3, [](const NotchRow& r) { return std::optional(r.w); }},
    {"front_lead", "front", "lead", 3,
     [](const NotchRow& r) { return std::optional(r.events.row.front_lead); }},
    {"front_port", "front", "port", 3,
     [](const NotchRow& r) { return std::optional(r.events.row.front_port); }},
    {"front_cut", "front", "cut", 1, [](const NotchRow& r) { return r.events.row.front_cut; }},
    {"back_lead", "back", "lead", 3,
     [](const NotchRow& r) { return std::optional(r.events.row.back_lead); }},
    {"back_port", "back", "port", 3,
     [](const NotchRow& r) { return std::optional(r.events.row.back_port); }},
    {"back_cut", "back", "cut", 1, [](const NotchRow& r) { return r.events.row.back_cut; }},
    {"max_diedisp", "max", "diedisp", 3, [](const NotchRow& r) { return std::optional(r.maxdie); }},
    {"valve_travel", "valve", "travel", 3,
     [](const NotchRow& r) { return std::optional(r.events.valve_travel); }},
    {"cut_imbalance", "cut", "imbal.", 1, [](const NotchRow& r) { return r.cut_imbalance; }},
    {"front_release", "front", "release", 1,
     [](const NotchRow& r) { return r.events.front.release; }},
    {"front_compression", "front", "compr.", 1,
     [](const NotchRow& r) { return r.events.front.compression; }},
    {"back_release", "back", "release", 1, [](const NotchRow& r) { return r.events.back.release; }},
    {"back_compression", "back", "compr.", 1,
     [](const NotchRow& r) { return r.events.back.compression; }},
    {"front_admission_deg", "front", "adm.deg", 1,
     [](const NotchRow& r) { return r.events.front.admission; }},
    {"back_admission_deg", "back", "adm.deg", 1,
     [](const NotchRow& r) { return r.events.back.admission; }},
    {"front_opening", "front", "opening", 3,
     [](const NotchRow& r) { return std::optional(r.events.front.opening); }},
    {"front_overtravel", "front", "overtrav", 3,
     [](const NotchRow& r) { return std::optional(r.events.front.over_travel); }},
    {"back_opening", "back", "opening", 3,
     [](const NotchRow& r) { return std::optional(r.events.back.opening); }},
    {"back_overtravel", "back", "overtrav", 3,
     [](const NotchRow& r) { return std::optional(r.events.back.over_travel); }},
    {"die_slip", "die", "slip", 3, [](const NotchRow& r) { return std::optional(r.die_slip); }},
}};
constexpr const char* kFailure = "failure";
constexpr std::size_t kWidth = 9;  // the screen's columns

std::string table_line(const NotchRow& row) {
  std::string line;
  append_number(&line, row.w, 3, kWidth);
  if (row.failure) return line + "  cannot be placed: " + plain_reason(*row.failure) + "\n";
  for (std::size_t c = 1; c < kColumns.size(); c++)
    append_number(&line, kColumns[c].value(row), kColumns[c].decimals, kWidth);
  return line + "\n";
}

std::string csv_line(const NotchRow& row) {
  std::string line;
  append_number(&line, row.w, 6);
  for (std::size_t c = 1; c < kColumns.size(); c++) {
    line += ',';
    if (!row.failure) append_number(&line, kColumns[c].value(row), 6);
  }
  line += ',';
  if (row.failure) line += csv_field(plain_reason(*row.failure));
  return line + "\n";
}

std::string json_row(const NotchRow& row) {
  std::string object = "{";
  append_json_member(&object, kColumns[0].name, row.w);
  if (row.failure) {
    object += ",\"";
    object += kFailure;
    object += "\":";
    object += Json(plain_reason(*row.failure)).dump();
  } else {
    for (std::size_t c = 1; c < kColumns.size(); c++) {
      object += ',';
      append_json_member(&object, kColumns[c].name, kColumns[c].value(row));
    }
  }
  return object + "}";
}

// Lines worked out in parallel for a long table, joined in order.
template <class Line>
std::string joined(const std::vector<NotchRow>& rows, const Line& line, const char* between) {
  const std::vector<std::string> lines =
      parallel_map<std::string>(rows.size(), [&](std::size_t i) { return line(rows[i]); });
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

std::string json_head(const ChosenGear& gear, const PortFace& face) {
  Json record;
  record["name"] = title_of(gear.gear);
  record["slide"] = gear.gear.slide;
  for (const Dimension& dimension : kDimensions)
    record[std::string(dimension.name)] = gear.gear.*dimension.field;
  Json options;
  options["exhaust_lap"] = face.exhaust_lap;
  options["admission"] = admission_name(face.admission);
  const Json file = gear.data_file.empty() ? Json() : Json(gear.data_file);
  return "  \"gear\": " + record.dump() + ",\n  \"data_file\": " + file.dump() +
         ",\n  \"mid_gear\": " + fixed_text(gear.w_mid, 6) + ",\n  \"options\": " + options.dump();
}

std::vector<EventsColumn> events_columns() {
  std::vector<EventsColumn> columns;
  for (const Column& column : kColumns) columns.push_back({column.name, column.decimals});
  return columns;
}

std::vector<std::string> events_cells(const NotchRow& row) {
  std::vector<std::string> cells(1);
  append_number(&cells[0], row.w, kColumns[0].decimals);
  if (row.failure) return cells;
  for (std::size_t c = 1; c < kColumns.size(); c++)
    append_number(&cells.emplace_back(), kColumns[c].value(row), kColumns[c].decimals);
  return cells;
}

namespace {

// A format's text: its head, a line for each row with `between` between rows, and its tail.
struct Layout {
  std::string head;
  std::string (*line)(const NotchRow&);
  const char* between;
  std::string tail;
};

Layout table_layout(const ChosenGear& gear, const PortFace& face) {
  const std::string from = gear.data_file.empty() ? "" : " (" + gear.data_file + ")";
  std::string text = title_of(gear.gear) + from + ": mid gear " + fixed_text(gear.w_mid, 1) +
                     " degrees, exhaust lap " + fixed_text(face.exhaust_lap, 3) + ", " +
                     admission_name(face.admission) + " admission\n";
  std::string top, bottom;
  for (const Column& column : kColumns) {
    top.append(kWidth - std::strlen(column.top), ' ').append(column.top);
    bottom.append(kWidth - std::strlen(column.bottom), ' ').append(column.bottom);
  }
  return {text + top + "\n" + bottom + "\n", table_line, "", ""};
}

Layout csv_layout() {
  std::string header;
  for (const Column& column : kColumns) header += std::string(column.name) + ",";
  return {header + kFailure + "\n", csv_line, "", ""};
}

Layout json_layout(const ChosenGear& gear, const PortFace& face) {
  return {"{\n" + json_head(gear, face) + ",\n  \"rows\": [\n    ", json_row, ",\n    ",
          "\n  ]\n}\n"};
}

std::string whole(const Layout& layout, const std::vector<NotchRow>& rows) {
  return layout.head + joined(rows, layout.line, layout.between) + layout.tail;
}

}  // namespace

std::string events_table(const ChosenGear& gear, const PortFace& face,
                         const std::vector<NotchRow>& rows) {
  return whole(table_layout(gear, face), rows);
}

std::string events_csv(const std::vector<NotchRow>& rows) {
  return whole(csv_layout(), rows);
}

std::string events_json(const ChosenGear& gear, const PortFace& face,
                        const std::vector<NotchRow>& rows) {
  return whole(json_layout(gear, face), rows);
}

bool write_events(const ChosenGear& gear, const PortFace& face, const std::vector<double>& angles,
                  const std::string& format, const std::function<void(std::string_view)>& write) {
  const Layout layout = format == "csv"    ? csv_layout()
                        : format == "json" ? json_layout(gear, face)
                                           : table_layout(gear, face);
  std::atomic<bool> failed{false};
  write(layout.head);
  parallel_in_order(
      angles.size(),
      [&](std::size_t i) {
        const NotchRow row = notch_row(gear.gear, face, angles[i]);
        if (row.failure) failed = true;
        return i ? layout.between + layout.line(row) : layout.line(row);
      },
      [&](const std::string& text) { write(text); });
  write(layout.tail);
  return failed;
}

}  // namespace marvane
