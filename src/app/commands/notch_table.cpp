// The valve events notch by notch.
#include "app/commands/notch_table.h"

#include "search/work_gang.h"

namespace marvane {

std::vector<NotchRow> notch_table(const locodata& gear, const PortFace& face,
                                  const std::vector<double>& angles) {
  return gang_map<NotchRow>(angles.size(),
                            [&](std::size_t i) { return notch_row(gear, face, angles[i]); });
}

}  // namespace marvane
