// The notch table as text: aligned columns for reading, CSV and JSON for other programs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/gear_options.h"
#include "gear/notch.h"
#include "gear/valve_events.h"

namespace marvane {

struct ExtraColumns;  // the engine's columns, after the valve events'

// A line naming the gear and options, three heading lines (the third the unit of each column),
// then one line per row: the slide angle, the screen's row of valve events as the screen writes
// it, then the rest with the screen's decimals, every column 9 characters wide; lengths in the
// gear's style (its unit, decimals or fractions).
std::string events_table(const ChosenGear& gear, const PortFace& face,
                         const std::vector<NotchRow>& rows, const ExtraColumns* extra = nullptr);

// A column of the notch table: its CSV name and the decimals the table prints it with.
struct EventsColumn {
  const char* name;
  int decimals;
};
std::vector<EventsColumn> events_columns();

// The row's figures as the table prints them, a text for each column of events_columns() and no
// padding ("never" for an event that does not happen); a failed row has its slide angle only.
std::vector<std::string> events_cells(const NotchRow& row);

// A header row, each column's name ending in its unit ("front_lead_in", "front_cut_pct",
// "slide_angle_deg"), and one row per slide angle, numbers with six decimals; a failed row has
// its reason in the last column and the others empty.
std::string events_csv(const std::vector<NotchRow>& rows, const ExtraColumns* extra = nullptr,
                       const LengthStyle& style = {});

// One row of each format without the engine's columns, for a command that lays its own table
// around the notch rows, lengths in the style given: the table's three heading lines (the third
// the units) and a row's line (with its line break), the CSV's header fields and a row's fields
// (both without a line break), and a row's JSON object.
std::string events_table_headings(const LengthStyle& style);
std::string events_table_line(const NotchRow& row, const LengthStyle& style);
std::string events_csv_header(const LengthStyle& style);
std::string events_csv_line(const NotchRow& row, const LengthStyle& style);
std::string events_json_row(const NotchRow& row, const LengthStyle& style);

// An object with the gear record, the data file it came from, its mid gear, the options and the
// rows, holding the numbers of the CSV.
std::string events_json(const ChosenGear& gear, const PortFace& face,
                        const std::vector<NotchRow>& rows, const ExtraColumns* extra = nullptr);

// The members that open every command's JSON: "gear" (the record, its lengths in the unit
// shown), "data_file" (null for the demonstration gear), "mid_gear", "options" (exhaust lap and
// admission) and "units" (of lengths, the record, angles and per cents, then `more_units`:
// members of the command's own, "key":"unit" parted by commas).
std::string json_head(const ChosenGear& gear, const PortFace& face,
                      std::string_view more_units = {});

// The gear's events at every slide angle in `format` (table, csv or json): the text that
// events_table, events_csv or events_json gives for their rows, handed to `write` a block of rows
// at a time, in order, as they are worked out and formatted on the usable cores. True when some
// row cannot be placed. With the engine's columns, they join every row, and a row without a
// diagram fails too.
bool write_events(const ChosenGear& gear, const PortFace& face, const std::vector<double>& angles,
                  const std::string& format, const std::function<void(std::string_view)>& write,
                  const ExtraColumns* extra = nullptr);

}  // namespace marvane
