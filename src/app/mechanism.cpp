// The mechanism position solver and the mid-gear slide angle.
#include "app/mechanism.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "app/state.h"
#include "numerics/angles.h"
#include "numerics/circles.h"
#include "platform/program_end.h"

namespace marvane {

namespace {


// Fixed points of the gear, taken from the record at crank 0: the slide centre j, the anchor
// point f and the height of the valve rod's line; and the latest die displacement.
double xj, yj, xf, yf, yp, die;

// The solver runs for every crank degree of every sweep, so the cosine and sine of the whole crank
// angles -360..360 are worked out once, and those of the slide angle once per slide angle.
struct CrankTrig {
  double cos, sin;
};
const std::array<CrankTrig, 721> crank_trig = [] {
  std::array<CrankTrig, 721> table;
  for (int crank = -360; crank <= 360; crank++) {
    table[crank + 360] = {std::cos(crank * kPi / 180), std::sin(crank * kPi / 180)};
  }
  return table;
}();
double last_w = std::nan(""), cos_w, sin_w;  // slide angle (degrees) of the cosine and sine kept

[[noreturn]] void impossible_linkage(const char* message) {
  throw ProgramEnd(ProgramEnd::Screen::Graphics, message, 1);
}

}  // namespace

double calculate(double w, int crank, double* maxdie) {
  if (crank == 0) {
    yj = x->at;
    xj = x->cb - x->jt;
    yf = -x->as;
    xf = x->cb - x->fs;
    yp = x->aq;
  }
  const CrankTrig& t = crank_trig[crank + 360];
  if (w != last_w) {
    last_w = w;
    cos_w = std::cos(w * kPi / 180);
    sin_w = std::sin(w * kPi / 180);
  }

  xb = x->cb - x->ab * t.cos;
  yb = -x->ab * t.sin;

  // The crosshead runs on the line of stroke, cb from the crank pin on the cylinder side.
  const double rod_run = x->cb * x->cb - yb * yb;
  if (!(rod_run >= 0))
    impossible_linkage("connecting rod shorter than the crank, any key to proceed");
  const double xc = xb - std::sqrt(rod_run);

  const double d_along_rod = x->cd / x->cb;
  xd = xc + (xb - xc) * d_along_rod;
  yd = yb * d_along_rod;

  if ((xd - xf) * (xd - xf) + (yd - yf) * (yd - yf) > (x->de + x->fe) * (x->de + x->fe)) {
    impossible_linkage("anchor link too short, any key to proceed");
  }
  seeker(0, xf, yf, x->fe, xd, yd, x->de, &xe, &ye);

  // The drive beam: g1 on the line e->d produced, g square to it on the clockwise side.
  const double g1_beyond_d = x->dg1 / x->de;
  const double g_off_beam = x->gg1 / x->dg1;
  xg1 = xd + (xd - xe) * g1_beyond_d;
  yg1 = yd - (ye - yd) * g1_beyond_d;
  xg = xg1 - g_off_beam * (yd - yg1);
  yg = yg1 - g_off_beam * (xg1 - xd);

  // The die block runs on the slide's arc, whose centre of curvature turns about j with the slide.
  const double x13 = xj - x->rs * cos_w;
  const double y13 = yj - x->rs * sin_w;
  seeker(1, xg, yg, x->gh, x13, y13, x->rs, &xh, &yh);

  // The vibrating lever: m on g->h produced, n square to it on the anticlockwise side.
  const double m_beyond_h = x->mh / x->gh;
  const double n_off_lever = x->mn / x->gh;
  const double xm = xh - m_beyond_h * (xg - xh);
  const double ym = yh + m_beyond_h * (yh - yg);
  xn = xm - n_off_lever * (yh - yg);
  yn = ym - n_off_lever * (xg - xh);

  // The valve spindle runs on the line y = yp, pn from n on the cylinder side.
  const double rod_rise = yn - yp;
  const double valve_run = x->pn * x->pn - rod_rise * rod_rise;
  if (!(valve_run >= 0))
    impossible_linkage("valve rod too short to reach the valve, any key to proceed");
  const double xp = xn - std::sqrt(valve_run);

  posn_c[std::abs(crank)] = xc;

  die = std::sqrt((xh - xj) * (xh - xj) + (yh - yj) * (yh - yj));
  if (*maxdie < die) *maxdie = die;
  return xp;
}

void mid_gear() {
  // The lever at a dead centre: die block at the slide centre, g displaced ab to the side of h.
  const double lever_rise = x->gh * x->gh - x->ab * x->ab;
  if (!(lever_rise >= 0))
    impossible_linkage("vibrating lever shorter than the crank, any key to proceed");
  const double ht_of_m = x->at + (x->mh / x->gh) * std::sqrt(lever_rise);

  // Inclination of the valve rod from the horizontal in that position.
  const double rod_slope = (ht_of_m - x->aq) / x->pn;
  if (!(std::fabs(rod_slope) <= 1)) {
    impossible_linkage("valve rod too short to reach the valve at mid gear, any key to proceed");
  }
  const double alpha = std::asin(rod_slope);

  const double w = std::atan(std::tan(alpha) * x->gh / (x->gh + x->mh)) * kDegreesPerRadian;
  // Only a top joint folded back onto g (mh = -gh) with a level rod leaves no angle at all.
  if (!std::isfinite(w))
    impossible_linkage("vibrating lever folded back on itself, any key to proceed");
  w_mid = w;
}

}  // namespace marvane
