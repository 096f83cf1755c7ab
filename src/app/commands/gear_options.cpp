// Choosing the gear for a command: the data file read (never written), the record found by its
// title, fields set for the run, and the checks that the gear can be analysed at all.
#include "app/commands/gear_options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "app/commands/command_error.h"
#include "gear/gear_error.h"
#include "gear/record_format.h"
#include "gear/solver.h"
#include "gear/sweep.h"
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
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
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

std::string read_or_fail(const std::string& path, int status) {
  DataFileText text;
  std::string why;
  if (read_data_file(path, &text, &why) != ReadOutcome::Read)
    throw CommandError(status, "cannot read the data file " + quoted(path) + ": " + why);
  // The reader stops at kReadLimit bytes, far beyond any data file of gears.
  if (!text.whole)
    throw CommandError(kExitFailed, "the data file " + quoted(path) + " is larger than " +
                                        std::to_string(kReadLimit >> 20) +
                                        " MiB: it is not a data file of gears");
  return text.bytes;
}

// Every record of the file, without the limit of the start-up's list. A rest that does not read
// as records means a damaged file: nothing of it is trusted.
std::vector<locodata> records_of(const std::string& path, const std::string& bytes) {
  const GearReading reading = parse_gear_records(bytes, std::numeric_limits<std::size_t>::max());
  bool rest = false;
  for (std::size_t i = reading.stop; i < bytes.size() && !rest; i++) rest = !is_blank(bytes[i]);
  if (reading.records.empty())
    throw CommandError(kExitFailed,
                       "the data file " + quoted(path) + " holds no complete gear record");
  if (rest)
    throw CommandError(kExitFailed, "the data file " + quoted(path) +
                                        " is damaged: what follows its record " +
                                        std::to_string(reading.records.size()) + " (" +
                                        quoted(title_of(reading.records.back())) +
                                        ") does not read as a gear record");
  return reading.records;
}

// The file named, else mardata of the working folder found as the program finds it, else none.
std::optional<DataFile> data_file(const std::string& named) {
  if (!named.empty()) return DataFile{named, records_of(named, read_or_fail(named, kExitUsage))};
  const std::string path = data_file_name("mardata");
  if (!std::filesystem::exists(path)) return std::nullopt;
  return DataFile{path, records_of(path, read_or_fail(path, kExitFailed))};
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
  for (std::size_t i = 0; i < records.size(); i++)
    if (title_of(records[i]) == title) found.push_back(i + 1);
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

void set_field(locodata* gear, const std::string& setting) {
  const std::size_t equals = setting.find('=');
  if (equals == std::string::npos)
    usage_error("--set " + quoted(setting) + ": needs FIELD=VALUE, such as ab=4.5");
  const std::string field = setting.substr(0, equals);
  const std::string text = setting.substr(equals + 1);
  const std::optional<double> value = finite_number(text);
  if (!value) usage_error("--set " + setting + ": " + quoted(text) + " is not a number");
  if (field == "slide") {
    if (*value != 1 && *value != -1)
      usage_error("--set " + setting + ": the slide is 1 (straight) or -1 (curved)");
    gear->slide = short(*value);
    return;
  }
  for (const Dimension& dimension : kDimensions) {
    if (dimension.name == field) {
      gear->*dimension.field = *value;
      return;
    }
  }
  usage_error("--set " + setting + ": there is no field " + quoted(field) + "; the fields are " +
              "slide, " + dimension_names());
}

// The editor takes no 0 for some dimensions and has others worked out by its design aids; a
// record holding 0 for any of them was never finished, and the analysis would divide by it.
void check_dimensions(const locodata& gear) {
  constexpr const char* kRefused = "the gear needs it, and the editor does not take 0 for it";
  constexpr const char* kWorkedOut = "the design aids work it out in the editor";
  const struct {
    const char* name;
    double locodata::*field;
    const char* why;
  } needed[] = {
      {"ab", &locodata::ab, kRefused},
      {"cb", &locodata::cb, kRefused},
      {"lap", &locodata::lap, kWorkedOut},
      {"pw", &locodata::pw, kRefused},
      {"gh", &locodata::gh, kWorkedOut},
      {"mh", &locodata::mh, kWorkedOut},
      {"at", &locodata::at, kWorkedOut},
      {"cd", &locodata::cd, kWorkedOut},
      {"dg1", &locodata::dg1, kWorkedOut},
      {"de", &locodata::de, kWorkedOut},
      {"fe", &locodata::fe, kWorkedOut},
      {"fs", &locodata::fs, kWorkedOut},
      {"pn", &locodata::pn, kRefused},
      {"rs", &locodata::rs,
       gear.slide == -1 ? kWorkedOut : "a straight slide has rs 10000, as the editor sets it"},
  };
  std::string zeros;
  for (const auto& dimension : needed) {
    if (gear.*dimension.field != 0) continue;
    if (!zeros.empty()) zeros += '\n';
    zeros += dimension.name;
    zeros += " is 0: ";
    zeros += dimension.why;
  }
  if (!zeros.empty()) throw CommandError(kExitFailed, zeros);
}

}  // namespace

void add_gear_options(CLI::App* command, GearOptions* options) {
  command
      ->add_option("--file", options->file,
                   "the data file, read only (default: mardata in the working folder; without "
                   "one, the demonstration gear)")
      ->type_name("PATH");
  command
      ->add_option("--gear", options->gear,
                   "the title of the gear in the data file (needed when it holds several), or "
                   "demo for the demonstration gear")
      ->type_name("NAME");
  command
      ->add_option(
          "--set", options->sets,
          "a field of the gear for this run: slide (1 straight, which also wants rs=10000 as the "
          "editor sets it; -1 curved) or a "
          "dimension: " +
              dimension_names() + "; repeatable")
      ->type_name("FIELD=VALUE")
      ->allow_extra_args(false);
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
  for (const std::string& setting : options.sets) set_field(&chosen.gear, setting);
  check_dimensions(chosen.gear);
  try {
    chosen.w_mid = mid_gear(chosen.gear);
    mean_valve(chosen.gear, fixed_points(chosen.gear));
  } catch (const GearError& error) {
    throw CommandError(kExitFailed, "the gear " + quoted(title_of(chosen.gear)) +
                                        " cannot be placed: " + plain_reason(error.what()));
  }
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

std::vector<double> resolve_angles(const AngleOptions& options, const std::string& default_range) {
  if (options.angles.empty())
    return angle_range(options.range.empty() ? default_range : options.range);
  for (double w : options.angles)
    if (!std::isfinite(w)) usage_error("--angle " + std::to_string(w) + ": not a slide angle");
  return options.angles;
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
