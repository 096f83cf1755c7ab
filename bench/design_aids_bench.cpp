// Speed of the searching design aids on the demonstration gear: the secant search for the anchor
// link and the bisection for the slide radius.
#include <benchmark/benchmark.h>

#include "gear/design.h"

namespace marvane {
namespace {

void BM_AnchorLink(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  for (auto _ : state) benchmark::DoNotOptimize(design::anchor_link(gear));
}
BENCHMARK(BM_AnchorLink)->Unit(benchmark::kMicrosecond);

void BM_SlideRadius(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  for (auto _ : state) benchmark::DoNotOptimize(design::slide_radius(gear));
}
BENCHMARK(BM_SlideRadius)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvane
