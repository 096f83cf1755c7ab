// The check that a sheet holds only numbers, before any format draws or writes it: a mark at
// NaN or infinity would be drawn nowhere, or written into a file that no program reads back.
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <variant>

#include "drawing/render.h"

namespace marvane::drawing {

void refuse_non_numbers(const Sheet& sheet) {
  const auto finite = [](std::initializer_list<double> values) {
    for (double v : values)
      if (!std::isfinite(v))
        throw NotANumberError("a figure worked out is not a number; nothing is drawn");
  };
  finite({sheet.width_mm, sheet.height_mm});
  for (const View& view : sheet.views) {
    finite({view.mapping.sx, view.mapping.sy, view.mapping.ox, view.mapping.oy});
    for (const Mark& mark : view.figure.marks) {
      std::visit(
          [&](const auto& shape) {
            using S = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<S, Line>) {
              finite({shape.a.x, shape.a.y, shape.b.x, shape.b.y});
            } else if constexpr (std::is_same_v<S, Arc>) {
              finite(
                  {shape.centre.x, shape.centre.y, shape.radius, shape.start_deg, shape.end_deg});
            } else if constexpr (std::is_same_v<S, Circle>) {
              finite({shape.centre.x, shape.centre.y, shape.radius});
            } else if constexpr (std::is_same_v<S, Polyline>) {
              for (const Point& p : shape.points) finite({p.x, p.y});
            } else {
              finite({shape.at.x, shape.at.y, shape.height_mm});
            }
          },
          mark.shape);
    }
  }
}

}  // namespace marvane::drawing
