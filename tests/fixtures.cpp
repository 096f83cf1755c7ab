// Gears and helpers that the tests and the benchmarks share.
#include "fixtures.h"

#include "app/mechanism.h"
#include "platform/graphics.h"

namespace marvane::fixtures {

void use_demo_gear() {
  reset_state();
  defaults();
}

void start_graphics(FrontEnd* front) {
  reset_graphics();
  set_front_end(front);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

void start_demo_analysis(FrontEnd* front) {
  start_graphics(front);
  setbkcolor(LIGHTGRAY);
  setcolor(BLUE);
  cleardevice();
  use_demo_gear();
  mid_gear();
}

void use_straight_demo_gear() {
  use_demo_gear();
  x->slide = 1;
  x->rs = 10000;
}

}  // namespace marvane::fixtures
