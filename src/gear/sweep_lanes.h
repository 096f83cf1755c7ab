// The batched sweep's lane arithmetic, built once for each kind of processor that runs it: the
// plain one, AVX2, AVX-512 and the browser's WebAssembly SIMD. Everything with code in it has
// internal linkage, so that the linker never takes a copy built for one processor's instructions
// where another's was meant; only plain data and the entry of each path cross between the files.
#pragma once

#include <cstring>
#include <type_traits>

#include "gear/sweep_batch.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace marvane::detail {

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
  double lever_surely_beyond;  // a squared distance past it puts g beyond the lever's reach
  double m_beyond_h, n_off_lever;
  double yp, pn_squared;
  double jx, jy;
  // The slide set to its angle, the crank's direction, and the mean valve position.
  double x13, y13, cos_w, sin_w;
  int step;
  double mean;
};

// The cosine and sine of the crank angle at each entry of a sweep, one entry after another so that
// a block of lanes loads them at once; entries past the last repeat it, so that the lanes past the
// end of the revolution neither fail nor bring an extreme of their own.
struct CrankColumns {
  double cos[kCrankColumn], sin[kCrankColumn];
};

// One revolution for a path to work out in lanes, and what it gives back.
struct LaneSweep {
  BatchGear upright;            // the gear with the slide at 0: the mean valve position
  BatchGear running;            // with the slide at its angle and the crank's direction
  const CrankColumns* forward;  // the crank turning forward, for the mean's dead centres
  const CrankColumns* crank;    // the crank turning in the direction of running
  double* posn_c;               // kRevolution piston positions
  double* valtrav;              // kRevolution valve travels from the mean
  // The beam's half of the revolution, placed already for the notches turned this way; or, when
  // beam_to_fill is given, only that to be worked out.
  const BeamColumns* beam;
  BeamColumns* beam_to_fill;
  double maxdie, die_low, die_high;
  double mean;  // the mean valve position the travels are measured from
  // The mean given already (it is the same at every slide angle of a gear), or to be found and
  // then, with mean_only, nothing more.
  bool mean_known, mean_only;
};

// The AVX-512 path, in a file of its own built for that processor.
LaneOutcome sweep_lanes_avx512(LaneSweep& job);
// The browser's path, two crank angles to a WebAssembly SIMD register, in a file of its own.
LaneOutcome sweep_lanes_wasm(LaneSweep& job);

namespace {

// Two crank angles in one WebAssembly SIMD register, four in one AVX2 register, eight in one
// AVX-512 register.
typedef double Lanes2 __attribute__((vector_size(2 * sizeof(double))));
typedef decltype(Lanes2{} < Lanes2{}) Mask2;
typedef double Lanes4 __attribute__((vector_size(4 * sizeof(double))));
typedef decltype(Lanes4{} < Lanes4{}) Mask4;  // all bits set in a lane where a comparison holds
typedef double Lanes8 __attribute__((vector_size(8 * sizeof(double))));
typedef decltype(Lanes8{} < Lanes8{}) Mask8;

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

// Masks: bool for single lanes, Mask4 and Mask8 for four and eight.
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
[[gnu::always_inline]] inline Abreast<M, N> operator&(const Abreast<M, N>& a,
                                                      const Abreast<M, N>& b) {
  Abreast<M, N> r;
  for (int i = 0; i < N; i++) r.part[i] = M(a.part[i] & b.part[i]);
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
// Only the vector paths ask it of two, four and eight lanes.
[[maybe_unused, gnu::always_inline]] inline bool any(const Mask2& m) {
  return (m[0] | m[1]) != 0;
}
[[maybe_unused, gnu::always_inline]] inline bool any(const Mask4& m) {
  return (m[0] | m[1] | m[2] | m[3]) != 0;
}
[[maybe_unused, gnu::always_inline]] inline bool any(const Mask8& m) {
  return (m[0] | m[1] | m[2] | m[3] | m[4] | m[5] | m[6] | m[7]) != 0;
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

// Lane by lane, so that the compiler takes the one square-root instruction for all the lanes.
template <class P>
[[gnu::always_inline]] inline P root(const P& a) {
  P r{};
  for (int i = 0; i < kLanes<P>; i++) set_lane(r, i, __builtin_sqrt(lane(a, i)));
  return r;
}

template <class P>
struct LanePoint {
  P x, y;
};

// `seeker` past its reach tests, for the first centre (xl, yl) and the second at (dx, dy) from it,
// c2 = dx^2 + dy^2 from the first. One circle inside the other, where seeker takes the nearest
// point on the line of centres, is left to the one-at-a-time solver: it means a lever that cannot
// reach the slide, and taking it here would cost every lane a division and a square root more.
// Those lanes are `inside`: from there on the lane's figures are not the solver's.
template <class P, class Centre>
[[gnu::always_inline]] inline LanePoint<P> meet(bool clockwise, const Centre& xl, const Centre& yl,
                                                double l_squared, double r_squared, const P& dx,
                                                const P& dy, const P& c2, Mask<P>& unplaced,
                                                Mask<P>& inside) {
  const P along = (c2 + l_squared - r_squared) / (2 * c2);
  const P across_squared = l_squared / c2 - along * along;
  inside = !(across_squared >= 0);
  unplaced |= inside;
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
  Mask<P> fails;     // lanes that fail a test as the solver does: the gear cannot be placed
  Mask<P> inside;    // lanes whose anchor link the batch does not place
};

template <class P>
[[gnu::always_inline]] inline LaneBeam<P> beam_lanes(const BatchGear& g, const P& cos_crank,
                                                     const P& sin_crank) {
  LaneBeam<P> out;
  const P bx = g.cb - g.ab * cos_crank;
  const P by = -g.ab * sin_crank;
  const P rod_run = g.cb_squared - by * by;
  out.unplaced = !(rod_run >= 0);
  out.fails = out.unplaced;
  const P cx = bx - root(rod_run);
  const P dx = cx + (bx - cx) * g.d_along_rod;
  const P dy = by * g.d_along_rod;

  // e: the anchor link's reach test, which is also seeker's.
  const P fdx = dx - g.fx;
  const P fdy = dy - g.fy;
  const P fd_squared = fdx * fdx + fdy * fdy;
  // The solver's own test of the anchor link's reach, in squares as it makes it; and seeker's of
  // centres that coincide.
  const Mask<P> coincide = fd_squared == 0;
  out.unplaced |= (!(fd_squared <= g.anchor_reach_squared)) | coincide;
  out.fails |= (fd_squared > g.anchor_reach_squared) | coincide;
  const LanePoint<P> e = meet(false, g.fx, g.fy, g.fe_squared, g.de_squared, fdx, fdy, fd_squared,
                              out.unplaced, out.inside);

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
  Mask<P> fails;
};

template <class P>
[[gnu::always_inline]] inline LaneLever<P> lever_lanes(const BatchGear& g, const P& gx, const P& gy,
                                                       const Mask<P>& diverged) {
  LaneLever<P> out;
  // h: the die block on the slide's arc.
  const P ghx = g.x13 - gx;
  const P ghy = g.y13 - gy;
  const P gh_squared = ghx * ghx + ghy * ghy;
  const Mask<P> coincide = gh_squared == 0;
  out.unplaced = (!(gh_squared <= g.lever_reach_squared)) | coincide;
  // Only lanes that have followed the solver so far fail as it does.
  const Mask<P> followed = !diverged;
  out.fails = ((gh_squared > g.lever_surely_beyond) | coincide) & followed;
  Mask<P> inside;
  const LanePoint<P> h =
      meet(true, gx, gy, g.gh_squared, g.rs_squared, ghx, ghy, gh_squared, out.unplaced, inside);

  const P mx = h.x - g.m_beyond_h * (gx - h.x);
  const P my = h.y + g.m_beyond_h * (h.y - gy);
  const P nx = mx - g.n_off_lever * (h.y - gy);
  const P ny = my - g.n_off_lever * (gx - h.x);
  const P rod_rise = ny - g.yp;
  const P valve_run = g.pn_squared - rod_rise * rod_rise;
  const Mask<P> valve_short = !(valve_run >= 0);
  out.unplaced |= valve_short;
  out.fails |= valve_short & followed & !inside;

  out.valve = nx - root(valve_run);
  const P hjx = h.x - g.jx;
  const P hjy = h.y - g.jy;
  out.die_squared = hjx * hjx + hjy * hjy;
  out.along = hjy * g.cos_w - hjx * g.sin_w;
  // A place along the slide that is no number cannot be ranked lane by lane as the sweep ranks it.
  out.unplaced |= out.along != out.along;
  return out;
}

// A block of lanes is moved a group at a time, each group straight between memory and its
// register: copied whole, the block would go by way of the stack in pieces narrower than a
// register, and a register read back from two narrower stores waits for both to reach the cache.
[[gnu::always_inline]] inline void load_into(double& v, const double* from) {
  v = *from;
}
// The groups of two, four and eight as the processor loads them from any place of a double.
typedef double Lanes2InMemory
    __attribute__((vector_size(2 * sizeof(double)), aligned(sizeof(double)), may_alias));
typedef double Lanes4InMemory
    __attribute__((vector_size(4 * sizeof(double)), aligned(sizeof(double)), may_alias));
typedef double Lanes8InMemory
    __attribute__((vector_size(8 * sizeof(double)), aligned(sizeof(double)), may_alias));
[[maybe_unused, gnu::always_inline]] inline void load_into(Lanes2& v, const double* from) {
  v = *reinterpret_cast<const Lanes2InMemory*>(from);
}
[[maybe_unused, gnu::always_inline]] inline void load_into(Lanes4& v, const double* from) {
  v = *reinterpret_cast<const Lanes4InMemory*>(from);
}
[[maybe_unused, gnu::always_inline]] inline void load_into(Lanes8& v, const double* from) {
  v = *reinterpret_cast<const Lanes8InMemory*>(from);
}
template <class V, int N>
[[gnu::always_inline]] inline void load_into(Abreast<V, N>& v, const double* from) {
  for (int i = 0; i < N; i++) load_into(v.part[i], from + i * kLanes<V>);
}

template <class P>
[[gnu::always_inline]] inline P load(const double* from) {
  P v;
  load_into(v, from);
  return v;
}

template <class V>
[[gnu::always_inline]] inline void store_whole(const V& v, double* to) {
  std::memcpy(to, &v, sizeof v);
}
template <class V, int N>
[[gnu::always_inline]] inline void store_whole(const Abreast<V, N>& v, double* to) {
  for (int i = 0; i < N; i++) store_whole(v.part[i], to + i * kLanes<V>);
}

template <class P>
[[gnu::always_inline]] inline void store(const P& v, double* to, int lanes) {
  if (lanes == kLanes<P>) {
    store_whole(v, to);
  } else {
    for (int i = 0; i < lanes; i++) to[i] = lane(v, i);
  }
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

// Whether a revolution that the lanes could not place all of fails as the solver fails, or is
// left to the solver. A lane that fails is always one not placed, so the sweep asks this only
// then: folding the failures in with the placing itself holds more registers through the solves
// and spills them, which costs every placed revolution more than the few unplaced ones gain.
template <class V, int N>
[[gnu::always_inline]] inline LaneOutcome judged_lanes(const BatchGear& g,
                                                       const CrankColumns& crank) {
  using P = Abreast<V, N>;
  constexpr int kWidth = kLanes<P>;
  Mask<V> fails{};
  for (int k0 = 0; k0 < kRevolution; k0 += kWidth) {
    const LaneBeam<P> beam = beam_lanes(g, load<P>(&crank.cos[k0]), load<P>(&crank.sin[k0]));
    const LaneLever<P> lever = lever_lanes(g, beam.gx, beam.gy, beam.inside);
    for (int j = 0; j < N; j++) fails |= beam.fails.part[j] | lever.fails.part[j];
  }
  return any(fails) ? LaneOutcome::Unplaceable : LaneOutcome::ToTheSolver;
}

// The beam's half of the revolution into columns, for the notches turned this way to share.
template <class V, int N>
[[gnu::always_inline]] inline LaneOutcome beam_columns(const BatchGear& g,
                                                       const CrankColumns& crank, BeamColumns& to) {
  using P = Abreast<V, N>;
  constexpr int kWidth = kLanes<P>;
  static_assert(kCrankColumn % kWidth == 0 && kCrankColumn >= kRevolution);
  Mask<P> unplaced{};
  // The whole column, so that a sweep along a path of wider blocks reads only entries filled: the
  // entries past the revolution repeat its last crank angle, and bring no failure of their own.
  for (int k0 = 0; k0 < kCrankColumn; k0 += kWidth) {
    const LaneBeam<P> beam = beam_lanes(g, load<P>(&crank.cos[k0]), load<P>(&crank.sin[k0]));
    store_whole(beam.piston, &to.piston[k0]);
    store_whole(beam.gx, &to.gx[k0]);
    store_whole(beam.gy, &to.gy[k0]);
    unplaced |= beam.unplaced;
  }
  to.placed = !any(unplaced);
  return to.placed ? LaneOutcome::Placed : LaneOutcome::ToTheSolver;
}

// The beam's half at the block of crank angles from k0: worked out, or read from a notch's
// neighbours turned the same way, every lane of which was placed.
template <class P>
struct BeamWorkedOut {
  const BatchGear& g;
  const CrankColumns& crank;
  [[gnu::always_inline]] LaneBeam<P> operator()(int k0) const {
    return beam_lanes(g, load<P>(&crank.cos[k0]), load<P>(&crank.sin[k0]));
  }
};
template <class P>
struct BeamShared {
  const BeamColumns& columns;
  [[gnu::always_inline]] LaneBeam<P> operator()(int k0) const {
    LaneBeam<P> beam{};
    beam.piston = load<P>(&columns.piston[k0]);
    beam.gx = load<P>(&columns.gx[k0]);
    beam.gy = load<P>(&columns.gy[k0]);
    return beam;
  }
};

// The revolution's solves into s, N groups of V's lanes abreast, a block of them at a time, the
// beam's half from `beam_at`.
template <class V, int N, class BeamAt>
[[gnu::always_inline]] inline LaneOutcome sweep_lanes(const BatchGear& g, const CrankColumns& crank,
                                                      const BeamAt& beam_at, LaneSweep& s) {
  using P = Abreast<V, N>;
  constexpr int kGroup = kLanes<V>;
  constexpr int kWidth = kLanes<P>;
  static_assert(kCrankColumn % kWidth == 0 && kCrankColumn >= kRevolution);
  constexpr double kInfinity = __builtin_inf();

  // Kept for a group's lanes: the groups of a block fold into them in the order of the crank.
  Mask<V> unplaced{};
  V die_squared{};
  // Each lane's least and greatest place along the slide, and the entry that first gave it.
  V low = splat<V>(kInfinity), high = splat<V>(-kInfinity), low_at{}, high_at{};
  V lane_offset{};
  for (int i = 0; i < kGroup; i++) set_lane(lane_offset, i, i);

  for (int k0 = 0; k0 < kRevolution; k0 += kWidth) {
    const LaneBeam<P> beam = beam_at(k0);
    const LaneLever<P> lever = lever_lanes(g, beam.gx, beam.gy, beam.inside);
    const int lanes = kRevolution - k0 < kWidth ? kRevolution - k0 : kWidth;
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
  if (any(unplaced)) return judged_lanes<V, N>(g, crank);

  // The square root rises with its argument, so the root of the greatest square is the greatest
  // distance.
  double most = 0;
  for (int i = 0; i < kGroup; i++) {
    if (most < lane(die_squared, i)) most = lane(die_squared, i);
  }
  s.maxdie = __builtin_sqrt(most);
  s.die_low = first_extreme(low, low_at, false);
  s.die_high = first_extreme(high, high_at, true);
  return LaneOutcome::Placed;
}

// `mean_valve`'s two solves, at the dead centres with the slide upright, in one group of lanes.
template <class V>
[[gnu::always_inline]] inline LaneOutcome mean_valve_lanes(const BatchGear& upright,
                                                           const CrankColumns& forward,
                                                           double* mean) {
  using Pair = std::conditional_t<(kLanes<V> >= 2), V, Abreast<V, 2>>;
  Pair cos_crank{}, sin_crank{};
  for (int i = 0; i < kLanes<Pair>; i++) {
    const int crank = i == 0 ? 0 : 180;
    set_lane(cos_crank, i, forward.cos[crank]);
    set_lane(sin_crank, i, forward.sin[crank]);
  }
  const LaneBeam<Pair> beam = beam_lanes(upright, cos_crank, sin_crank);
  const LaneLever<Pair> lever = lever_lanes(upright, beam.gx, beam.gy, beam.inside);
  if (any(beam.fails | lever.fails)) return LaneOutcome::Unplaceable;
  if (any(beam.unplaced | lever.unplaced)) return LaneOutcome::ToTheSolver;
  *mean = (lane(lever.valve, 0) + lane(lever.valve, 1)) / 2;
  return LaneOutcome::Placed;
}

// The whole of a sweep in lanes, in the order of `sweep_one_at_a_time`.
template <class V, int N>
[[gnu::always_inline]] inline LaneOutcome sweep_batch(LaneSweep& job) {
  using P = Abreast<V, N>;
  if (job.beam_to_fill) return beam_columns<V, N>(job.running, *job.crank, *job.beam_to_fill);
  if (!job.mean_known) {
    double mean;
    const LaneOutcome upright = mean_valve_lanes<V>(job.upright, *job.forward, &mean);
    if (upright != LaneOutcome::Placed) return upright;
    job.mean = mean;
    if (job.mean_only) return upright;
  }
  BatchGear g = job.running;
  g.mean = job.mean;
  if (job.beam) return sweep_lanes<V, N>(g, *job.crank, BeamShared<P>{*job.beam}, job);
  return sweep_lanes<V, N>(g, *job.crank, BeamWorkedOut<P>{g, *job.crank}, job);
}

}  // namespace
}  // namespace marvane::detail
