// The painter of a program that links cairo itself: the tests, which draw without the module.
#include "drawing/painter.h"

namespace marvane::drawing {

const Painter& painter() {
  return cairo_painter();
}

}  // namespace marvane::drawing
