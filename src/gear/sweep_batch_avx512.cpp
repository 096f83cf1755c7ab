// The batched sweep eight crank angles to an AVX-512 register. This file alone is built for
// AVX-512 (see CMakeLists) and is run only where the processor has it; it takes nothing from the
// rest of the program but plain data, so that no code built for AVX-512 is shared with the others.
//
// Built without contraction into fused multiply-adds, which AVX-512 has: every product is
// rounded before it is added, as in `solve`.
#include "gear/sweep_lanes.h"

namespace marvane::detail {

LaneOutcome sweep_lanes_avx512(LaneSweep& job) {
  return sweep_batch<Lanes8, 4>(job);
}

}  // namespace marvane::detail
