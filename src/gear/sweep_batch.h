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
  Vector,    // crank angles four to an AVX2 register, where the processor has AVX2
  Fallback,  // plain double arithmetic, one crank angle to an instruction, for any processor
};

// True when this processor runs the vector path.
bool has_vector_path();

// The revolution worked out in lanes along `path` into s, bit for bit as sweep_one_at_a_time
// would. False, with s incomplete, when some lane is left to the one-at-a-time solver: a position
// that cannot be placed, or one that the batch does not take (a lever meeting the slide's circle
// from inside it). The vector path asked of a processor without AVX2 takes the fallback.
bool sweep_in_lanes(const locodata& gear, double w, SweepPath path, Sweep& s);
bool sweep_in_lanes(const locodata& gear, double w, SweepPath path, int step, Sweep& s);

// The revolution worked out along `path`, equal bit for bit to sweep_one_at_a_time, and failing
// as it does.
// The crank turned backward below mid gear, or by `step`.
Sweep sweep_batched(const locodata& gear, double w, SweepPath path);
Sweep sweep_batched(const locodata& gear, double w, SweepPath path, int step);

}  // namespace marvane::detail
