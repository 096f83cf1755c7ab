// The design formulas of the dimensions that the editor works out.
#include "gear/design.h"

#include <algorithm>
#include <cmath>

#include "gear/gear_error.h"
#include "gear/trial_linkage.h"
#include "numerics/angles.h"
#include "numerics/circles.h"
#include "numerics/roots.h"
#include "numerics/trig.h"

namespace marvane::design {

namespace {

constexpr double kCloseAt120 = 2.0943951023931953;  // 120 degrees: crank angle of port closing
constexpr double kSlideAt20 = 0.3490658503988659;   // 20 degrees: slide angle for sizing cd
constexpr double kBeamMagnification = 2.0;          // (de + dg1) / de with de equal to dg1
constexpr double kAnchorLinkAcc = 0.0001, kSlideRadiusAcc = 0.0001;

}  // namespace

double lap(double W, double lead, double co) {
  const double c = co / 100.0;
  return (1 + std::sqrt((1 - lead / W) * (1 - c))) * W / c - W - lead / (2 * c);
}

double lever_lead(const locodata& r) {
  return r.ab * r.mh / r.gh - r.lap;
}

bool lever_spans_crank(const locodata& r) {
  return r.gh * r.gh - r.ab * r.ab >= 0;
}

double design_yg(const locodata& r) {
  return r.at - std::sqrt(r.gh * r.gh - r.ab * r.ab);
}

double slide_height_beam(const locodata& r) {
  return (cr_cos(kSwing25) + 1) * r.gh / 2;
}

std::optional<double> slide_height_rod(const locodata& r, double lead) {
  const double lean = r.lap + lead;
  const double rise = r.mh * r.mh - lean * lean;
  if (!(rise >= 0)) return std::nullopt;
  return r.aq - std::sqrt(rise);
}

double out_phase(double valve_lap, double valve_lead) {
  return (valve_lap - cr_cos(kCloseAt120) * (valve_lap + valve_lead)) / cr_sin(kCloseAt120);
}

double cd(const locodata& r, double lead) {
  return r.cb * out_phase(r.lap, lead) * r.gh /
         (cr_tan(kSlideAt20) * (r.mh + r.gh) * kBeamMagnification * r.ab);
}

std::optional<double> cor_lever(const locodata& r) {
  const double yg = design_yg(r);
  const double a = r.cb - r.cd - r.jt;  // from d (at cd − ab) to g (at cb − jt − ab)
  const double dg = std::sqrt(yg * yg + a * a);
  // The beam line d-g1 meets the arm g1-g square at g1 (Pythagoras).
  const double beam = dg * dg - r.gg1 * r.gg1;
  if (!(beam > 0)) return std::nullopt;
  return std::sqrt(beam);
}

AnchorPlace anchor_point(const locodata& r, double fe) {
  AnchorPlace place;
  place.g = {r.cb - r.jt - r.ab, design_yg(r)};
  place.d = {r.cd - r.ab, 0};
  with_math([&] {
    return seeker(0, place.d.x, 0, r.dg1, place.g.x, place.g.y, r.gg1, &place.g1.x, &place.g1.y);
  });
  // e on the line g1->d produced beyond d by de.
  place.ye = -place.g1.y * r.de / r.dg1;
  // The beam line from e to g1, de + dg1 long, spans horiz; f stands that far from j.
  // With g1 straight above d the square comes out a rounding error below zero.
  const double horiz = std::sqrt(std::max(
      0.0, (r.de + r.dg1) * (r.de + r.dg1) - (place.ye - place.g1.y) * (place.ye - place.g1.y)));
  place.fs = r.jt + horiz;
  // f stands below e by what the link leaves of its length when it leans by ab, as the lever does.
  const double link_drop = fe * fe - r.ab * r.ab;
  if (link_drop >= 0) place.as = std::sqrt(link_drop) - place.ye;
  return place;
}

double anchor_link(const locodata& gear) {
  return with_math([&] {
    return rtsec([&](double fe) { return sub1(gear, fe); }, 1.2 * gear.gh, 0.8 * gear.gh,
                 kAnchorLinkAcc);
  });
}

double slide_radius(const locodata& gear) {
  return with_math([&] {
    return rtbis([&](double rs) { return sub2(gear, rs); }, 0.5 * gear.pn, 2.0 * gear.pn,
                 kSlideRadiusAcc);
  });
}

double swing_lever(double ab) {
  return ab / cr_sin(kSwing25);
}

double top_joint(const locodata& r, double lead) {
  return r.gh * (r.lap + lead) / r.ab;
}

bool swing_exceeds_25(const locodata& r) {
  return !(r.ab / r.gh <= kSin25 * (1 + 1e-12));
}

double swing(const locodata& r) {
  return cr_asin(std::fmin(1.0, r.ab / r.gh)) * kDegreesPerRadian;
}

double offset_pm(const locodata& r, double old_mn) {
  const double alpha = cr_asin(r.ab / r.gh);
  const double across = cr_sin(alpha) * old_mn;
  return std::sqrt(r.pn * r.pn - across * across) + cr_cos(alpha) * old_mn;
}

Offset offset(const locodata& r, double pm) {
  const double alpha = cr_asin(r.ab / r.gh);
  const double v = r.ab * r.cd / r.cb * (r.dg1 + r.de) / r.de;
  Offset result;
  result.mn = v * v / (2 * pm * (1 - cr_cos(alpha)));
  result.pn = std::sqrt((pm - result.mn) * (pm - result.mn) + v * v);
  return result;
}

}  // namespace marvane::design
