// Speed of the searching design aids on the demonstration gear: the secant search for the anchor
// link and the bisection for the slide radius.
#include <benchmark/benchmark.h>

#include "app/design_aids.h"
#include "app/state.h"
#include "fixtures.h"

namespace marvane {
namespace {

// Each search starts from values worked out of gh or pn, so a run does not depend on the last.
void BM_AnchorLink(benchmark::State& state) {
  fixtures::use_demo_gear();
  for (auto _ : state) {
    anchor_link();
    benchmark::DoNotOptimize(x->fe);
  }
}
BENCHMARK(BM_AnchorLink)->Unit(benchmark::kMicrosecond);

void BM_SlideRadius(benchmark::State& state) {
  fixtures::use_demo_gear();
  for (auto _ : state) {
    slide_radius();
    benchmark::DoNotOptimize(x->rs);
  }
}
BENCHMARK(BM_SlideRadius)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvane
