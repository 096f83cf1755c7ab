// The checks of a design over its notches.
#include "drawing/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gear/design.h"

namespace marvane::drawing {

namespace {

// Judges a design by its lever swing, worst cut-off imbalance, range of leads and travel beyond
// the port. The swing comes from the gear alone; one pass over the rows gathers the extremes for
// the rest. Each result becomes a Check whose texts are rounded by fixed(), while the verdict
// compares the unrounded values, so a printed figure can equal its limit and still fail.
std::string fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::vector<Check> design_checks(const locodata& gear, const std::vector<NotchRow>& rows,
                                 const Thresholds& limits) {
  std::vector<Check> checks;
  const double swing = design::swing(gear);
  // The relative slack of 1e-12 passes a swing that equals the limit but for rounding error.
  checks.push_back({"lever swing at dead centre", fixed(swing, 3) + "\u00b0",
                    "at most " + fixed(limits.max_swing_deg, 2) + "\u00b0",
                    swing <= limits.max_swing_deg * (1 + 1e-12)});

  std::optional<double> worst;
  double worst_w = 0;
  // The first usable row replaces the infinities; over starts at 0, so ports opened less than
  // their full width report 0, not a negative length.
  double lead_lo = INFINITY, lead_hi = -INFINITY, over = 0;
  for (const NotchRow& row : rows) {
    if (row.failure) continue;
    const ValveEvents& e = row.events.row;
    if (e.front_cut && e.back_cut) {
      const double imbalance = std::fabs(*e.front_cut - *e.back_cut);
      if (!worst || imbalance > *worst) worst = imbalance, worst_w = row.w;
    }
    lead_lo = std::min({lead_lo, e.front_lead, e.back_lead});
    lead_hi = std::max({lead_hi, e.front_lead, e.back_lead});
    over = std::max({over, e.front_port - gear.pw, e.back_port - gear.pw});
  }
  checks.push_back(
      {"worst cut-off imbalance",
       worst ? fixed(*worst, 1) + " points at " + fixed(worst_w, 1) + "\u00b0" : "none",
       "at most " + fixed(limits.max_cut_imbalance, 1) + " points",
       !worst || *worst <= limits.max_cut_imbalance});

  const double lead_max = limits.lead_max.value_or(gear.pw / 4);
  // With no usable row the bounds are still +infinity and -infinity, so this is false and the
  // check passes with "none".
  const bool any = lead_lo <= lead_hi;
  checks.push_back({"lead, front and back",
                    any ? fixed(lead_lo, 3) + " to " + fixed(lead_hi, 3) : "none",
                    fixed(limits.lead_min, 3) + " to " + fixed(lead_max, 3),
                    !any || (lead_lo >= limits.lead_min && lead_hi <= lead_max)});

  const double over_max = limits.max_over_travel.value_or(gear.pw / 2);
  checks.push_back({"valve over-travel beyond the port", fixed(over, 3),
                    "at most " + fixed(over_max, 3), over <= over_max});
  return checks;
}

}  // namespace marvane::drawing
