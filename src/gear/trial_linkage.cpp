// Reduced solutions of the gear for trial anchor link lengths and slide radii, driven to zero by
// the root finders on behalf of the design aids.
#include "gear/trial_linkage.h"

#include <cmath>

#include "gear/design.h"
#include "gear/gear_error.h"
#include "numerics/angles.h"
#include "numerics/circles.h"
#include "numerics/trig.h"

namespace marvane {

namespace {

[[noreturn]] void impossible_linkage(const char* message) {
  throw GearError(GearError::Kind::Linkage, message);
}

// The crank angle (radians) at which the crosshead pin c stands at mid-stroke, x = 0: there
// cos(crank) = ab / (2 cb).
double mid_stroke_angle(const locodata& r) {
  const double cosine = r.ab / 2.0 / r.cb;
  if (!(std::fabs(cosine) <= 1)) impossible_linkage("connecting rod shorter than the crank");
  return cr_acos(cosine);
}

Joints place_b_to_h(const locodata& r, double crank, double fe) {
  const double xj = r.cb - r.jt;
  const double yj = r.at;
  const double xf = r.cb - r.fs;
  const double yf = -r.as;

  Joints k;
  k.b = {r.cb - r.ab * cr_cos(crank), -r.ab * cr_sin(crank)};

  // The crosshead runs on the line of stroke, cb from the crank pin on the cylinder side.
  const double rod_run = r.cb * r.cb - k.b.y * k.b.y;
  if (!(rod_run >= 0)) impossible_linkage("connecting rod shorter than the crank");
  k.c = {k.b.x - std::sqrt(rod_run), 0};

  k.d = {k.c.x + r.cd * (k.b.x - k.c.x) / r.cb, r.cd * k.b.y / r.cb};

  if ((k.d.x - xf) * (k.d.x - xf) + (k.d.y - yf) * (k.d.y - yf) > (r.de + fe) * (r.de + fe))
    impossible_linkage("anchor link too short");
  seeker(0, xf, yf, fe, k.d.x, k.d.y, r.de, &k.e.x, &k.e.y);

  // The drive beam: g1 on the line e->d produced, g square to it on the clockwise side.
  k.g1 = {k.d.x + (k.d.x - k.e.x) * r.dg1 / r.de, k.d.y + (k.d.y - k.e.y) * r.dg1 / r.de};
  k.g = {k.g1.x - (r.gg1 / r.dg1) * (k.d.y - k.g1.y), k.g1.y - (r.gg1 / r.dg1) * (k.g1.x - k.d.x)};

  // A vertical straight slide through j: an arc so large that it is straight near j.
  const double x13 = xj - kStraightSlideRadius;
  const double y13 = yj;
  seeker(1, k.g.x, k.g.y, r.gh, x13, y13, kStraightSlideRadius, &k.h.x, &k.h.y);
  return k;
}

double anchor_error(const locodata& r, double fe) {
  // The link must span the ab by which f and e stand apart at front dead centre.
  if (!(fe * fe - r.ab * r.ab >= 0)) impossible_linkage("anchor link too short");
  if (!design::lever_spans_crank(r)) impossible_linkage("vibrating lever shorter than the crank");
  const design::AnchorPlace place = design::anchor_point(r, fe);
  locodata trial = r;
  trial.fs = place.fs;
  trial.as = *place.as;
  const double half_angle = mid_stroke_angle(trial);
  double yh[2];
  yh[0] = place_b_to_h(trial, -half_angle, fe).h.y;
  yh[1] = place_b_to_h(trial, half_angle, fe).h.y;
  const double error = yh[0] + yh[1] - 2.0 * trial.at;
  return error;
}

double radius_error(const locodata& r, double rs) {
  const double xj = r.cb - r.jt;
  const double yj = r.at;
  const double half_angle = mid_stroke_angle(r);

  // Mean valve position: the die block at the slide centre at both dead centres, m on g->j
  // produced by mh, and p on the valve's line pn from m on the cylinder side.
  double xp[2];
  const double dead_centres[2] = {0, kPi};
  for (int i = 0; i < 2; i++) {
    const Point g = place_b_to_h(r, dead_centres[i], r.fe).g;
    const double xm = xj - r.mh * (g.x - xj) / r.gh;
    const double ym = yj + r.mh * (yj - g.y) / r.gh;
    const double valve_run = r.pn * r.pn - (ym - r.aq) * (ym - r.aq);
    if (!(valve_run >= 0)) impossible_linkage("valve rod too short to reach the valve");
    xp[i] = xm - std::sqrt(valve_run);
  }
  const double xp_mean = (xp[0] + xp[1]) / 2.0;

  // Die positions at mid-stroke with the valve held at its mean position: m is pn from p and
  // mh + gh from g along the straight lever, and h lies gh from g on it.
  double xh[2], yh[2];
  const double mid_strokes[2] = {half_angle, -half_angle};
  for (int i = 0; i < 2; i++) {
    const Point g = place_b_to_h(r, mid_strokes[i], r.fe).g;
    double xm, ym;
    seeker(0, xp_mean, r.aq, r.pn, g.x, g.y, r.mh + r.gh, &xm, &ym);
    const double m_beyond_h = r.mh / (r.mh + r.gh);
    xh[i] = xm - m_beyond_h * (xm - g.x);
    yh[i] = ym - m_beyond_h * (ym - g.y);
  }

  // The centre of the arc of radius rs through both die positions.
  double x13, y13;
  seeker(0, xh[0], yh[0], rs, xh[1], yh[1], rs, &x13, &y13);
  return rs - std::sqrt((x13 - xj) * (x13 - xj) + (y13 - yj) * (y13 - yj));
}

}  // namespace

Joints short_calc(const locodata& gear, double crank, double fe) {
  return with_math([&] { return place_b_to_h(gear, crank, fe); });
}

double sub1(const locodata& gear, double fe) {
  return with_math([&] { return anchor_error(gear, fe); });
}

double sub2(const locodata& gear, double rs) {
  return with_math([&] { return radius_error(gear, rs); });
}

}  // namespace marvane
