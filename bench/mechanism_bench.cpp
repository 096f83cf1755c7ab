// Speed of the mechanism solver: one oval sweep of the demonstration gear, and the mid-gear angle.
#include <benchmark/benchmark.h>

#include "app/mechanism.h"
#include "app/state.h"
#include "fixtures.h"

namespace marvane {
namespace {

// One slide angle of the oval diagrams: 361 solutions, crank 0 to 360.
void BM_CalculateSweep(benchmark::State& state) {
  fixtures::use_demo_gear();
  const double w = 20;
  for (auto _ : state) {
    double maxdie = 0;
    double valve = 0;
    for (int crank = 0; crank < kRevolution; crank++) valve += calculate(w, crank, &maxdie);
    benchmark::DoNotOptimize(valve);
    benchmark::DoNotOptimize(maxdie);
  }
}
BENCHMARK(BM_CalculateSweep)->Unit(benchmark::kMicrosecond);

void BM_MidGear(benchmark::State& state) {
  fixtures::use_demo_gear();
  for (auto _ : state) {
    mid_gear();
    benchmark::DoNotOptimize(w_mid);
  }
}
BENCHMARK(BM_MidGear);

}  // namespace
}  // namespace marvane
