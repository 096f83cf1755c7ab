// The solve of one position of the gear, shared by the solver and the sweep so that a sweep runs
// it inline, 361 times, without a call for each.
#pragma once

#include <array>
#include <cmath>

#include "gear/crank_table.h"
#include "gear/gear_error.h"
#include "gear/solver.h"
#include "numerics/angles.h"
#include "numerics/circles.h"

namespace marvane::detail {

[[noreturn]] inline void impossible_linkage(const char* message) {
  throw GearError(GearError::Kind::Linkage, message);
}

// The gear with the crank at the angle whose cosine and sine are t: any angle, not only whole
// degrees.
inline Position solve(const locodata& r, const FixedPoints& fixed, const SlideSetting& slide,
                      const CrankTrig& t) {
  Joints k;
  k.b = {r.cb - r.ab * t.cos, -r.ab * t.sin};

  // The crosshead runs on the line of stroke, cb from the crank pin on the cylinder side.
  const double rod_run = r.cb * r.cb - k.b.y * k.b.y;
  if (!(rod_run >= 0)) impossible_linkage("connecting rod shorter than the crank");
  k.c = {k.b.x - std::sqrt(rod_run), 0};

  const double d_along_rod = r.cd / r.cb;
  k.d = {k.c.x + (k.b.x - k.c.x) * d_along_rod, k.b.y * d_along_rod};

  const Point f = fixed.f;
  if ((k.d.x - f.x) * (k.d.x - f.x) + (k.d.y - f.y) * (k.d.y - f.y) >
      (r.de + r.fe) * (r.de + r.fe)) {
    impossible_linkage("anchor link too short");
  }
  seeker(0, f.x, f.y, r.fe, k.d.x, k.d.y, r.de, &k.e.x, &k.e.y);

  // The drive beam: g1 on the line e->d produced, g square to it on the clockwise side.
  const double g1_beyond_d = r.dg1 / r.de;
  const double g_off_beam = r.gg1 / r.dg1;
  k.g1 = {k.d.x + (k.d.x - k.e.x) * g1_beyond_d, k.d.y - (k.e.y - k.d.y) * g1_beyond_d};
  k.g = {k.g1.x - g_off_beam * (k.d.y - k.g1.y), k.g1.y - g_off_beam * (k.g1.x - k.d.x)};

  // The die block runs on the slide's arc, whose centre of curvature turns about j with the slide.
  const Point j = fixed.j;
  const double x13 = j.x - r.rs * slide.cos_w;
  const double y13 = j.y - r.rs * slide.sin_w;
  seeker(1, k.g.x, k.g.y, r.gh, x13, y13, r.rs, &k.h.x, &k.h.y);

  // The vibrating lever: m on g->h produced, n square to it on the anticlockwise side.
  const double m_beyond_h = r.mh / r.gh;
  const double n_off_lever = r.mn / r.gh;
  k.m = {k.h.x - m_beyond_h * (k.g.x - k.h.x), k.h.y + m_beyond_h * (k.h.y - k.g.y)};
  k.n = {k.m.x - n_off_lever * (k.h.y - k.g.y), k.m.y - n_off_lever * (k.g.x - k.h.x)};

  // The valve spindle runs on the line y = yp, pn from n on the cylinder side.
  const double rod_rise = k.n.y - fixed.yp;
  const double valve_run = r.pn * r.pn - rod_rise * rod_rise;
  if (!(valve_run >= 0)) impossible_linkage("valve rod too short to reach the valve");
  k.p = {k.n.x - std::sqrt(valve_run), fixed.yp};

  Position position;
  position.joints = k;
  position.die = std::sqrt((k.h.x - j.x) * (k.h.x - j.x) + (k.h.y - j.y) * (k.h.y - j.y));
  return position;
}

inline Position solve(const locodata& r, const FixedPoints& fixed, const SlideSetting& slide,
                      int crank) {
  return solve(r, fixed, slide, crank_trig[crank + 360]);
}

// Every position of the revolution at slide angle w in the order the crank turns by `step`
// (+1 forward, -1 backward), handed to visit(k, position) for entry k: the one loop of a sweep
// degree by degree. Throws GearError where the linkage cannot be placed.
template <class Visit>
void each_position(const locodata& gear, const FixedPoints& fixed, double w, int step,
                   const Visit& visit) {
  const SlideSetting slide = slide_setting(w);
  with_math([&] {
    for (int k = 0; k < kRevolution; k++) visit(k, solve(gear, fixed, slide, k * step));
  });
}

}  // namespace marvane::detail
