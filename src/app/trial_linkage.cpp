// Reduced solutions of the gear for trial anchor link lengths and slide radii, driven to zero by
// the root finders on behalf of the design aids.
#include "app/trial_linkage.h"

#include <cmath>

#include "app/design_aids.h"
#include "app/state.h"
#include "numerics/angles.h"
#include "numerics/circles.h"
#include "platform/program_end.h"

namespace marvane {

namespace {

constexpr double kStraightSlide = 10000.0;  // radius of the arc that stands for a straight slide

[[noreturn]] void impossible_linkage(const char* message) {
  throw ProgramEnd(ProgramEnd::Screen::Graphics, message, 1);
}

// The crank angle (radians) at which the crosshead pin c stands at mid-stroke, x = 0: there
// cos(crank) = ab / (2 cb).
double mid_stroke_angle() {
  const double cosine = x->ab / 2.0 / x->cb;
  if (!(std::fabs(cosine) <= 1))
    impossible_linkage("connecting rod shorter than the crank, any key to proceed");
  return std::acos(cosine);
}

}  // namespace

double short_calc(double crank, double fe) {
  const double xj = x->cb - x->jt;
  const double yj = x->at;
  const double xf = x->cb - x->fs;
  const double yf = -x->as;

  xb = x->cb - x->ab * std::cos(crank);
  yb = -x->ab * std::sin(crank);

  // The crosshead runs on the line of stroke, cb from the crank pin on the cylinder side.
  const double rod_run = x->cb * x->cb - yb * yb;
  if (!(rod_run >= 0))
    impossible_linkage("connecting rod shorter than the crank, any key to proceed");
  const double xc = xb - std::sqrt(rod_run);

  xd = xc + x->cd * (xb - xc) / x->cb;
  yd = x->cd * yb / x->cb;

  if ((xd - xf) * (xd - xf) + (yd - yf) * (yd - yf) > (x->de + fe) * (x->de + fe))
    impossible_linkage("anchor link too short, any key to proceed");
  seeker(0, xf, yf, fe, xd, yd, x->de, &xe, &ye);

  // The drive beam: g1 on the line e->d produced, g square to it on the clockwise side.
  xg1 = xd + (xd - xe) * x->dg1 / x->de;
  yg1 = yd + (yd - ye) * x->dg1 / x->de;
  xg = xg1 - (x->gg1 / x->dg1) * (yd - yg1);
  yg = yg1 - (x->gg1 / x->dg1) * (xg1 - xd);

  // A vertical straight slide through j: an arc so large that it is straight near j.
  const double x13 = xj - kStraightSlide;
  const double y13 = yj;
  seeker(1, xg, yg, x->gh, x13, y13, kStraightSlide, &xh, &yh);
  return yh;
}

double sub1(double fe) {
  // The link must span the ab by which f and e stand apart at front dead centre.
  if (!(fe * fe - x->ab * x->ab >= 0))
    impossible_linkage("anchor link too short, any key to proceed");
  anchor_point(fe);
  const double half_angle = mid_stroke_angle();
  double yh[2];
  yh[0] = short_calc(-half_angle, fe);
  yh[1] = short_calc(half_angle, fe);
  const double error = yh[0] + yh[1] - 2.0 * x->at;
  return error;
}

double sub2(double rs) {
  const double xj = x->cb - x->jt;
  const double yj = x->at;
  const double half_angle = mid_stroke_angle();

  // Mean valve position: the die block at the slide centre at both dead centres, m on g->j
  // produced by mh, and p on the valve's line pn from m on the cylinder side.
  double xp[2];
  const double dead_centres[2] = {0, kPi};
  for (int i = 0; i < 2; i++) {
    short_calc(dead_centres[i], x->fe);
    const double xm = xj - x->mh * (xg - xj) / x->gh;
    const double ym = yj + x->mh * (yj - yg) / x->gh;
    const double valve_run = x->pn * x->pn - (ym - x->aq) * (ym - x->aq);
    if (!(valve_run >= 0))
      impossible_linkage("valve rod too short to reach the valve, any key to proceed");
    xp[i] = xm - std::sqrt(valve_run);
  }
  const double xp_mean = (xp[0] + xp[1]) / 2.0;

  // Die positions at mid-stroke with the valve held at its mean position: m is pn from p and
  // mh + gh from g along the straight lever, and h lies gh from g on it.
  double xh[2], yh[2];
  const double mid_strokes[2] = {half_angle, -half_angle};
  for (int i = 0; i < 2; i++) {
    short_calc(mid_strokes[i], x->fe);
    double xm, ym;
    seeker(0, xp_mean, x->aq, x->pn, xg, yg, x->mh + x->gh, &xm, &ym);
    const double m_beyond_h = x->mh / (x->mh + x->gh);
    xh[i] = xm - m_beyond_h * (xm - xg);
    yh[i] = ym - m_beyond_h * (ym - yg);
  }

  // The centre of the arc of radius rs through both die positions.
  double x13, y13;
  seeker(0, xh[0], yh[0], rs, xh[1], yh[1], rs, &x13, &y13);
  return rs - std::sqrt((x13 - xj) * (x13 - xj) + (y13 - yj) * (y13 - yj));
}

}  // namespace marvane
