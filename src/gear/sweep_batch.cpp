// The sweep's solves as a batch. Each lane works through the same IEEE operations in the same
// order as `solve` and `seeker`, so that it rounds exactly as they do; what the batch saves is the
// work that does not change with the crank: the gear's quotients worked out once a sweep, the reach
// tests compared as squares, the die block's distance squared until the greatest is found, and no
// call for the circles. A lane that fails a test, or that the batch does not take, sends the whole
// sweep to the one-at-a-time solver, which finds the first failure in the crank's order.
//
// Built without contraction of a product and a sum into one fused multiply-add (see CMakeLists),
// which would round once where `solve` rounds twice.
#include "gear/sweep_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "gear/solve.h"

// The lane helpers taking four doubles are always inlined into the AVX2 path; no call with them
// crosses between code built with and without AVX, where their calling convention would differ.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#if defined(__x86_64__) || defined(__i386__)
#define MARVANE_VECTOR_PATH 1
#endif

namespace marvane::detail {
namespace {

// Four crank angles in one AVX2 register.
typedef double Lanes4 __attribute__((vector_size(4 * sizeof(double))));
typedef decltype(Lanes4{} < Lanes4{}) Mask4;  // all bits set in a lane where a comparison holds

// Each solve is one long chain of square roots and divisions, each waiting for the one before.
// N groups of lanes taken abreast, every operation done for each group before the next operation,
// give the processor N independent chains to work side by side.
template <class V, int N>
struct Abreast {
  V part[N];
};

#define MARVANE_ABREAST_OPERATOR(op)                                                               \
  template <class V, int N>                                                                        \
  [[gnu::always_inline]] inline auto operator op(const Abreast<V, N>& a, const Abreast<V, N>& b) { \
    Abreast<decltype(a.part[0] op b.part[0]), N> r;                                                \
    for (int i = 0; i < N; i++) r.part[i] = a.part[i] op b.part[i];                                \
    return r;                                                                                      \
  }                                                                                                \
  template <class V, int N>                                                                        \
  [[gnu::always_inline]] inline auto operator op(const Abreast<V, N>& a, double b) {               \
    Abreast<decltype(a.part[0] op b), N> r;                                                        \
    for (int i = 0; i < N; i++) r.part[i] = a.part[i] op b;                                        \
    return r;                                                                                      \
  }                                                                                                \
  template <class V, int N>                                                                        \
  [[gnu::always_inline]] inline auto operator op(double a, const Abreast<V, N>& b) {               \
    Abreast<decltype(a op b.part[0]), N> r;                                                        \
    for (int i = 0; i < N; i++) r.part[i] = a op b.part[i];                                        \
    return r;                                                                                      \
  }
MARVANE_ABREAST_OPERATOR(+)
MARVANE_ABREAST_OPERATOR(-)
MARVANE_ABREAST_OPERATOR(*)
MARVANE_ABREAST_OPERATOR(/)
MARVANE_ABREAST_OPERATOR(<)
MARVANE_ABREAST_OPERATOR(<=)
MARVANE_ABREAST_OPERATOR(>)
MARVANE_ABREAST_OPERATOR(>=)
MARVANE_ABREAST_OPERATOR(==)
MARVANE_ABREAST_OPERATOR(!=)
#undef MARVANE_ABREAST_OPERATOR

template <class V, int N>
[[gnu::always_inline]] inline Abreast<V, N> operator-(const Abreast<V, N>& a) {
  Abreast<V, N> r;
  for (int i = 0; i < N; i++) r.part[i] = -a.part[i];
  return r;
}

// Masks: bool for single lanes, Mask4 for four.
template <class M, int N>
[[gnu::always_inline]] inline Abreast<M, N> operator!(const Abreast<M, N>& a) {
  Abreast<M, N> r;
  for (int i = 0; i < N; i++) r.part[i] = M(!a.part[i]);
  return r;
}

template <class M, int N>
[[gnu::always_inline]] inline Abreast<M, N> operator|(const Abreast<M, N>& a,
                                                      const Abreast<M, N>& b) {
  Abreast<M, N> r;
  for (int i = 0; i < N; i++) r.part[i] = M(a.part[i] | b.part[i]);
  return r;
}

template <class M, int N>
[[gnu::always_inline]] inline Abreast<M, N>& operator|=(Abreast<M, N>& a, const Abreast<M, N>& b) {
  return a = a | b;
}

template <class M, class V>
[[gnu::always_inline]] inline V select(const M& m, const V& a, const V& b) {
  return m ? a : b;
}

template <class M, class V, int N>
[[gnu::always_inline]] inline Abreast<V, N> select(const Abreast<M, N>& m, const Abreast<V, N>& a,
                                                   const Abreast<V, N>& b) {
  Abreast<V, N> r;
  for (int i = 0; i < N; i++) r.part[i] = select(m.part[i], a.part[i], b.part[i]);
  return r;
}

[[gnu::always_inline]] inline bool any(bool m) {
  return m;
}
// Only the vector path asks it of four lanes.
[[maybe_unused, gnu::always_inline]] inline bool any(const Mask4& m) {
  return (m[0] | m[1] | m[2] | m[3]) != 0;
}
template <class M, int N>
[[gnu::always_inline]] inline bool any(const Abreast<M, N>& m) {
  M either = m.part[0];
  for (int i = 1; i < N; i++) either = M(either | m.part[i]);
  return any(either);
}

template <class P>
constexpr int kLanes = sizeof(P) / sizeof(double);
template <class P>
using Mask = decltype(P{} < P{});

// The lanes lie in memory one after another, whatever their grouping.
template <class P>
[[gnu::always_inline]] inline double lane(const P& v, int i) {
  double x;
  std::memcpy(&x, reinterpret_cast<const char*>(&v) + i * sizeof(double), sizeof x);
  return x;
}

template <class P>
[[gnu::always_inline]] inline void set_lane(P& v, int i, double x) {
  std::memcpy(reinterpret_cast<char*>(&v) + i * sizeof(double), &x, sizeof x);
}

template <class P>
[[gnu::always_inline]] inline P splat(double x) {
  P v{};
  for (int i = 0; i < kLanes<P>; i++) set_lane(v, i, x);
  return v;
}

// Lane by lane, so that the compiler takes the one square-root instruction for four lanes.
template <class P>
[[gnu::always_inline]] inline P root(const P& a) {
  P r{};
  for (int i = 0; i < kLanes<P>; i++) set_lane(r, i, std::sqrt(lane(a, i)));
  return r;
}

// What stays the same through the sweep: the products and quotients of the gear's dimensions
// that `solve` and `seeker` work out at every crank angle, here worked out once, each by the same
// operation on the same operands.
struct BatchGear {
  double ab, cb, cb_squared, d_along_rod;
  // The anchor link f-e and the drive beam d-e: seeker from f.
  double fx, fy, fe_squared, de_squared, anchor_reach, anchor_reach_squared;
  double g1_beyond_d, g_off_beam;
  // The lever g-h and the slide's arc about its centre of curvature 13: seeker from g.
  double gh_squared, rs_squared, lever_reach, lever_reach_squared;
  double m_beyond_h, n_off_lever;
  double yp, pn_squared;
  double jx, jy;
  // The slide set to its angle, the crank's direction, and the mean valve position.
  double x13 = 0, y13 = 0, cos_w = 1, sin_w = 0;
  int step = 1;
  double mean = 0;
};

BatchGear batch_gear(const locodata& r, const FixedPoints& fixed) {
  BatchGear g;
  g.ab = r.ab;
  g.cb = r.cb;
  g.cb_squared = r.cb * r.cb;
  g.d_along_rod = r.cd / r.cb;
  g.fx = fixed.f.x;
  g.fy = fixed.f.y;
  g.fe_squared = r.fe * r.fe;
  g.de_squared = r.de * r.de;
  g.anchor_reach = r.de + r.fe;
  g.anchor_reach_squared = g.anchor_reach * g.anchor_reach;
  g.g1_beyond_d = r.dg1 / r.de;
  g.g_off_beam = r.gg1 / r.dg1;
  g.gh_squared = r.gh * r.gh;
  g.rs_squared = r.rs * r.rs;
  g.lever_reach = r.gh + r.rs;
  g.lever_reach_squared = g.lever_reach * g.lever_reach;
  g.m_beyond_h = r.mh / r.gh;
  g.n_off_lever = r.mn / r.gh;
  g.yp = fixed.yp;
  g.pn_squared = r.pn * r.pn;
  g.jx = fixed.j.x;
  g.jy = fixed.j.y;
  return g;
}

void set_slide(BatchGear* g, double rs, const SlideSetting& slide) {
  g->x13 = g->jx - rs * slide.cos_w;
  g->y13 = g->jy - rs * slide.sin_w;
  g->cos_w = slide.cos_w;
  g->sin_w = slide.sin_w;
}

// `seeker` fails when the circles' radii add up to less than the distance of their centres. In
// binary floating point the square root of a correctly rounded square is the number itself, so
// a squared distance within the rounded square of the sum passes that test for certain; the batch
// takes only that for a pass, and hands a lane that comes nearer to the one-at-a-time solver. That
// holds while the square neither overflows nor underflows.
bool reach_comparable_as_square(double reach) {
  return reach >= 1e-150 && reach <= 1e150;
}

template <class P>
struct LanePoint {
  P x, y;
};

// `seeker` past its reach tests, for the first centre (xl, yl) and the second at (dx, dy) from it,
// c2 = dx^2 + dy^2 from the first. One circle inside the other, where seeker takes the nearest
// point on the line of centres, is left to the one-at-a-time solver: it means a lever that cannot
// reach the slide, and taking it here would cost every lane a division and a square root more.
template <class P, class Centre>
[[gnu::always_inline]] inline LanePoint<P> meet(bool clockwise, const Centre& xl, const Centre& yl,
                                                double l_squared, double r_squared, const P& dx,
                                                const P& dy, const P& c2, Mask<P>& unplaced) {
  const P along = (c2 + l_squared - r_squared) / (2 * c2);
  const P across_squared = l_squared / c2 - along * along;
  unplaced |= !(across_squared >= 0);
  P across = root(across_squared);
  if (clockwise) across = -across;
  return {xl + along * dx - across * dy, yl + across * dx + along * dy};
}

// The first half of `solve`, at the crank angles of the lanes: from the crank to g, where the
// drive beam carries the lever.
template <class P>
struct LaneBeam {
  P piston, gx, gy;
  Mask<P> unplaced;  // lanes that the one-at-a-time solver must place, or find impossible
};

template <class P>
[[gnu::always_inline]] inline LaneBeam<P> beam_lanes(const BatchGear& g, const P& cos_crank,
                                                     const P& sin_crank) {
  LaneBeam<P> out;
  const P bx = g.cb - g.ab * cos_crank;
  const P by = -g.ab * sin_crank;
  const P rod_run = g.cb_squared - by * by;
  out.unplaced = !(rod_run >= 0);
  const P cx = bx - root(rod_run);
  const P dx = cx + (bx - cx) * g.d_along_rod;
  const P dy = by * g.d_along_rod;

  // e: the anchor link's reach test, which is also seeker's.
  const P fdx = dx - g.fx;
  const P fdy = dy - g.fy;
  const P fd_squared = fdx * fdx + fdy * fdy;
  out.unplaced |= (!(fd_squared <= g.anchor_reach_squared)) | (fd_squared == 0);
  const LanePoint<P> e =
      meet(false, g.fx, g.fy, g.fe_squared, g.de_squared, fdx, fdy, fd_squared, out.unplaced);

  const P g1x = dx + (dx - e.x) * g.g1_beyond_d;
  const P g1y = dy - (e.y - dy) * g.g1_beyond_d;
  out.piston = cx;
  out.gx = g1x - g.g_off_beam * (dy - g1y);
  out.gy = g1y - g.g_off_beam * (g1x - dx);
  return out;
}

// The second half: the lever from g, its die block in the slide, and the valve.
template <class P>
struct LaneLever {
  P valve, die_squared, along;
  Mask<P> unplaced;
};

template <class P>
[[gnu::always_inline]] inline LaneLever<P> lever_lanes(const BatchGear& g, const P& gx,
                                                       const P& gy) {
  LaneLever<P> out;
  // h: the die block on the slide's arc.
  const P ghx = g.x13 - gx;
  const P ghy = g.y13 - gy;
  const P gh_squared = ghx * ghx + ghy * ghy;
  out.unplaced = (!(gh_squared <= g.lever_reach_squared)) | (gh_squared == 0);
  const LanePoint<P> h =
      meet(true, gx, gy, g.gh_squared, g.rs_squared, ghx, ghy, gh_squared, out.unplaced);

  const P mx = h.x - g.m_beyond_h * (gx - h.x);
  const P my = h.y + g.m_beyond_h * (h.y - gy);
  const P nx = mx - g.n_off_lever * (h.y - gy);
  const P ny = my - g.n_off_lever * (gx - h.x);
  const P rod_rise = ny - g.yp;
  const P valve_run = g.pn_squared - rod_rise * rod_rise;
  out.unplaced |= !(valve_run >= 0);

  out.valve = nx - root(valve_run);
  const P hjx = h.x - g.jx;
  const P hjy = h.y - g.jy;
  out.die_squared = hjx * hjx + hjy * hjy;
  out.along = hjy * g.cos_w - hjx * g.sin_w;
  // A place along the slide that is no number cannot be ranked lane by lane as the sweep ranks it.
  out.unplaced |= out.along != out.along;
  return out;
}

template <class P>
[[gnu::always_inline]] inline P load(const double* from) {
  P v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

template <class P>
[[gnu::always_inline]] inline void store(const P& v, double* to, int lanes) {
  if (lanes == kLanes<P>) {
    std::memcpy(to, &v, sizeof v);
  } else {
    for (int i = 0; i < lanes; i++) to[i] = lane(v, i);
  }
}

// The cosine and sine of the crank angle at each entry of a sweep, one entry after another so that
// a block of lanes loads them at once; entries past the last repeat it, so that the lanes past the
// end of the revolution neither fail nor bring an extreme of their own.
constexpr int kCrankColumn = 368;  // a whole number of blocks of 16 lanes
struct CrankColumns {
  double cos[kCrankColumn], sin[kCrankColumn];
};

// [0] turning forward, [1] backward: copied from the solver's own table.
const CrankColumns* crank_columns() {
  static const std::array<CrankColumns, 2> columns = [] {
    std::array<CrankColumns, 2> c;
    for (int way = 0; way < 2; way++) {
      for (int k = 0; k < kCrankColumn; k++) {
        const int crank = std::min(k, kRevolution - 1) * (way == 0 ? 1 : -1);
        c[way].cos[k] = crank_trig[crank + 360].cos;
        c[way].sin[k] = crank_trig[crank + 360].sin;
      }
    }
    return c;
  }();
  return columns.data();
}

// The sweep's least (or, with `greater`, greatest) place of the die block from the lanes' own:
// the first crank angle to reach it counts, as it does when the sweep goes one angle at a time.
template <class V>
double first_extreme(const V& value, const V& at, bool greater) {
  double best = lane(value, 0), best_at = lane(at, 0);
  for (int i = 1; i < kLanes<V>; i++) {
    const double v = lane(value, i), k = lane(at, i);
    if ((greater ? v > best : v < best) || (v == best && k < best_at)) {
      best = v;
      best_at = k;
    }
  }
  return best;
}

// The revolution's solves into s, N groups of V's lanes abreast, a block of them at a time. False
// when some lane must go to the one-at-a-time solver.
template <class V, int N>
[[gnu::always_inline]] inline bool sweep_lanes(const BatchGear& g, Sweep& s) {
  using P = Abreast<V, N>;
  constexpr int kGroup = kLanes<V>;
  constexpr int kWidth = kLanes<P>;
  static_assert(kCrankColumn % kWidth == 0 && kCrankColumn >= kRevolution);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const CrankColumns& crank = crank_columns()[g.step > 0 ? 0 : 1];

  // Kept for a group's lanes: the groups of a block fold into them in the order of the crank.
  Mask<V> unplaced{};
  V die_squared{};
  // Each lane's least and greatest place along the slide, and the entry that first gave it.
  V low = splat<V>(kInfinity), high = splat<V>(-kInfinity), low_at{}, high_at{};
  V lane_offset{};
  for (int i = 0; i < kGroup; i++) set_lane(lane_offset, i, i);

  for (int k0 = 0; k0 < kRevolution; k0 += kWidth) {
    const LaneBeam<P> beam = beam_lanes(g, load<P>(&crank.cos[k0]), load<P>(&crank.sin[k0]));
    const LaneLever<P> lever = lever_lanes(g, beam.gx, beam.gy);
    const int lanes = std::min(kWidth, kRevolution - k0);
    store(beam.piston, &s.posn_c[k0], lanes);
    store(P(lever.valve - g.mean), &s.valtrav[k0], lanes);
    for (int j = 0; j < N; j++) {
      unplaced |= beam.unplaced.part[j] | lever.unplaced.part[j];
      const V& die = lever.die_squared.part[j];
      die_squared = select(die_squared < die, die, die_squared);
      const V& along = lever.along.part[j];
      const V at = (k0 + j * kGroup) + lane_offset;
      const Mask<V> lower = along < low;
      low = select(lower, along, low);
      low_at = select(lower, at, low_at);
      const Mask<V> higher = along > high;
      high = select(higher, along, high);
      high_at = select(higher, at, high_at);
    }
  }
  if (any(unplaced)) return false;

  // The square root rises with its argument, so the root of the greatest square is the greatest
  // distance.
  double most = 0;
  for (int i = 0; i < kGroup; i++) most = std::max(most, lane(die_squared, i));
  s.maxdie = std::sqrt(most);
  s.die_low = first_extreme(low, low_at, false);
  s.die_high = first_extreme(high, high_at, true);
  return true;
}

// `mean_valve`'s two solves, at the dead centres with the slide upright, in one group of lanes.
template <class V>
[[gnu::always_inline]] inline bool mean_valve_lanes(const BatchGear& upright, double* mean) {
  using Pair = std::conditional_t<(kLanes<V> >= 2), V, Abreast<V, 2>>;
  const CrankColumns& forward = crank_columns()[0];
  Pair cos_crank{}, sin_crank{};
  for (int i = 0; i < kLanes<Pair>; i++) {
    const int crank = i == 0 ? 0 : 180;
    set_lane(cos_crank, i, forward.cos[crank]);
    set_lane(sin_crank, i, forward.sin[crank]);
  }
  const LaneBeam<Pair> beam = beam_lanes(upright, cos_crank, sin_crank);
  const LaneLever<Pair> lever = lever_lanes(upright, beam.gx, beam.gy);
  if (any(beam.unplaced | lever.unplaced)) return false;
  *mean = (lane(lever.valve, 0) + lane(lever.valve, 1)) / 2;
  return true;
}

// The whole of a sweep in lanes, in the order of `sweep_one_at_a_time`. False when some lane must
// go to the one-at-a-time solver, which then finds the failure, if any, and where.
template <class V, int N>
[[gnu::always_inline]] inline bool sweep_batch(const locodata& gear, double w, int step, Sweep& s) {
  const FixedPoints fixed = fixed_points(gear);
  BatchGear g = batch_gear(gear, fixed);
  if (!reach_comparable_as_square(g.anchor_reach) || !reach_comparable_as_square(g.lever_reach))
    return false;
  set_slide(&g, gear.rs, slide_setting(0));
  if (!mean_valve_lanes<V>(g, &g.mean)) return false;
  set_slide(&g, gear.rs, slide_setting(w));
  g.step = step;
  s.w = w;
  s.step = g.step;
  s.mean = g.mean;
  return sweep_lanes<V, N>(g, s);
}

#ifdef MARVANE_VECTOR_PATH
// AVX2 brings no fused multiply-add: every product is rounded before it is added, as in `solve`.
[[gnu::target("avx2")]] bool sweep_vector(const locodata& gear, double w, int step, Sweep& s) {
  return sweep_batch<Lanes4, 4>(gear, w, step, s);
}
#endif

bool sweep_fallback(const locodata& gear, double w, int step, Sweep& s) {
  return sweep_batch<double, 4>(gear, w, step, s);
}

}  // namespace

bool has_vector_path() {
#ifdef MARVANE_VECTOR_PATH
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool sweep_in_lanes(const locodata& gear, double w, [[maybe_unused]] SweepPath path, int step,
                    Sweep& s) {
#ifdef MARVANE_VECTOR_PATH
  if (path == SweepPath::Vector && has_vector_path()) return sweep_vector(gear, w, step, s);
#endif
  return sweep_fallback(gear, w, step, s);
}

bool sweep_in_lanes(const locodata& gear, double w, SweepPath path, Sweep& s) {
  return sweep_in_lanes(gear, w, path, crank_step(w, mid_gear(gear)), s);
}

Sweep sweep_batched(const locodata& gear, double w, SweepPath path, int step) {
  Sweep s;
  if (!sweep_in_lanes(gear, w, path, step, s)) s = sweep_one_at_a_time(gear, w, step);
  return s;
}

Sweep sweep_batched(const locodata& gear, double w, SweepPath path) {
  return sweep_batched(gear, w, path, crank_step(w, mid_gear(gear)));
}

}  // namespace marvane::detail
