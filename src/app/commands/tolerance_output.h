// The tolerance study as text: aligned tables for reading, CSV and JSON for other programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commands/gear_options.h"
#include "tolerance/tolerance.h"

namespace marvane {

struct ToleranceStudy {
  tolerance::Tolerances tolerances;
  std::vector<tolerance::NotchSensitivity> notches;
  std::vector<tolerance::Ranked> ranked;
  std::optional<tolerance::MonteCarlo> monte_carlo;
  bool nominal_fails_a_check = false;  // the drawing's gear itself, at the report's limits
};

// A heading naming the gear and the tolerances, the ranked dimensions, then a block per notch
// with each event's band.
std::string tolerance_table(const ChosenGear& gear, const PortFace& face,
                            const ToleranceStudy& study);

// One of three CSV tables: "bands" (a row per notch and event, with its unit), "ranked" (a row per
// dimension, the most important first) or "slopes" (a row per notch and event, a column per
// dimension). Lengths in the unit the style shows, which the bands' unit column names.
std::string tolerance_csv(const ToleranceStudy& study, const std::string& part,
                          const LengthStyle& style);

// All of it as one JSON object; an event that does not happen is null.
std::string tolerance_json(const ChosenGear& gear, const PortFace& face,
                           const ToleranceStudy& study);

}  // namespace marvane
