// The batched sweep in the browser, two crank angles to a WebAssembly SIMD register. Built only
// where the compiler makes WebAssembly with SIMD (the web build); the native program has its
// AVX2 and AVX-512 paths instead.
//
// WebAssembly's square root and division are IEEE's, correctly rounded, and its SIMD has no fused
// multiply-add: every lane rounds as `solve` does.
#include "gear/sweep_lanes.h"

#ifdef __wasm_simd128__
namespace marvane::detail {

// Four registers abreast ran quickest: with two or three the square roots and divisions wait on
// their chains, six or eight run slower again.
LaneOutcome sweep_lanes_wasm(LaneSweep& job) {
  return sweep_batch<Lanes2, 4>(job);
}

}  // namespace marvane::detail
#endif
