// The valve events notch by notch: one row for each slide angle of a list.
#pragma once

#include <optional>
#include <vector>

#include "drawing/oval_drawing.h"
#include "gear/locodata.h"
#include "gear/notch.h"
#include "gear/valve_events.h"

namespace marvane {

// The rows of the slide angles, in their order; a row whose linkage cannot be placed carries
// the reason. The rows are independent and worked out on all the usable cores when many.
// Mid gear, when known, is not worked out again.
std::vector<NotchRow> notch_table(const locodata& gear, const PortFace& face,
                                  const std::vector<double>& angles,
                                  std::optional<double> w_mid = std::nullopt);

// The rows, and the revolutions of the angles `ovals` turned as the screens turn them: the
// row's own where it turned that way, so that each notch is swept once.
struct NotchesAndOvals {
  std::vector<NotchRow> rows;
  std::vector<drawing::OvalRevolution> ovals;
};
NotchesAndOvals notch_table(const locodata& gear, const PortFace& face,
                            const std::vector<double>& angles, const std::vector<double>& ovals,
                            double w_mid);

}  // namespace marvane
