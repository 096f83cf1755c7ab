// Taking a gear to another size, and reading the ratio it is taken by.
#include "gear/scale.h"

#include <algorithm>
#include <cmath>

#include "numerics/number_chars.h"

namespace marvane {

bool scales_with_size(const locodata& gear, const Dimension& dimension) {
  return !(dimension.field == &locodata::rs && gear.slide != -1);
}

locodata scaled_gear(const locodata& gear, double ratio, const std::vector<std::string>& kept) {
  locodata scaled = gear;
  for (const Dimension& dimension : kDimensions) {
    const bool keep = std::find(kept.begin(), kept.end(), dimension.name) != kept.end();
    if (!keep && scales_with_size(gear, dimension))
      scaled.*dimension.field = gear.*dimension.field * ratio;
  }
  return scaled;
}

std::optional<double> travel_for_cut_off(double lap, double cut_off_pct) {
  if (!(cut_off_pct > 0 && cut_off_pct < 100)) return std::nullopt;
  // Travel r sin(crank + advance) opens at dead centre: r sin(advance) = lap; it closes half a
  // turn less twice the advance later, where the piston has gone (1 + cos 2 advance) / 2 =
  // cos^2(advance) of the stroke. So lap / r = sqrt(1 - cut-off).
  return 2 * lap / std::sqrt(1 - cut_off_pct / 100);
}

namespace {

// One side of a ratio: a finite number above 0.
std::optional<double> ratio_part(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::optional<double> value = read_double(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// The text in quotes, as messages name what was typed.
std::string quoted(std::string_view text) {
  std::string q(1, '\'');
  q.append(text);
  q += '\'';
  return q;
}

}  // namespace

RatioReading read_ratio(std::string_view text) {
  const std::string typed = quoted(text);
  constexpr const char* kForms =
      "; a ratio is MODEL:FULL such as 1:11.3, or a factor such as 0.0885";
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    const std::optional<double> factor = ratio_part(text);
    if (!factor) return {std::nullopt, typed + " is not a number" + kForms};
    if (*factor <= 0) return {std::nullopt, typed + ": the ratio must be above 0"};
    return {factor, ""};
  }
  const std::string_view model = text.substr(0, colon), full = text.substr(colon + 1);
  const std::optional<double> a = ratio_part(model), b = ratio_part(full);
  if (!a || !b) {
    const std::string_view bad = !a ? model : full;
    return {std::nullopt, typed + ": " + quoted(bad) + " is not a number" + kForms};
  }
  if (*a <= 0 || *b <= 0) return {std::nullopt, typed + ": both sides must be above 0"};
  const double ratio = *a / *b;
  if (!std::isfinite(ratio) || ratio == 0)
    return {std::nullopt, typed + ": the ratio is beyond what a number holds"};
  return {ratio, ""};
}

}  // namespace marvane
