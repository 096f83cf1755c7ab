// Tolerances on the drawings and in the report: the options, the ovals of gears made to
// tolerance, the bands about the curves of the events, and the report's page of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/gear_options.h"
#include "app/commands/tolerance_options.h"
#include "app/commands/tolerance_output.h"
#include "drawing/tolerance_bands.h"

namespace CLI {
class App;
}

namespace marvane {

struct ToleranceDrawingOptions {
  ToleranceOptions tolerances;
  std::optional<int> samples;
  std::uint64_t seed = 1;
};

// Adds --tol, --pin-clearance, --distribution, --samples N and --seed S.
void add_tolerance_drawing_options(CLI::App* command, ToleranceDrawingOptions* options,
                                   const std::string& samples_help);

// The number of gears asked for, or `fallback`. Throws CommandError(kExitUsage) naming a
// number below 1 or too many.
int resolve_samples(const std::optional<int>& samples, int fallback);

// The revolutions of `samples` gears made to the tolerances at every slide angle; a made gear
// that cannot be placed at an angle has no oval there.
drawing::OvalBand oval_band(const locodata& gear, const std::vector<double>& angles,
                            const tolerance::Tolerances& tolerances, int samples,
                            std::uint64_t seed);

// Bands about the curves of the events: the least and greatest of the gears made when there is
// a Monte Carlo, else the drawing's figure +-3 sigma to first order.
std::vector<drawing::CurveBand> curve_bands(const ToleranceStudy& study);

// The tolerance study worked out for the report and the events plot: the slopes and, with
// samples, the Monte Carlo.
ToleranceStudy tolerance_study(const locodata& gear, const PortFace& face,
                               const std::vector<double>& angles,
                               const tolerance::Tolerances& tolerances,
                               const std::optional<int>& samples, std::uint64_t seed);

// The report's pages of the study: the dimensions ranked, and the bands of lead and cut-off at
// every notch.
std::vector<drawing::Sheet> tolerance_pages(const ChosenGear& gear, const ToleranceStudy& study);

}  // namespace marvane
