// The digest of the reference sweeps, pinned: any change of the model's arithmetic shows here, on
// the one-at-a-time solver, on both paths of the batch, and from several threads at once.
#include "gear/sweep_digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "gear/sweep_batch.h"

namespace marvane {
namespace {

using detail::SweepPath;

// Each test reduces whole sweeps to one 64-bit number. The first passes reference_sweeps_digest a
// different sweeper for each row of its table, the second calls it without one on four threads,
// and both expect the same constant. The third checks that the digest is sensitive enough for such
// an equality to mean anything.
TEST(SweepDigest, EveryPathGivesThePinnedDigest) {
  const struct {
    const char* path;
    // The lambdas bind the path, so that every row has the two-argument form
    // reference_sweeps_digest takes.
    std::function<Sweep(const locodata&, double)> sweeper;
  } paths[] = {
      {"the sweep as the program calls it",
       [](const locodata& g, double w) { return sweep(g, w); }},
      {"one crank angle at a time",
       [](const locodata& g, double w) { return detail::sweep_one_at_a_time(g, w); }},
      {"batch, fallback",
       [](const locodata& g, double w) {
         return detail::sweep_batched(g, w, SweepPath::Fallback);
       }},
      {"batch, vector where the processor has it",
       [](const locodata& g, double w) { return detail::sweep_batched(g, w, SweepPath::Vector); }},
      {"batch, wide vector where the processor has it",
       [](const locodata& g, double w) { return detail::sweep_batched(g, w, SweepPath::Wide); }},
  };
  for (const auto& p : paths)
    EXPECT_EQ(reference_sweeps_digest(p.sweeper), kReferenceSweepsDigest)
        << p.path << ": 0x" << std::hex << reference_sweeps_digest(p.sweeper);
}

TEST(SweepDigest, ThreadsSweepingAtOnceGiveThePinnedDigest) {
  std::vector<std::uint64_t> digests(4);
  std::vector<std::thread> threads;
  // The vector has its full size beforehand and each thread writes only its own element, so no
  // lock is needed; t is captured by value because the loop goes on changing it.
  for (std::size_t t = 0; t < digests.size(); t++)
    threads.emplace_back([&digests, t] { digests[t] = reference_sweeps_digest(); });
  for (std::thread& thread : threads) thread.join();
  for (std::uint64_t digest : digests) EXPECT_EQ(digest, kReferenceSweepsDigest);
}

TEST(SweepDigest, OneBitOfOneFigureChangesTheDigest) {
  const Sweep s = sweep(demonstration_gear(), 20);
  Sweep changed = s;
  // One step to the next double upward, the smallest change the figure can have.
  changed.valtrav[180] = std::nextafter(changed.valtrav[180], 1e9);
  EXPECT_NE(sweep_digest(changed), sweep_digest(s));
}

}  // namespace
}  // namespace marvane
