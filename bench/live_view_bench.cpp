// Speed of the studio's live view: one input of the page (the demonstration gear at slide angle
// 20 with the previous notch's oval, a table of 21 notches from -25 to 25), and the reverser's
// range that a change of dimension asks for besides.
#include <benchmark/benchmark.h>

#include "studio/live_view.h"

namespace marvane {
namespace {

void BM_LiveView(benchmark::State& state) {
  LiveRequest request;
  request.gear = demonstration_gear();
  request.w = 20;
  request.ghost_w = 17.5;
  for (int i = 0; i <= 20; i++) request.angles.push_back(-25 + 2.5 * i);
  for (auto _ : state) benchmark::DoNotOptimize(live_view(request));
}
BENCHMARK(BM_LiveView)->Unit(benchmark::kMicrosecond);

void BM_ReverserRange(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  for (auto _ : state) benchmark::DoNotOptimize(reverser_range(gear));
}
BENCHMARK(BM_ReverserRange)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvane
