// Gears and helpers that the tests and the benchmarks share.
#include "fixtures.h"

#include "gear/solver.h"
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

// The background colour is set before cleardevice, which fills the screen with it, and the gear is
// loaded before mid_gear reads it through program.x.
void start_demo_analysis(FrontEnd* front) {
  start_graphics(front);
  setbkcolor(LIGHTGRAY);
  setcolor(BLUE);
  cleardevice();
  use_demo_gear();
  program.w_mid = mid_gear(*program.x);
}

locodata straight_demo_gear() {
  locodata gear = demonstration_gear();
  gear.slide = 1;
  gear.rs = kStraightSlideRadius;
  return gear;
}

// The reset comes first so that it cannot undo the record assigned after it; w_mid is not worked
// out here.
void use_straight_demo_gear() {
  reset_state();
  program.record = straight_demo_gear();
}

}  // namespace marvane::fixtures
