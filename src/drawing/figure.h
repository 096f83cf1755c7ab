// A drawing as plain data: marks (lines, arcs, circles, polylines, texts) on named layers, in the
// units of what is drawn, ready for any of the writers (cairo for SVG, PDF and PNG; DXF).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "gear/joints.h"

namespace marvane::drawing {

// A colour as cairo paints it and the nearest DXF colour number, which a CAD program shows.
struct Colour {
  double r = 0, g = 0, b = 0;
  int aci = 7;
};

// Every mark belongs to a layer, which says how it is drawn; in a DXF each layer is a layer.
struct Layer {
  std::string name;  // upper case, as CAD programs list layers
  Colour colour;
  double width_mm = 0.25;  // line width on paper
  bool dashed = false;
};

struct Line {
  Point a, b;
};
// Anticlockwise from start_deg to end_deg, as a DXF arc runs.
struct Arc {
  Point centre;
  double radius = 0, start_deg = 0, end_deg = 0;
};
struct Circle {
  Point centre;
  double radius = 0;
};
struct Polyline {
  std::vector<Point> points;
  bool closed = false;
};
enum class Across { Left, Centre, Right };
enum class Upright { Baseline, Middle, Top };
// Text stays upright and legible at any scale: its height is the height of a capital on paper.
struct Text {
  Point at;
  std::string text;
  double height_mm = 2.5;
  Across across = Across::Left;
  Upright upright = Upright::Baseline;
  bool mono = false;  // fixed-width, for columns of figures
};

Text label(Point at, std::string text, double height_mm, Across across = Across::Left,
           Upright upright = Upright::Baseline, bool mono = false);

using Shape = std::variant<Line, Arc, Circle, Polyline, Text>;

struct Mark {
  int layer = 0;  // index into the figure's layers
  Shape shape;
  std::string name;  // what the mark stands for (a link's dimension, "ab"); kept with it in a DXF
};

// The plane of a figure: x to the right, y upward.
struct Figure {
  std::vector<Layer> layers;
  std::vector<Mark> marks;

  // The index of the layer named layer.name, added if the figure has none of that name yet.
  int layer(const Layer& layer);
  void add(int layer, Shape shape, std::string name = {});
};

// The smallest rectangle holding every mark but the texts (whose size is set on paper).
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  void take(Point p);
};
Box extent(const Figure& figure);

}  // namespace marvane::drawing
