// What one showing of the screen costs in the window: the frame converted to colours, scaled and
// put into the window. The moving picture shows a frame at every 20 ms pause, so this is its
// overhead. Runs on SDL's offscreen video unless a driver is named (SDL_VIDEODRIVER=x11 under
// Xvfb); the processor time counted is the whole process's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/console.h"
#include "platform/frontend.h"
#include "platform/graphics.h"
#include "window/window_front_end.h"

namespace marvane {
namespace {

std::unique_ptr<WindowFrontEnd> open_window(benchmark::State& state, int scale) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Video stays up for the whole run, so that each benchmark's window opens on the same display.
  static const bool video_up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  (void)video_up;
  // A display on which every scale asked for fits.
  SDL_SetHint(SDL_HINT_DISPLAY_USABLE_BOUNDS, "0,0,5120,3840");
  std::string why;
  std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::open(WindowOptions{scale, true}, &why);
  if (!window) state.SkipWithError(("no window: " + why).c_str());
  if (!window) return window;
  state.SetLabel(window->video_description());
  // The events of a window being opened (shown, exposed, focused) redraw it: let them pass.
  for (int i = 0; i < 5; ++i) window->pause(20);
  return window;
}

// A screen with something of everything on it: lines, circles, text, a light grey background.
void draw_a_screen() {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  setbkcolor(LIGHTGRAY);
  setcolor(BLUE);
  for (int i = 0; i < 40; ++i) line(0, i * 12, 639, 479 - i * 12);
  circle(320, 240, 200);
  setcolor(RED);
  outtextxy(10, 10, "valve events");
}

// The whole screen changed at each showing, the most a showing costs, in a window of the width
// given (and 4:3): the whole multiples 1, 2 and 4, and sizes between them where each window pixel
// is a blend.
void BM_PresentGraphicsScreen(benchmark::State& state) {
  std::unique_ptr<WindowFrontEnd> window = open_window(state, 1);
  if (!window) return;
  window->resize(int(state.range(0)), int(state.range(0)) * 3 / 4);
  set_front_end(window.get());
  draw_a_screen();
  int n = 0;
  for (auto _ : state) {
    setbkcolor(++n % 2 ? LIGHTGRAY : WHITE);
    window->present();
  }
  closegraph();
  set_front_end(nullptr);
}
BENCHMARK(BM_PresentGraphicsScreen)
    ->Arg(640)
    ->Arg(1280)
    ->Arg(2560)
    ->Arg(400)
    ->Arg(1000)
    ->Arg(2000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_PresentTextScreen(benchmark::State& state) {
  std::unique_ptr<WindowFrontEnd> window = open_window(state, 2);
  if (!window) return;
  set_front_end(window.get());
  reset_graphics();
  textcolor(BLUE);
  textbackground(LIGHTGRAY);
  clrscr();
  for (int row = 0; row < 24; ++row) con_printf("%2d  the die block runs in the slide\n", row);
  // A line written before each showing scrolls the screen: all of it changes.
  int n = 0;
  for (auto _ : state) {
    con_printf("%2d  the die block runs in the slide\n", n++ % 100);
    window->present();
  }
  set_front_end(nullptr);
}
BENCHMARK(BM_PresentTextScreen)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// One frame of a moving picture as the program paces it: a few lines drawn, the keyboard polled,
// then the 20 ms pause during which the frame is shown. The period should be the pause itself.
void BM_FramePacedByPause(benchmark::State& state) {
  constexpr int kPauseMs = 20;
  std::unique_ptr<WindowFrontEnd> window = open_window(state, int(state.range(0)));
  if (!window) return;
  set_front_end(window.get());
  draw_a_screen();
  int crank = 0;
  for (auto _ : state) {
    setcolor(crank % 2 ? BLUE : LIGHTGRAY);
    line(320, 240, 320 + crank % 200, 40);
    ++crank;
    benchmark::DoNotOptimize(kbhit());
    delay(kPauseMs);
  }
  closegraph();
  set_front_end(nullptr);
}
BENCHMARK(BM_FramePacedByPause)
    ->Arg(2)
    ->Arg(4)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane
