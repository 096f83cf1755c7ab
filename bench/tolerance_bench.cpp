// Speed of the tolerance model: a Monte Carlo of 10,000 gears made to tolerance, each read at 21
// notches, on the gang's threads; and the slopes of every event to every dimension.
#include <benchmark/benchmark.h>

#include "search/work_gang.h"
#include "tolerance/tolerance.h"

namespace marvane {
namespace {

std::vector<double> notches21() {
  std::vector<double> w;
  for (int i = 0; i <= 20; i++) w.push_back(-25 + 2.5 * i);
  return w;
}

tolerance::Tolerances shop_tolerances(const locodata& gear) {
  tolerance::Tolerances tol;
  for (int f : tolerance::made_dimensions(gear)) tol.field[f] = 0.005;
  tol.pin_clearance = 0.002;
  return tol;
}

// The wall time of the whole run, so that it falls as threads are added; run it under
// `taskset -c 0,1` for two cores.
void BM_MonteCarlo10000Gears21Notches(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  const PortFace face = port_face(gear, 0, Admission::Outside);
  const std::vector<double> angles = notches21();
  const tolerance::Tolerances tol = shop_tolerances(gear);
  WorkGang gang(int(state.range(0)));
  for (auto _ : state) {
    const tolerance::MonteCarlo mc =
        tolerance::monte_carlo(gear, face, angles, tol, 10000, 1, &gang);
    benchmark::DoNotOptimize(mc.notch.data());
  }
}
BENCHMARK(BM_MonteCarlo10000Gears21Notches)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Sensitivities21Notches(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  const PortFace face = port_face(gear, 0, Admission::Outside);
  const std::vector<double> angles = notches21();
  const tolerance::Tolerances tol = shop_tolerances(gear);
  for (auto _ : state) {
    const auto notches = tolerance::sensitivities(gear, face, angles, tol);
    benchmark::DoNotOptimize(notches.data());
  }
}
BENCHMARK(BM_Sensitivities21Notches)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane
