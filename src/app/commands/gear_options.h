// The options that choose a gear, shared by every command: the data file, the gear's title in
// it, and fields set for the run; and the slide angles to analyse.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commands/number_text.h"
#include "app/commands/unit_options.h"
#include "gear/locodata.h"
#include "store/data_file.h"

namespace CLI {
class App;
}

namespace marvane {

struct GearOptions {
  std::string file;               // empty: mardata in the working folder, if there is one
  std::string gear;               // a title in the data file, or "demo"
  std::vector<std::string> sets;  // FIELD=VALUE, applied in order
  UnitOptions units;
};

// Adds --file, --gear, --set and the unit options to the command.
void add_gear_options(CLI::App* command, GearOptions* options);

struct ChosenGear {
  locodata gear{};                  // its lengths in the unit shown (lengths.shown)
  LengthStyle lengths;              // how the command shows lengths
  std::string data_file;            // where it was read; empty for the demonstration gear
  double w_mid = 0;                 // its mid-gear slide angle
  std::optional<std::string> note;  // worth telling, though not wrong (a title held twice)
};

// The gear the options name, read from the data file (never written) and with the fields set
// (a dimension as a length typed in either unit), checked in the record's unit, then taken to
// the unit shown.
// Throws CommandError: kExitUsage for a file, gear, field or value that the command line names
// wrongly; kExitFailed for a damaged data file or a gear that check_gear finds anything wrong
// with (every reason on its line, in the editor's words).
ChosenGear resolve_gear(const GearOptions& options);

// Every record of the data file at path, its text as read: the one strict reading of a data file
// by the commands. Throws CommandError(kExitFailed) for a file larger than a data file can be,
// one with no record, or one damaged after a record.
std::vector<locodata> every_record(const std::string& path, const DataFileText& text);

// The record's title as text.
std::string title_of(const locodata& record);

struct AngleOptions {
  std::string range;           // FROM:TO:STEP
  std::vector<double> angles;  // --angle W, in the order given
};

// Adds --angles FROM:TO:STEP and --angle W (repeatable), which exclude each other.
void add_angle_options(CLI::App* command, AngleOptions* options, const std::string& default_range);

// Refuses, as a bad command line naming the range, a slide angle that is not a number or lies
// outside the open range -90..90 degrees (a slide turned to or past the horizontal). `option`
// names where it came from ("--angle").
void check_slide_angle(double w, const std::string& option);

// The slide angles asked for, or the default range, each checked. Throws
// CommandError(kExitUsage).
std::vector<double> resolve_angles(const AngleOptions& options, const std::string& default_range);

// Refuses, by CommandError(kExitUsage), more slide angles than `most` for a result that is drawn
// or printed whole on pages (`what`: "an oval sheet"), naming the cap.
void check_angle_count(const std::vector<double>& angles, std::size_t most,
                       const std::string& what);

// FROM, FROM + STEP, ... up to TO (TO included when the steps reach it). Throws
// CommandError(kExitUsage) for a malformed range, a step of 0 or one that leads away from TO.
std::vector<double> angle_range(const std::string& text);

// Most rows a range may give.
inline constexpr std::size_t kMostAngles = 100001;

}  // namespace marvane
