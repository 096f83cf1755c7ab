// The options every command shares for lengths: the unit the gear record is in, the unit lengths
// are printed and drawn in, and how a table writes them (decimals, or fractions of an inch); and
// the reading of a length typed on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/commands/number_text.h"
#include "gear/locodata.h"

namespace CLI {
class App;
}

namespace marvane {

struct UnitOptions {
  std::string unit = "in";  // what one unit of the record is
  std::string show;         // empty: as the record
  std::optional<int> decimals;
  bool fractions = false;
};

// Adds --unit in|mm (with the gear options) and --show in|mm, --decimals N and --fractions (with
// the output options).
void add_unit_options(CLI::App* command, UnitOptions* options);

// The style the options ask for. Throws CommandError(kExitUsage) naming the bad value: a unit
// that is neither in nor mm, decimals beyond 0 to 9, fractions of an inch shown in millimetres.
LengthStyle resolve_units(const UnitOptions& options);

// A length as typed for `option` ("--set lap"): "0.5", "3/32", "4 1/4", "508mm"; a bare number
// is in the record's unit, and so is the result. Throws CommandError(kExitUsage) naming the
// option and what is wrong with the text.
double record_length(std::string_view text, const std::string& option, const LengthStyle& style);

// The same length in the unit the command works and shows in.
double shown_length(std::string_view text, const std::string& option, const LengthStyle& style);

// The gear with every dimension taken from one unit to another; the slide's kind is no length.
locodata gear_converted(const locodata& gear, units::LengthUnit from, units::LengthUnit to);

}  // namespace marvane
