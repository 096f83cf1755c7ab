// The graphics device drawing a full screen of lines, arcs and text, to show that the device is
// never what a user waits for.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"
#include "platform/headless.h"

namespace marvane {
namespace {

void BM_FullScreenOfLinesArcsAndText(benchmark::State& state) {
  HeadlessFrontEnd front({}, HeadlessOptions{});
  set_front_end(&front);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  for (auto _ : state) {
    cleardevice();
    setcolor(RED);
    setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
    for (int y = 0; y < 480; y += 8) line(0, y, 639, y);  // 60 dashed rows
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(BLUE);
    for (int xx = 0; xx < 640; xx += 8) line(xx, 0, 639 - xx, 479);  // 80 diagonals
    for (int r = 10; r < 240; r += 10) {
      circle(320, 240, r);
      arc(320, 240, 30, 150, r + 5);
    }
    for (int row = 0; row < 60; ++row)
      outtextxy(0, row * 8, "slide    front    front    front     back     back     max     ");
    benchmark::DoNotOptimize(screen_frame().pixels.data());
  }
  set_front_end(nullptr);
}
BENCHMARK(BM_FullScreenOfLinesArcsAndText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvane
