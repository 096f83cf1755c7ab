// Panels of the engine's figures.
#include "drawing/engine_plot.h"

namespace marvane::drawing {

namespace {

// Front and back take the same blue and red as in the plots of the valve events, so an end keeps
// its colour from panel to panel.
const Colour kFront{0.0, 0.2, 0.8, 5}, kBack{0.85, 0.1, 0.1, 1}, kEngine{0.45, 0.3, 0.1, 34};

Series series(const std::string& name, const std::string& layer, Colour colour,
              const Values& values) {
  return {name, {layer, colour, 0.4, false}, values};
}

}  // namespace

// Gives two to four panels: tractive effort and power come in only when their flags are set,
// whatever their vectors hold. The values are copied as they stand, so entry i of each vector must
// belong to slide angle i of the plot they are drawn in.
std::vector<Panel> engine_panels(const EngineCurves& c) {
  std::vector<Panel> panels;
  Panel mep{"Mean effective pressure", "(" + c.pressure_unit + ")", {}, std::nullopt};
  mep.series = {series("front mep", "FRONT_MEP", kFront, c.front_mep),
                series("back mep", "BACK_MEP", kBack, c.back_mep)};
  panels.push_back(mep);
  if (c.with_tractive_effort) {
    Panel te{"Tractive effort of two cylinders", "(" + c.force_unit + ")", {}, std::nullopt};
    te.series = {series("tractive effort", "TRACTIVE_EFFORT", kEngine, c.tractive_effort)};
    panels.push_back(te);
  }
  if (c.with_power) {
    Panel power{"Indicated power of two cylinders", "(" + c.power_unit + ")", {}, std::nullopt};
    power.series = {series("indicated power", "INDICATED_POWER", kEngine, c.power)};
    panels.push_back(power);
  }
  Panel steam{"Steam per stroke", "(" + c.mass_unit + ")", {}, std::nullopt};
  steam.series = {series("front steam", "FRONT_STEAM", kFront, c.front_steam),
                  series("back steam", "BACK_STEAM", kBack, c.back_steam)};
  panels.push_back(steam);
  return panels;
}

}  // namespace marvane::drawing
