// The mechanism at true size: every link, the lettered joints, the slide, the fixed points, and
// the valve over its ports, at one slide angle and one crank angle.
#pragma once

#include <optional>
#include <string>

#include "drawing/sheet.h"
#include "gear/locodata.h"

namespace marvane::drawing {

// The layers, one for each kind of part, that a CAD program lists.
namespace layers {
extern const Layer kLinks, kJoints, kSlide, kFixed, kValve, kPorts, kConstruction, kLetters, kNotes;
}

// The gear's parts in its own plane and units. joint_radius is the size of a joint's circle in
// the gear's units. Throws GearError when the linkage cannot be placed there.
Figure mechanism(const locodata& gear, double w, int crank, double joint_radius);

struct GearSheet {
  Sheet sheet;
  std::optional<std::string> failure;  // why the gear could not be placed, when it could not
};

// The mechanism on a sheet at `scale`, or without one at the largest standard scale that fits on
// A4; a sheet larger than A4 where the scale asks for it. Where the gear cannot be placed the
// sheet shows the fixed points and the slide, and says why.
GearSheet gear_sheet(const locodata& gear, double w, int crank, LengthUnit unit,
                     const std::optional<Scale>& scale);

}  // namespace marvane::drawing
