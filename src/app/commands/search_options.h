// The options that the design commands share beyond the gear's: the slide angles a gear is
// judged at (--over), the fields varied (--vary) and the bounds kept (--keep), read into the
// search's terms. A value that does not read is a bad command line.
#pragma once

#include <string>
#include <vector>

#include "app/commands/gear_options.h"
#include "search/arguments.h"
#include "search/constraint.h"
#include "search/merit.h"

namespace CLI {
class App;
}

namespace marvane {

inline constexpr const char* kDefaultOver = "+-10:25:2.5";
// The bound a search keeps when none is given.
inline constexpr const char* kDefaultKeep = "lead>=0";

// Adds the gear options, --vary (required, repeatable, in the form and with the help given) and
// --over RANGES.
void add_design_options(CLI::App* command, GearOptions* gear, std::vector<std::string>* vary,
                        const std::string& vary_form, const std::string& vary_help,
                        std::string* over);

// Each throws CommandError(kExitUsage) naming the value that does not read.
Notches resolve_over(const std::string& over);
// The lengths in --vary and in the bounds of --keep on lengths (lead, leadspread, diedisp,
// travel) are read as lengths are typed ("3/32", "12mm"), in the record's unit unless they name
// their own, and taken to the unit the gear is worked in.
std::vector<Axis> resolve_axes(const std::vector<std::string>& texts,
                               const LengthStyle& style = {});
std::vector<Variable> resolve_variables(const std::vector<std::string>& texts, const locodata& gear,
                                        const LengthStyle& style = {});
std::vector<Constraint> resolve_constraints(const std::vector<std::string>& texts,
                                            const LengthStyle& style = {});
Quantity resolve_objective(const std::string& name);

}  // namespace marvane
