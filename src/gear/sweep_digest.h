// A fingerprint of the model's arithmetic: a hash of the bits of every figure of a few sweeps, so
// that any change in how the numbers are worked out (a fused multiply-add, another libm's sine,
// another order of sums) is seen, on any processor path, thread count and in the browser.
#pragma once

#include <cstdint>
#include <functional>

#include "gear/locodata.h"
#include "gear/sweep.h"

namespace marvane {

// FNV-1a over the bits of the sweep's figures: step, posn_c, valtrav, maxdie, die_low, die_high,
// carried on from `digest`.
std::uint64_t sweep_digest(const Sweep& s, std::uint64_t digest = 0xcbf29ce484222325u);

// The digest of the reference sweeps, swept by `sweeper`: the demonstration gear with its curved
// slide, with a straight slide (rs 10000), and straight with the valve rod's joint offset from the
// lever (mn 0.3), each at slide angles -25, 0.3 (just forward of mid gear) and 20.
std::uint64_t reference_sweeps_digest(const std::function<Sweep(const locodata&, double)>& sweeper =
                                          [](const locodata& gear, double w) {
                                            return sweep(gear, w);
                                          });

// What reference_sweeps_digest gives on every path and platform. Any change of the model's
// arithmetic changes it; a change made on purpose sets it anew here, in the same commit.
inline constexpr std::uint64_t kReferenceSweepsDigest = 0x4f2809a974dfec45u;

}  // namespace marvane
