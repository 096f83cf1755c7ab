// The sweep's 361 solves worked as a batch, several crank angles at a time in vector registers,
// rounding exactly as the one-at-a-time solver does.
#pragma once

#include "gear/locodata.h"
#include "gear/sweep.h"

namespace marvane::detail {

// The revolution solved one crank angle after another by `solve`: the reference for the batch,
// and the path that finds which crank angle fails, and how, when the batch cannot place a lane.
Sweep sweep_one_at_a_time(const locodata& gear, double w);
Sweep sweep_one_at_a_time(const locodata& gear, double w, int step);

enum class SweepPath {
  Wide,      // crank angles eight to an AVX-512 register, where the processor has AVX-512
  Vector,    // crank angles four to an AVX2 register, where the processor has AVX2; in the
             // browser two to a WebAssembly SIMD register
  Fallback,  // plain double arithmetic, one crank angle to an instruction, for any processor
};

// True when this processor, and this build, run `path`.
bool processor_has(SweepPath path);

// The quickest path this processor runs.
SweepPath fastest_path();

// What the lanes found.
enum class LaneOutcome {
  Placed,       // the whole revolution, bit for bit as sweep_one_at_a_time would give it
  Unplaceable,  // some crank angle fails a test as the solver fails it: the gear cannot be placed
  ToTheSolver,  // some lane is left to the one-at-a-time solver: a position near a reach limit,
                // or one the batch does not take (a lever meeting the slide's circle from inside)
};

// The revolution worked out in lanes along `path` into s; s is whole only when Placed. A path
// asked of a processor without it takes the quickest one below it. Throws GearError only where
// the gear's mid gear cannot be found.
LaneOutcome sweep_in_lanes(const locodata& gear, double w, SweepPath path, Sweep& s);
// The same with the crank turned by `step` (+1 forward, -1 backward), mid gear not asked for.
LaneOutcome sweep_in_lanes(const locodata& gear, double w, SweepPath path, int step, Sweep& s);

// The revolution worked out along `path`, equal bit for bit to sweep_one_at_a_time, and failing
// as it does.
// The crank turned backward below mid gear, or by `step`.
Sweep sweep_batched(const locodata& gear, double w, SweepPath path);
Sweep sweep_batched(const locodata& gear, double w, SweepPath path, int step);

// The mean valve position as the lanes of `path` find it: the same at every slide angle of the
// gear, so that a reading of many notches asks for it once. Placed when they found it; else what
// every sweep of the gear in lanes comes to.
struct MeanValve {
  LaneOutcome outcome = LaneOutcome::ToTheSolver;
  double mean = 0;
};
MeanValve mean_valve_in_lanes(const locodata& gear, SweepPath path);

// Entries of a column of crank angles: the revolution's 361, and enough more to make a whole
// number of blocks of 16 and of 32 lanes.
constexpr int kCrankColumn = 384;

// The first half of every solve of a revolution turned one way, from the crank to g where the
// drive beam carries the lever. The slide angle has no part in it, so the notches of a gear turned
// the same way share it.
struct BeamColumns {
  bool placed = false;  // the lanes placed every crank angle; where not, each notch is swept whole
  double piston[kCrankColumn], gx[kCrankColumn], gy[kCrankColumn];
};

// The beam's half of the revolution turned by `step` (+1 forward, -1 backward) along `path`.
BeamColumns beam_in_lanes(const locodata& gear, SweepPath path, int step);

// What the lanes work out once for all the notches of a gear: its mean valve position, and the
// beam's half of the revolution for each way its notches turn (a way left unplaced has its
// notches swept whole).
struct GearInLanes {
  MeanValve mean;
  BeamColumns forward, backward;
};

// The same into s, or false where the gear cannot be placed: no message, and no exception where
// the lanes see the failure themselves.
bool sweep_batched_if_placed(const locodata& gear, double w, SweepPath path, Sweep* s);
bool sweep_batched_if_placed(const locodata& gear, double w, SweepPath path, int step, Sweep* s);
// The same with the gear's share of its notches worked out already: bit for bit the same sweep.
bool sweep_batched_if_placed(const locodata& gear, const GearInLanes& shared, double w,
                             SweepPath path, int step, Sweep* s);

}  // namespace marvane::detail
