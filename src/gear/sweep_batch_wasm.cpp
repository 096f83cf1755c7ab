// The batched sweep in the browser, two crank angles to a WebAssembly SIMD register. Built only
// where the compiler makes WebAssembly with SIMD (the web build); the native program has its
// AVX2 and AVX-512 paths instead.
//
// WebAssembly's square root and division are IEEE's, correctly rounded, and its SIMD has no fused
// multiply-add: every lane rounds as `solve` does.
#include "gear/sweep_lanes.h"

#ifdef __wasm_simd128__
namespace marvane::detail {
namespace {

// Four registers abreast ran quickest: with two or three the square roots and divisions wait on
// their chains, six or eight run no quicker.
constexpr int kAbreast = 4;
using Block = Abreast<Lanes2, kAbreast>;
constexpr int kWidth = kLanes<Block>;

int lanes_from(int k0) {
  return kRevolution - k0 < kWidth ? kRevolution - k0 : kWidth;
}

// The revolution in two passes: the drive beam's half at every crank angle, then the lever's, as
// notches that share the beam's half take it, where the processors' paths take both halves of a
// block at once. The browser's engine has fewer registers to give a block than the compiler of a
// native path, and spills the figures of both halves held at once; g's place between the passes
// costs less. The gear's figures are read where the job holds them, not from a copy of their own,
// for the same reason. Each lane works through the same operations on the same operands as in
// sweep_lanes, and the die block's extremes are ranked in the same order: the bits are the same.
LaneOutcome sweep_in_two_passes(const BatchGear& g, const CrankColumns& crank, LaneSweep& s) {
  constexpr int kGroup = kLanes<Lanes2>;
  static_assert(kCrankColumn % kWidth == 0 && kCrankColumn >= kRevolution);
  double gx[kCrankColumn], gy[kCrankColumn];

  Mask2 unplaced{};
  for (int k0 = 0; k0 < kRevolution; k0 += kWidth) {
    const LaneBeam<Block> beam =
        beam_lanes(g, load<Block>(&crank.cos[k0]), load<Block>(&crank.sin[k0]));
    store_whole(beam.gx, &gx[k0]);
    store_whole(beam.gy, &gy[k0]);
    store(beam.piston, &s.posn_c[k0], lanes_from(k0));
    for (int j = 0; j < kAbreast; j++) unplaced |= beam.unplaced.part[j];
  }

  // Each lane's greatest square of the die block's distance, its least and greatest place along
  // the slide and the entry that first gave it, the groups folded in in the order of the crank.
  Lanes2 die_squared{};
  Lanes2 low = splat<Lanes2>(__builtin_inf()), high = splat<Lanes2>(-__builtin_inf());
  Lanes2 low_at{}, high_at{};
  const Lanes2 lane_offset{0, 1};
  // Which lanes left the solver's way matters only to the failures, which judged_lanes finds
  // again.
  const Abreast<Mask2, kAbreast> diverged{};
  for (int k0 = 0; k0 < kRevolution; k0 += kWidth) {
    const LaneLever<Block> lever =
        lever_lanes(g, load<Block>(&gx[k0]), load<Block>(&gy[k0]), diverged);
    store(Block(lever.valve - g.mean), &s.valtrav[k0], lanes_from(k0));
    for (int j = 0; j < kAbreast; j++) {
      unplaced |= lever.unplaced.part[j];
      const Lanes2& die = lever.die_squared.part[j];
      die_squared = select(die_squared < die, die, die_squared);
      const Lanes2& along = lever.along.part[j];
      const Lanes2 at = (k0 + j * kGroup) + lane_offset;
      const Mask2 lower = along < low;
      low = select(lower, along, low);
      low_at = select(lower, at, low_at);
      const Mask2 higher = along > high;
      high = select(higher, along, high);
      high_at = select(higher, at, high_at);
    }
  }
  if (any(unplaced)) return judged_lanes<Lanes2, kAbreast>(g, crank);

  // The square root rises with its argument: the root of the greatest square is the greatest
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

}  // namespace

// As sweep_batch, with the two passes where the sweep works out the beam's half itself.
LaneOutcome sweep_lanes_wasm(LaneSweep& job) {
  if (job.beam_to_fill || job.beam) return sweep_batch<Lanes2, kAbreast>(job);
  if (!job.mean_known) {
    double mean;
    const LaneOutcome upright = mean_valve_lanes<Lanes2>(job.upright, *job.forward, &mean);
    if (upright != LaneOutcome::Placed) return upright;
    job.mean = mean;
    if (job.mean_only) return upright;
  }
  job.running.mean = job.mean;
  return sweep_in_two_passes(job.running, *job.crank, job);
}

}  // namespace marvane::detail
#endif
