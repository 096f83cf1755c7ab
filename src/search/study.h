// A study: the figures of merit over a grid of values of one or two fields, each row a gear of
// its own, the rows worked out in parallel.
#pragma once

#include <vector>

#include "gear/locodata.h"
#include "search/arguments.h"
#include "search/merit.h"

namespace marvane {

struct StudyRow {
  std::vector<double> at;  // the value of each axis, in the order of the axes
  MeritSummary figures;    // the row's reading comes to these; its notches are not kept
};

// The rows of the grid, the first axis outermost; `threads` 0 uses every usable core.
std::vector<StudyRow> study(const locodata& gear, const std::vector<Axis>& axes,
                            const Notches& over, int threads = 0);

}  // namespace marvane
