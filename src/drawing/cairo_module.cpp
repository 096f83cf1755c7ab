// The painter of the program: cairo's module, loaded the first time a drawing is made, so that a
// command that draws nothing never loads cairo, fontconfig and what they pull in.
#include "drawing/painter.h"
#include "modules/module.h"

namespace marvane::drawing {

const Painter& painter() {
  static const Painter* const loaded = reinterpret_cast<CairoEntry>(
      module_entry(kCairoModule, "cairo: SVG, PDF and PNG drawings", kCairoEntry))();
  return *loaded;
}

}  // namespace marvane::drawing
