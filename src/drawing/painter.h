// What paints a sheet into the bytes of an SVG, PNG or PDF file: cairo, in a module of its own
// that only a drawing loads, or linked in where a program links cairo itself (the tests).
#pragma once

#include <string>
#include <vector>

#include "drawing/sheet.h"

namespace marvane::drawing {

// Each takes sheets already checked (every mark finite, the size within what the format holds).
struct Painter {
  std::string (*svg)(const Sheet& sheet);
  std::string (*png)(const Sheet& sheet);
  std::string (*pdf)(const std::vector<Sheet>& pages, const std::string& title);
};

// The painter of this program: cairo linked in (cairo_linked.cpp), or cairo's module loaded on
// first use (cairo_module.cpp); a program links one of the two.
const Painter& painter();

// cairo's painter itself (cairo_render.cpp).
const Painter& cairo_painter();

// The module that holds cairo's painter, and its entry point, which gives the painter.
inline constexpr const char* kCairoModule = "marvane-cairo.so";
inline constexpr const char* kCairoEntry = "marvane_cairo_painter";
using CairoEntry = const Painter* (*)();

}  // namespace marvane::drawing
