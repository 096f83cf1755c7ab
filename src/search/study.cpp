// The rows of a study.
#include "search/study.h"

#include <algorithm>

#include "search/work_gang.h"

namespace marvane {

// Fills in the axis values of the whole grid on the caller, then works out each row's figures on a
// gang, so row order does not depend on thread timing.
std::vector<StudyRow> study(const locodata& gear, const std::vector<Axis>& axes,
                            const Notches& over, int threads) {
  // No axes give no rows; an axis without values also makes the count zero, so the modulo below
  // never divides by zero.
  std::size_t count = axes.empty() ? 0 : 1;
  for (const Axis& axis : axes) count *= axis.values.size();
  std::vector<StudyRow> rows(count);
  for (std::size_t row = 0; row < count; row++) {
    // The last axis turns fastest, as in a nested loop.
    std::size_t rest = row;
    rows[row].at.resize(axes.size());
    // With axes of 2 and 3 values, row 4 takes index 4 % 3 = 1 on the last, then 4 / 3 = 1 on the
    // first.
    for (std::size_t a = axes.size(); a-- > 0;) {
      rows[row].at[a] = axes[a].values[rest % axes[a].values.size()];
      rest /= axes[a].values.size();
    }
  }
  WorkGang gang(std::min<std::size_t>(threads > 0 ? threads : WorkGang::cores(),
                                      std::max<std::size_t>(count, 1)));
  gang.run(int(count), [&](int row) {
    // Each call changes its own copy and writes only its own row, so no lock is needed.
    locodata variant = gear;
    for (std::size_t a = 0; a < axes.size(); a++)
      variant.*axes[a].dimension->field = rows[row].at[a];
    rows[row].figures = summarise(read_gear(variant, over));
  });
  return rows;
}

}  // namespace marvane
