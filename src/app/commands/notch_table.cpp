// The valve events notch by notch.
#include "app/commands/notch_table.h"

#include "app/commands/parallel.h"
#include "gear/gear_error.h"

namespace marvane {

std::vector<NotchRow> notch_table(const locodata& gear, const PortFace& face,
                                  const std::vector<double>& angles) {
  // Mid gear and the way the gear runs, once for the whole range.
  RunningRule rule;
  try {
    rule = running_rule(gear, face);
  } catch (const GearError&) {
    return parallel_map<NotchRow>(angles.size(),
                                  [&](std::size_t i) { return notch_row(gear, face, angles[i]); });
  }
  return parallel_map<NotchRow>(
      angles.size(), [&](std::size_t i) { return notch_row(gear, face, rule, angles[i]); });
}

}  // namespace marvane
