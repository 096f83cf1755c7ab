// Speed of the analysis displays: one slide angle's oval with its row of valve events, and one
// frame of the moving picture drawn and wiped (its 20 ms hold passes in the program's own time).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/mechanism.h"
#include "app/movie.h"
#include "app/state.h"
#include "display/oval.h"
#include "display/summary.h"
#include "fixtures.h"
#include "platform/graphics.h"
#include "platform/headless.h"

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

// The mean valve position of the demonstration gear, from slide angle 0 at its dead centres.
double mean_valve() {
  double maxdie = 0;
  return (calculate(0, 0, &maxdie) + calculate(0, 180, &maxdie)) / 2;
}

// The demonstration gear swept at slide angle w as the analysis loop sweeps it.
double sweep(double w, double* valtrav) {
  const double mean = mean_valve();
  double maxdie = 0;
  const int step = w < w_mid ? -1 : 1;
  for (int crank = 0; std::abs(crank) < kRevolution; crank += step)
    valtrav[std::abs(crank)] = calculate(w, crank, &maxdie) - mean;
  return maxdie;
}

void BM_OvalAndEventRow(benchmark::State& state) {
  fixtures::use_demo_gear();
  mid_gear();
  Screen screen;
  double valtrav[kRevolution];
  const double maxdie = sweep(20, valtrav);
  grid(x->lap, x->pw);
  for (auto _ : state) {
    plot(posn_c, valtrav, x->ab, x->lap, x->pw);
    summary(posn_c, valtrav, maxdie, x->ab, x->lap, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OvalAndEventRow)->Unit(benchmark::kMicrosecond);

void BM_MovieFrame(benchmark::State& state) {
  fixtures::use_demo_gear();
  mid_gear();
  Screen screen;
  double valtrav[kRevolution] = {};
  double maxdie = 0;
  const double mean = mean_valve();
  calculate(20, 0, &maxdie);
  const double xp = calculate(20, 90, &maxdie);
  valtrav[90] = xp - mean;
  for (auto _ : state) {
    movie(20, valtrav, xp, 90);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MovieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvane
