// The notch table as text: aligned columns for reading, CSV and JSON for other programs.
#pragma once

#include <string>
#include <vector>

#include "app/commands/gear_options.h"
#include "gear/notch.h"
#include "gear/valve_events.h"

namespace marvane {

// A line naming the gear and options, two heading lines, then one line per row: the slide angle,
// the screen's row of valve events as the screen writes it, then the rest with the screen's
// decimals, every column 9 characters wide.
std::string events_table(const ChosenGear& gear, const PortFace& face,
                         const std::vector<NotchRow>& rows);

// A header row and one row per slide angle, numbers with six decimals; a failed row has its
// reason in the last column and the others empty.
std::string events_csv(const std::vector<NotchRow>& rows);

// An object with the gear record, its mid gear, the options and the rows, holding the numbers
// of the CSV.
std::string events_json(const ChosenGear& gear, const PortFace& face,
                        const std::vector<NotchRow>& rows);

// The JSON of a gear record, the options of the port face, and a number at six decimals (the
// one the CSV prints), shared with the other commands.
std::string gear_json(const locodata& gear);
std::string face_json(const PortFace& face);
std::string json_number(double value);

const char* admission_name(Admission admission);

}  // namespace marvane
