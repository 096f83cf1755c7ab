// Gears and helpers that the tests and the benchmarks share.
#include "fixtures.h"

namespace marvane::fixtures {

void use_demo_gear() {
  reset_state();
  defaults();
}

void use_straight_demo_gear() {
  use_demo_gear();
  x->slide = 1;
  x->rs = 10000;
}

}  // namespace marvane::fixtures
