// Speed of the gear model: one row of the analysis (the sweep of 361 solves with its valve
// events), the full events of a notch read off its sweep, the mid-gear angle, and sweeps of many
// slide angles spread over the cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "gear/notch.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "gear/sweep_batch.h"
#include "gear/valve_events.h"

namespace marvane {
namespace {

// One slide angle of the oval diagrams and its row of valve events, the batch on the AVX-512,
// AVX2 and fallback paths side by side, and the solver one crank angle at a time.
template <class Sweeper>
void BM_SweepAndValveEvents(benchmark::State& state, Sweeper sweeper) {
  const locodata gear = demonstration_gear();
  for (auto _ : state) {
    const Sweep s = sweeper(gear, 20);
    const ValveEvents events = valve_events(s, gear);
    benchmark::DoNotOptimize(events);
  }
}

// A path this processor lacks is skipped, not measured on the path below it.
void BM_SweepAndValveEventsOn(benchmark::State& state, detail::SweepPath path) {
  if (!detail::processor_has(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  BM_SweepAndValveEvents(state, [path](const locodata& gear, double w) {
    return detail::sweep_batched(gear, w, path);
  });
}
BENCHMARK_CAPTURE(BM_SweepAndValveEventsOn, avx512, detail::SweepPath::Wide)
    ->Name("BM_SweepAndValveEvents/avx512")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SweepAndValveEventsOn, vector, detail::SweepPath::Vector)
    ->Name("BM_SweepAndValveEvents/vector")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SweepAndValveEvents, fallback, [](const locodata& gear, double w) {
  return detail::sweep_batched(gear, w, detail::SweepPath::Fallback);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SweepAndValveEvents, one_at_a_time, [](const locodata& gear, double w) {
  return detail::sweep_one_at_a_time(gear, w);
})->Unit(benchmark::kMicrosecond);

// The full events of one notch read off a sweep already made, the crossings found on the gear
// where the table needs them: what the search pays for each notch besides the sweep.
void BM_NotchEvents(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  const PortFace face = port_face(gear, 0, Admission::Outside);
  const int step = running_step(running_rule(gear, face), 20);
  const Sweep s = detail::sweep_batched(gear, 20, detail::fastest_path(), step);
  for (auto _ : state) benchmark::DoNotOptimize(notch_row(gear, face, s));
}
BENCHMARK(BM_NotchEvents)->Unit(benchmark::kMicrosecond);

void BM_MidGear(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  for (auto _ : state) benchmark::DoNotOptimize(mid_gear(gear));
}
BENCHMARK(BM_MidGear);

// 64 slide angles from -25 to 25, shared out over the threads given; the time is the wall time
// of all 64, so that it falls as the threads are added.
void BM_SweepsOverCores(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  const int threads = int(state.range(0));
  constexpr int kAngles = 64;
  std::vector<double> maxdie(kAngles);
  for (auto _ : state) {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
      workers.emplace_back([&, t] {
        for (int k = t; k < kAngles; k += threads)
          maxdie[k] = sweep(gear, -25 + 50.0 * k / (kAngles - 1)).maxdie;
      });
    }
    for (std::thread& worker : workers) worker.join();
    benchmark::DoNotOptimize(maxdie.data());
  }
}
BENCHMARK(BM_SweepsOverCores)
    ->DenseRange(1, int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace marvane
