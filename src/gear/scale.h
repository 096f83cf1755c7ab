// A gear taken to another size: every length of the record multiplied by one ratio, as a gear
// is taken between full size and a model, with the lengths chosen kept as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gear/locodata.h"

namespace marvane {

// Whether a change of size multiplies this dimension of the gear. All nineteen are lengths (link
// lengths, fixed points, lap and port width); only the rs of a straight slide is not: its 10000
// stands for a slide with no curve at all, at any size, and stays as the editor sets it.
bool scales_with_size(const locodata& gear, const Dimension& dimension);

// The gear with every dimension that scales with its size multiplied by `ratio` (the new size
// over the old: 1:8 is 0.125), but those named in `kept`, which stay as they are. The title and the
// kind of slide are the gear's own. Names in `kept` that are no dimension are passed over: the
// caller reads them first.
locodata scaled_gear(const locodata& gear, double ratio, const std::vector<std::string>& kept);

// The valve travel (from end to end) that a cut-off of `cut_off_pct` per cent of the stroke
// needs with a lap of `lap`: a valve moved harmonically that opens at dead centre and closes at
// that cut-off has half its travel lap / sqrt(1 - cut-off), the connecting rod taken as endless.
// A designer's rule for the least travel a notch can work with; nothing for a cut-off that is not
// within the stroke (0 to 100, both left out).
std::optional<double> travel_for_cut_off(double lap, double cut_off_pct);

// A ratio as a designer writes it, the new size to the old: "1:11.3" (full size down to a 5 in
// gauge model), "11.3:1" (such a model up to full size) or a bare factor "0.0885". Unitless, finite
// and above 0; `why` says what is wrong.
struct RatioReading {
  std::optional<double> ratio;
  std::string why;
};
RatioReading read_ratio(std::string_view text);

}  // namespace marvane
