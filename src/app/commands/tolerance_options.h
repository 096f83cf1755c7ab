// The options that give a gear its tolerances: --tol for every made dimension or one field,
// --pin-clearance for the play of the pins, --distribution for how sizes fall within them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commands/number_text.h"
#include "tolerance/tolerance.h"

namespace CLI {
class App;
}

namespace marvane {

struct ToleranceOptions {
  std::vector<std::string> tol;              // "T" or "FIELD=T", applied in order
  std::optional<std::string> pin_clearance;  // a length as typed
  std::string distribution = "uniform";
};

// Adds --tol, --pin-clearance and --distribution.
void add_tolerance_options(CLI::App* command, ToleranceOptions* options);

// Whether any tolerance or play was asked for.
bool tolerances_given(const ToleranceOptions& options);

// The tolerances asked for, on the gear's dimensions, each a length as typed (in the record's
// unit unless it names its own) taken to the unit the gear is shown in. Throws
// CommandError(kExitUsage) naming a value that is no length, is negative, or a field that is no
// dimension.
tolerance::Tolerances resolve_tolerances(const ToleranceOptions& options, const locodata& gear,
                                         const LengthStyle& style);

// One line saying what the tolerances are: "uniform +-0.0050 on ab cb ...; pin clearance 0.0020 at
// each pinned end".
std::string tolerance_summary(const tolerance::Tolerances& tolerances);

}  // namespace marvane
