// Speed of the analysis displays: one slide angle's oval with its row of valve events, and one
// frame of the moving picture drawn and wiped (its 20 ms hold passes in the program's own time).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "display/oval.h"
#include "display/summary.h"
#include "fixtures.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "screens/movie.h"
#include "screens/program_state.h"

namespace marvane {
namespace {

// The graphics screen of a headless run, whose pause only advances its clock.
struct Screen {
  Screen() {
    reset_graphics();
    set_front_end(&front);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    setbkcolor(LIGHTGRAY);
    setcolor(BLUE);
  }
  ~Screen() {
    set_front_end(nullptr);
    reset_graphics();
  }
  HeadlessFrontEnd front{{}, HeadlessOptions{}};
};

void BM_OvalAndEventRow(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  Screen screen;
  const Sweep s = sweep(gear, 20);
  grid(gear.lap, gear.pw);
  for (auto _ : state) {
    plot(s.posn_c.data(), s.valtrav.data(), gear.ab, gear.lap, gear.pw);
    summary(s.posn_c.data(), s.valtrav.data(), s.maxdie, gear.ab, gear.lap, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OvalAndEventRow)->Unit(benchmark::kMicrosecond);

void BM_MovieFrame(benchmark::State& state) {
  fixtures::use_demo_gear();
  Screen screen;
  const FixedPoints fixed = fixed_points(*program.x);
  double valtrav[kRevolution] = {};
  const Joints joints = calculate(*program.x, fixed, 20, 90).joints;
  valtrav[90] = joints.p.x - mean_valve(*program.x, fixed);
  for (auto _ : state) {
    movie(20, valtrav, joints, 90);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MovieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvane
