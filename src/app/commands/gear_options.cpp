// Choosing the gear for a command: the data file read (never written), the record found by its
// title, fields set for the run, and the checks that the gear can be analysed at all.
#include "app/commands/gear_options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/commands/command_error.h"
#include "app/commands/help_style.h"
#include "app/commands/near_miss.h"
#include "app/commands/number_text.h"
#include "gear/gear_check.h"
#include "gear/gear_error.h"
#include "gear/record_format.h"
#include "numerics/number_chars.h"
#include "store/data_file.h"

namespace marvane {

namespace {

constexpr const char* kDemo = "demo";

[[noreturn]] void usage_error(const std::string& message) {
  throw CommandError(kExitUsage, message);
}

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

// A number written whole (a leading + allowed) and finite.
std::optional<double> finite_number(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const std::optional<double> value = read_double(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string titles(const std::vector<locodata>& records) {
  std::string list;
  for (const locodata& record : records) list += (list.empty() ? "" : ", ") + title_of(record);
  return list;
}

struct DataFile {
  std::string path;
  std::vector<locodata> records;
};

// The file named, else mardata of the working folder found as the program finds it, else none.
// A link that loops or cannot be followed at mardata is a file that cannot be read, not none.
std::optional<DataFile> data_file(const std::string& named) {
  const std::string path = named.empty() ? data_file_name(kDataFileName) : named;
  DataFileText text;
  std::string why;
  switch (read_data_file(path, &text, &why)) {
    case ReadOutcome::Read:
      return DataFile{path, every_record(path, text)};
    case ReadOutcome::Missing:
      if (named.empty()) return std::nullopt;
      [[fallthrough]];
    case ReadOutcome::Refused:
      break;
  }
  throw CommandError(named.empty() ? kExitFailed : kExitUsage,
                     "cannot read the data file " + quoted(path) + ": " + why);
}

ChosenGear chosen_from(const DataFile& file, const std::string& title) {
  ChosenGear chosen;
  chosen.data_file = file.path;
  const std::vector<locodata>& records = file.records;
  if (title.empty()) {
    if (records.size() > 1)
      usage_error("the data file " + quoted(file.path) + " holds " +
                  std::to_string(records.size()) + " gears; name one with --gear: " +
                  titles(records) + " (or --gear demo for the demonstration gear)");
    chosen.gear = records.front();
    return chosen;
  }
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < records.size(); i++) {
    // Named as printed, or by the very bytes of the file (typed on its own code page).
    const std::string_view bytes(records[i].name, strnlen(records[i].name, sizeof records[i].name));
    if (title_of(records[i]) == title || bytes == title) found.push_back(i + 1);
  }
  if (found.empty())
    usage_error("no gear titled " + quoted(title) + " in " + quoted(file.path) +
                "; it holds: " + titles(records) + " (or --gear demo for the demonstration gear)");
  chosen.gear = records[found.front() - 1];
  if (found.size() > 1)
    chosen.note = std::to_string(found.size()) + " gears in " + quoted(file.path) + " are titled " +
                  quoted(title) + "; this is record " + std::to_string(found.front()) +
                  ", the first of them";
  return chosen;
}

std::string dimension_names() {
  std::string names;
  for (const Dimension& dimension : kDimensions)
    names += (names.empty() ? "" : ", ") + std::string(dimension.name);
  return names;
}

void set_field(locodata* gear, const std::string& setting, const LengthStyle& style) {
  const std::size_t equals = setting.find('=');
  if (equals == std::string::npos)
    usage_error("--set " + quoted(setting) + ": needs FIELD=VALUE, such as ab=4.5");
  const std::string field = setting.substr(0, equals);
  const std::string text = setting.substr(equals + 1);
  if (field == "slide") {
    // The slide's kind is no length: a unit or fraction after it is refused with the rest.
    const std::optional<double> value = finite_number(text);
    if (!value || (*value != 1 && *value != -1))
      usage_error("--set " + setting + ": the slide is 1 (straight) or -1 (curved)");
    gear->slide = short(*value);
    return;
  }
  for (const Dimension& dimension : kDimensions) {
    if (dimension.name == field) {
      gear->*dimension.field = record_length(text, "--set " + field, style);
      return;
    }
  }
  std::vector<std::string> fields{"slide"};
  for (const Dimension& dimension : kDimensions) fields.emplace_back(dimension.name);
  usage_error("--set " + setting + ": there is no field " + quoted(field) + "; the fields are " +
              "slide, " + dimension_names() + did_you_mean(field, fields));
}

// What the commands add to a reason: where a 0 comes from, and what mends it.
std::string hint(const locodata& gear, const GearReason& reason) {
  if (reason.fault == GearFault::LeftAtZero && reason.field == "rs" && gear.slide != -1)
    return ": a straight slide has rs 10000, as the editor sets it";
  if (reason.fault == GearFault::LeftAtZero) return ": the design aids work it out in the editor";
  if (reason.fault == GearFault::Zero &&
      (reason.field == "gh" || reason.field == "de" || reason.field == "dg1"))
    return ": the design aids work it out in the editor";
  if (reason.fault == GearFault::Zero)
    return ": the gear needs it, and the editor does not take 0 for it";
  return "";
}

// A gear the analysis cannot take, or one still holding a 0 that the editor's design aids work
// out, is refused with every reason the check gives, each on its line.
void refuse_unsound(const locodata& gear, const GearCheck& check) {
  std::string why;
  for (const GearReason& reason : check.reasons) {
    if (!why.empty()) why += '\n';
    if (reason.fault == GearFault::Unplaceable)
      why += "the gear " + quoted(title_of(gear)) + " cannot be placed: ";
    why += reason.text + hint(gear, reason);
  }
  if (!why.empty()) throw CommandError(kExitFailed, why);
}

}  // namespace

std::vector<locodata> every_record(const std::string& path, const DataFileText& text) {
  // The reader stops at kReadLimit bytes, far beyond any data file of gears.
  if (!text.whole)
    throw CommandError(kExitFailed, "the data file " + quoted(path) + " is larger than " +
                                        std::to_string(kReadLimit >> 20) +
                                        " MiB: it is not a data file of gears");
  const WholeReading whole = read_every_record(text.bytes);
  const std::vector<locodata>& records = whole.reading.records;
  if (records.empty())
    throw CommandError(kExitFailed,
                       "the data file " + quoted(path) + " holds no complete gear record");
  // A rest that does not read as records means a damaged file: nothing of it is trusted.
  if (whole.rest)
    throw CommandError(
        kExitFailed, "the data file " + quoted(path) + " is damaged: what follows its record " +
                         std::to_string(records.size()) + " (" + quoted(title_of(records.back())) +
                         ") does not read as a gear record");
  return records;
}

void add_gear_options(CLI::App* command, GearOptions* options) {
  command
      ->add_option("--file", options->file,
                   "the data file, read only (default: mardata in the working folder; without "
                   "one, the demonstration gear)")
      ->type_name("PATH")
      ->group(kGearGroup);
  command
      ->add_option("--gear", options->gear,
                   "the title of the gear in the data file (needed when it holds several), or "
                   "demo for the demonstration gear")
      ->type_name("NAME")
      ->group(kGearGroup);
  command
      ->add_option(
          "--set", options->sets,
          "a field of the gear for this run: slide (1 straight, which also wants rs=10000 as the "
          "editor sets it; -1 curved) or a "
          "dimension: " +
              dimension_names() + ", a length as typed (4 1/4, 3/32, 508mm); repeatable")
      ->type_name("FIELD=VALUE")
      ->allow_extra_args(false)
      ->group(kGearGroup);
  add_unit_options(command, &options->units);
}

ChosenGear resolve_gear(const GearOptions& options) {
  ChosenGear chosen;
  const std::optional<DataFile> file =
      options.gear == kDemo ? std::nullopt : data_file(options.file);
  if (file) {
    chosen = chosen_from(*file, options.gear);
  } else if (options.gear.empty() || options.gear == kDemo) {
    chosen.gear = demonstration_gear();
  } else {
    usage_error("no data file mardata here to find " + quoted(options.gear) +
                " in; only the demonstration gear (--gear demo) is at hand");
  }
  const LengthStyle style = resolve_units(options.units);
  const bool was_curved = chosen.gear.slide == -1;
  bool rs_set = false;
  for (const std::string& setting : options.sets) {
    set_field(&chosen.gear, setting, style);
    rs_set = rs_set || setting.starts_with("rs=");
  }
  // A curved slide's rs is its radius; straightened without a new rs the gear would be analysed
  // with that radius still, a curved result under a straight title.
  if (was_curved && chosen.gear.slide == 1 && !rs_set)
    usage_error(
        "--set slide=1: a straight slide needs rs as well; the editor gives it rs 10000 "
        "(add --set rs=10000)");
  const GearCheck check = check_gear(chosen.gear);
  refuse_unsound(chosen.gear, check);
  chosen.w_mid = *check.w_mid;
  // Every length the command works out follows the gear's, so it is worked in the unit shown.
  chosen.gear = gear_converted(chosen.gear, style.record, style.shown);
  chosen.lengths = style;
  return chosen;
}

void add_angle_options(CLI::App* command, AngleOptions* options, const std::string& default_range) {
  CLI::Option* range =
      command
          ->add_option("--angles", options->range,
                       "slide angles from FROM to TO in steps of STEP, degrees, positive "
                       "forward (default " +
                           default_range + ")")
          ->type_name("FROM:TO:STEP");
  command
      ->add_option("--angle", options->angles,
                   "a slide angle, degrees; repeat it for more, taken in the order given")
      ->type_name("W")
      ->allow_extra_args(false)
      ->excludes(range);
}

void check_slide_angle(double w, const std::string& option) {
  if (std::isfinite(w) && std::fabs(w) < 90) return;
  usage_error(option + " " + (std::isfinite(w) ? fixed_text(w, 3) : std::to_string(w)) +
              ": not a slide angle; slide angles lie in the open range -90..90 degrees");
}

std::vector<double> resolve_angles(const AngleOptions& options, const std::string& default_range) {
  if (options.angles.empty()) {
    const std::string& range = options.range.empty() ? default_range : options.range;
    const std::vector<double> angles = angle_range(range);
    for (double w : angles) check_slide_angle(w, "--angles " + quoted(range) + ": slide angle");
    return angles;
  }
  for (double w : options.angles) check_slide_angle(w, "--angle");
  return options.angles;
}

void check_angle_count(const std::vector<double>& angles, std::size_t most,
                       const std::string& what) {
  if (angles.size() > most)
    usage_error("the slide angles asked for are " + std::to_string(angles.size()) + ": " + what +
                " takes at most " + std::to_string(most));
}

std::vector<double> angle_range(const std::string& text) {
  const std::string what = "--angles " + quoted(text) + ": ";
  std::vector<double> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    const std::string part = text.substr(start, colon - start);
    const std::optional<double> value = finite_number(part);
    if (!value) usage_error(what + quoted(part) + " is not a number; the range is FROM:TO:STEP");
    parts.push_back(*value);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() != 3) usage_error(what + "the range is FROM:TO:STEP, such as -25:25:2.5");
  const double from = parts[0], to = parts[1], step = parts[2];
  if (step == 0) usage_error(what + "the step must not be 0");
  const double steps = (to - from) / step;
  // Steps that reach TO but for the rounding of decimal fractions count as reaching it.
  constexpr double kSlack = 1e-9;
  if (steps < -kSlack) usage_error(what + "the step leads away from TO");
  if (!(steps + 1 <= double(kMostAngles)))
    usage_error(what + "more than " + std::to_string(kMostAngles) + " slide angles");
  const std::size_t count = std::size_t(std::floor(steps + kSlack)) + 1;
  std::vector<double> angles(count);
  for (std::size_t i = 0; i < count; i++) angles[i] = from + double(i) * step;
  return angles;
}

}  // namespace marvane
