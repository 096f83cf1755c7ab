// The sweep's 361 solves worked as a batch, several crank angles at a time in vector registers,
// rounding exactly as the one-at-a-time solver does.
#pragma once

#include "gear/joints.h"
#include "gear/locodata.h"
#include "gear/solver.h"
#include "gear/sweep.h"

namespace marvane::detail {

// The revolution solved one crank angle after another by `solve`: the reference for the batch,
// and the path that finds which crank angle fails, and how, when the batch cannot place a lane.
Sweep sweep_one_at_a_time(const locodata& gear, double w);

enum class SweepPath {
  Vector,    // four crank angles at a time with AVX2, where the processor has it
  Fallback,  // one crank angle at a time, for processors without AVX2
};

// True when this processor runs the vector path.
bool has_vector_path();

// The revolution worked out along `path`, equal bit for bit to sweep_one_at_a_time, and failing
// as it does. The vector path asked of a processor without AVX2 takes the fallback.
Sweep sweep_batched(const locodata& gear, double w, SweepPath path);

}  // namespace marvane::detail
