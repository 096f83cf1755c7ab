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

#include "gear/gear_error.h"
#include "gear/solve.h"
#include "gear/sweep_lanes.h"

// Four lanes in an AVX2 register where the processor has it; in the browser, two lanes to a
// WebAssembly SIMD register, in a file of its own (a build with SIMD runs only where the browser
// has it, as they all do now).
#if defined(__x86_64__) || defined(__i386__)
#define MARVANE_VECTOR_PATH 1
#define MARVANE_VECTOR_TARGET gnu::target("avx2")
#endif

namespace marvane::detail {
namespace {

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

BatchGear batch_gear(const locodata& r, const FixedPoints& fixed) {
  BatchGear g{};
  g.cos_w = 1;
  g.step = 1;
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
  // seeker fails where the root of the squared distance comes out above the reach: for certain
  // where the square lies above that of the next number up, with a unit spare for its rounding.
  const double next_up = std::nextafter(g.lever_reach, HUGE_VAL);
  g.lever_surely_beyond = std::nextafter(next_up * next_up, HUGE_VAL);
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

#ifdef MARVANE_VECTOR_PATH
// AVX2 brings no fused multiply-add: every product is rounded before it is added, as in `solve`.
[[MARVANE_VECTOR_TARGET]] LaneOutcome sweep_lanes_vector(LaneSweep& job) {
  return sweep_batch<Lanes4, 4>(job);
}
#endif

LaneOutcome sweep_lanes_fallback(LaneSweep& job) {
  return sweep_batch<double, 4>(job);
}

}  // namespace

bool processor_has(SweepPath path) {
  switch (path) {
    case SweepPath::Fallback:
      return true;
#ifdef MARVANE_VECTOR_PATH
    case SweepPath::Vector:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#endif
#ifdef __wasm_simd128__
    case SweepPath::Vector:
      return true;
#endif
#ifdef MARVANE_AVX512_PATH
    case SweepPath::Wide:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
#endif
    default:
      return false;
  }
}

// A path the processor lacks falls to the quickest one below it.
static LaneOutcome run_path(SweepPath path, LaneSweep& job) {
#ifdef MARVANE_AVX512_PATH
  if (path == SweepPath::Wide && processor_has(SweepPath::Wide)) return sweep_lanes_avx512(job);
#endif
#ifdef MARVANE_VECTOR_PATH
  if (path != SweepPath::Fallback && processor_has(SweepPath::Vector))
    return sweep_lanes_vector(job);
#endif
#ifdef __wasm_simd128__
  if (path != SweepPath::Fallback) return sweep_lanes_wasm(job);
#endif
  return sweep_lanes_fallback(job);
}

SweepPath fastest_path() {
  static const SweepPath fastest = processor_has(SweepPath::Wide)     ? SweepPath::Wide
                                   : processor_has(SweepPath::Vector) ? SweepPath::Vector
                                                                      : SweepPath::Fallback;
  return fastest;
}

LaneOutcome sweep_in_lanes(const locodata& gear, double w, SweepPath path, Sweep& s) {
  return sweep_in_lanes(gear, w, path, crank_step(w, mid_gear(gear)), s);
}

// The sweep in lanes, with the gear's share of its notches given (the mean valve position, and the
// beam's half where placed) or worked out here.
static LaneOutcome sweep_in_lanes(const locodata& gear, double w, SweepPath path, int step,
                                  const GearInLanes* shared, Sweep& s) {
  const MeanValve* known = shared ? &shared->mean : nullptr;
  if (known && known->outcome != LaneOutcome::Placed) return known->outcome;
  const FixedPoints fixed = fixed_points(gear);
  LaneSweep job{};
  job.upright = batch_gear(gear, fixed);
  if (!reach_comparable_as_square(job.upright.anchor_reach) ||
      !reach_comparable_as_square(job.upright.lever_reach))
    return LaneOutcome::ToTheSolver;
  if (known) {
    job.mean_known = true;
    job.mean = known->mean;
  }
  job.running = job.upright;
  set_slide(&job.upright, gear.rs, slide_setting(0));
  set_slide(&job.running, gear.rs, slide_setting(w));
  job.running.step = step;
  job.forward = &crank_columns()[0];
  job.crank = &crank_columns()[job.running.step > 0 ? 0 : 1];
  if (shared) {
    const BeamColumns& beam = job.running.step > 0 ? shared->forward : shared->backward;
    if (beam.placed) job.beam = &beam;
  }
  job.posn_c = s.posn_c.data();
  job.valtrav = s.valtrav.data();
  s.w = w;
  s.step = job.running.step;

  const LaneOutcome outcome = run_path(path, job);
  s.maxdie = job.maxdie;
  s.die_low = job.die_low;
  s.die_high = job.die_high;
  s.mean = job.mean;
  return outcome;
}

MeanValve mean_valve_in_lanes(const locodata& gear, SweepPath path) {
  LaneSweep job{};
  job.upright = batch_gear(gear, fixed_points(gear));
  if (!reach_comparable_as_square(job.upright.anchor_reach) ||
      !reach_comparable_as_square(job.upright.lever_reach))
    return {LaneOutcome::ToTheSolver, 0};
  set_slide(&job.upright, gear.rs, slide_setting(0));
  job.forward = &crank_columns()[0];
  job.mean_only = true;
  const LaneOutcome outcome = run_path(path, job);
  return {outcome, outcome == LaneOutcome::Placed ? job.mean : 0};
}

BeamColumns beam_in_lanes(const locodata& gear, SweepPath path, int step) {
  BeamColumns beam;
  LaneSweep job{};
  job.running = batch_gear(gear, fixed_points(gear));
  if (!reach_comparable_as_square(job.running.anchor_reach) ||
      !reach_comparable_as_square(job.running.lever_reach))
    return beam;
  job.crank = &crank_columns()[step > 0 ? 0 : 1];
  job.beam_to_fill = &beam;
  run_path(path, job);
  return beam;
}

LaneOutcome sweep_in_lanes(const locodata& gear, double w, SweepPath path, int step, Sweep& s) {
  return sweep_in_lanes(gear, w, path, step, nullptr, s);
}

Sweep sweep_batched(const locodata& gear, double w, SweepPath path) {
  return sweep_batched(gear, w, path, crank_step(w, mid_gear(gear)));
}

Sweep sweep_batched(const locodata& gear, double w, SweepPath path, int step) {
  Sweep s;
  if (sweep_in_lanes(gear, w, path, step, s) != LaneOutcome::Placed)
    s = sweep_one_at_a_time(gear, w, step);
  return s;
}

bool sweep_batched_if_placed(const locodata& gear, double w, SweepPath path, Sweep* s) {
  try {
    return sweep_batched_if_placed(gear, w, path, crank_step(w, mid_gear(gear)), s);
  } catch (const GearError&) {
    return false;
  }
}

// Into s, or false where the gear cannot be placed: the lanes, and where they leave it, the solver.
static bool placed_in_lanes_or_by_the_solver(const locodata& gear, double w, SweepPath path,
                                             int step, const GearInLanes* shared, Sweep* s) {
  try {
    switch (sweep_in_lanes(gear, w, path, step, shared, *s)) {
      case LaneOutcome::Placed:
        return true;
      case LaneOutcome::Unplaceable:
        return false;
      case LaneOutcome::ToTheSolver:
        break;
    }
    *s = sweep_one_at_a_time(gear, w, step);
    return true;
  } catch (const GearError&) {
    return false;
  }
}

bool sweep_batched_if_placed(const locodata& gear, double w, SweepPath path, int step, Sweep* s) {
  return placed_in_lanes_or_by_the_solver(gear, w, path, step, nullptr, s);
}

bool sweep_batched_if_placed(const locodata& gear, const GearInLanes& shared, double w,
                             SweepPath path, int step, Sweep* s) {
  return placed_in_lanes_or_by_the_solver(gear, w, path, step, &shared, s);
}

}  // namespace marvane::detail
