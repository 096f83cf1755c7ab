// The studio's module runs on the page's one thread (no threads in a build without them): the
// rows of a notch table are worked out one after another.
#include "app/commands/parallel.h"

namespace marvane {

unsigned usable_cores() {
  return 1;
}

}  // namespace marvane
