// Figures as data: layers found by name, marks added, and the extent of what is drawn.
#include "drawing/figure.h"

#include <algorithm>
#include <cmath>

#include "numerics/angles.h"

namespace marvane::drawing {

Text label(Point at, std::string text, double height_mm, Across across, Upright upright,
           bool mono) {
  return {at, std::move(text), height_mm, across, upright, mono};
}

// The name alone decides: if the figure has a layer of that name, its colour, width and dashes
// stay and those of wanted are ignored. Layers are only appended here, so an index given out
// earlier still holds.
int Figure::layer(const Layer& wanted) {
  for (std::size_t i = 0; i < layers.size(); i++)
    if (layers[i].name == wanted.name) return int(i);
  layers.push_back(wanted);
  return int(layers.size()) - 1;
}

void Figure::add(int layer_index, Shape shape, std::string name) {
  marks.push_back({layer_index, std::move(shape), std::move(name)});
}

// The first point sets both corners; otherwise the zeros the box starts with would draw it out to
// the origin. Points (5, 2) and (3, 7) give 3 to 5 by 2 to 7.
void Box::take(Point p) {
  if (empty) {
    x0 = x1 = p.x;
    y0 = y1 = p.y;
    empty = false;
    return;
  }
  x0 = std::min(x0, p.x);
  x1 = std::max(x1, p.x);
  y0 = std::min(y0, p.y);
  y1 = std::max(y1, p.y);
}

namespace {

// An arc's ends and every quarter point of the circle that it passes.
void take_arc(Box* box, const Arc& arc) {
  auto at = [&](double deg) {
    return Point{arc.centre.x + arc.radius * std::cos(deg / kDegreesPerRadian),
                 arc.centre.y + arc.radius * std::sin(deg / kDegreesPerRadian)};
  };
  // Whole turns are added until the end is not below the start: 350 to 10 becomes 350 to 370, and
  // the quarter point at 360, the circle's rightmost, is taken.
  double end = arc.end_deg;
  while (end < arc.start_deg) end += 360;
  box->take(at(arc.start_deg));
  box->take(at(end));
  for (double quarter = std::ceil(arc.start_deg / 90) * 90; quarter < end; quarter += 90)
    box->take(at(quarter));
}

}  // namespace

Box extent(const Figure& figure) {
  Box box;
  for (const Mark& mark : figure.marks) {
    if (const auto* line = std::get_if<Line>(&mark.shape)) {
      box.take(line->a);
      box.take(line->b);
    } else if (const auto* arc = std::get_if<Arc>(&mark.shape)) {
      take_arc(&box, *arc);
    } else if (const auto* circle = std::get_if<Circle>(&mark.shape)) {
      box.take({circle->centre.x - circle->radius, circle->centre.y - circle->radius});
      box.take({circle->centre.x + circle->radius, circle->centre.y + circle->radius});
    } else if (const auto* polyline = std::get_if<Polyline>(&mark.shape)) {
      for (const Point& p : polyline->points) box.take(p);
    }
  }
  // A figure with no marks but texts gives a box still marked empty, of width and height 0.
  return box;
}

}  // namespace marvane::drawing
