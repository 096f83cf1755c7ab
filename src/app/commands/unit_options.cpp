// Lengths on the command line: the record's unit, the unit shown, and lengths as typed.
#include "app/commands/unit_options.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "app/commands/command_error.h"
#include "app/commands/help_style.h"
#include "gear/locodata.h"

namespace marvane {

namespace {

// Turns the length options into one LengthStyle and reads typed lengths through it. The options
// are bound first; after the parse, resolve_units checks them and yields the style that both
// length readers need. Bad input ends in a CommandError with the usage status, so callers get
// either a usable value or an exception.
constexpr int kMostDecimals = 9;

units::LengthUnit unit_of(const std::string& text, const std::string& option) {
  const std::optional<units::LengthUnit> unit = units::unit_named(text);
  if (!unit) throw CommandError(kExitUsage, option + " '" + text + "': a unit is in or mm");
  return *unit;
}

}  // namespace

// CLI11 writes through the bound references during the parse, so options must outlive it. The type
// names only label the help; the values are checked in resolve_units.
void add_unit_options(CLI::App* command, UnitOptions* options) {
  command
      ->add_option("--unit", options->unit,
                   "what one unit of the gear record is; also that of a length typed without "
                   "its unit")
      ->type_name("in|mm")
      ->capture_default_str()
      ->group(kGearGroup);
  command
      ->add_option("--show", options->show,
                   "the unit lengths are printed and drawn in (default: that of the record)")
      ->type_name("in|mm")
      ->group(kOutputGroup);
  command
      ->add_option("--decimals", options->decimals,
                   "decimals of every length in a table (default: each column's own)")
      ->type_name("N")
      ->group(kOutputGroup);
  command
      ->add_flag("--fractions", options->fractions,
                 "lengths in a table to the nearest 1/64 in, as 4 1/4 or 3/32 (shown in inches "
                 "only)")
      ->group(kOutputGroup);
}

LengthStyle resolve_units(const UnitOptions& options) {
  LengthStyle style;
  style.record = unit_of(options.unit, "--unit");
  // An empty --show follows the record, so --unit mm alone also prints in mm.
  style.shown = options.show.empty() ? style.record : unit_of(options.show, "--show");
  // Both ends are allowed: 0 and 9 pass, -1 and 10 are refused.
  if (options.decimals && (*options.decimals < 0 || *options.decimals > kMostDecimals))
    throw CommandError(kExitUsage, "--decimals " + std::to_string(*options.decimals) +
                                       ": decimals are from 0 to " + std::to_string(kMostDecimals));
  // The shown unit counts here, not the record's: an mm record with --show in may use fractions.
  if (options.fractions && style.shown != units::LengthUnit::Inch)
    throw CommandError(kExitUsage,
                       "--fractions: fractions are of an inch, and lengths are shown in mm; "
                       "drop --fractions or show inches (--show in)");
  if (options.fractions && options.decimals)
    throw CommandError(kExitUsage, "--fractions and --decimals: a length is shown one way");
  style.decimals = options.decimals;
  style.fractions = options.fractions;
  return style;
}

double record_length(std::string_view text, const std::string& option, const LengthStyle& style) {
  const units::LengthReading reading = units::read_length(text, style.record);
  if (!reading.value) throw CommandError(kExitUsage, option + " " + reading.why);
  return *reading.value;
}

// Reads in the record's unit first, then converts: a bare 2 with an inch record shown in mm gives
// 50.8.
double shown_length(std::string_view text, const std::string& option, const LengthStyle& style) {
  const double shown =
      units::convert(record_length(text, option, style), style.record, style.shown);
  // Near the largest double, inches made millimetres are no number any more.
  if (!std::isfinite(shown))
    throw CommandError(kExitUsage, option + " '" + std::string(text) + "': too large a length");
  return shown;
}

locodata gear_converted(const locodata& gear, units::LengthUnit from, units::LengthUnit to) {
  locodata converted = gear;
  // With equal units the copy goes back before any arithmetic, so no rounding creeps in.
  if (from == to) return converted;
  for (const Dimension& dimension : kDimensions)
    converted.*dimension.field = units::convert(gear.*dimension.field, from, to);
  return converted;
}

}  // namespace marvane
