// The gear drawing as DXF for the studio's download: the DXF that `marvane draw gear --angle W
// --crank C --output FILE.dxf` writes, from the same figure and the same writer.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sstream>
#include <string>

#include "drawing/gear_drawing.h"
#include "drawing/render.h"
#include "web/studio_tools/gear_request.h"

namespace marvane {

namespace {

using emscripten::val;

// { ok, text } where the gear can be placed at that slide angle and crank angle; otherwise
// { ok: false, message }, saying why and where. unit: "in" (the default) or "mm".
val gear_dxf(val gear, double w, int crank, std::string unit_name) {
  try {
    const ChosenGear chosen = requested_gear(gear);
    const std::optional<units::LengthUnit> unit =
        units::unit_named(unit_name.empty() ? "in" : unit_name);
    if (!unit) throw std::invalid_argument("unit '" + unit_name + "' is neither in nor mm");
    const drawing::GearSheet drawn = drawing::gear_sheet(chosen.gear, w, crank, *unit, {});
    if (drawn.failure) {
      std::ostringstream where;
      where << "the gear cannot be placed at slide angle " << w << ", crank " << crank << ": "
            << *drawn.failure;
      throw std::runtime_error(where.str());
    }
    val result = val::object();
    result.set("ok", true);
    result.set("text", drawing::dxf_text(drawn.sheet));
    return result;
  } catch (const std::exception& error) {
    return failure(error);
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(marvane_dxf) {
  emscripten::function("gearDxf", &gear_dxf);
}

}  // namespace marvane
