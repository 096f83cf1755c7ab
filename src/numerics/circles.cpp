// Meeting points of two circles, and of a circle and a straight line.
#include "numerics/circles.h"

#include <cmath>

#include "numerics/failure.h"

namespace marvane {

int seeker(int clock, double xl, double yl, double l, double xr, double yr, double r, double* xseek,
           double* yseek) {
  const double dx = xr - xl;
  const double dy = yr - yl;
  const double c2 = dx * dx + dy * dy;  // square of the distance between the centres
  if (l + r < std::sqrt(c2)) throw MathFailure("set points too far apart in SEEKER");
  // Circles about one centre have no line of centres to place the point by.
  if (c2 == 0) throw MathFailure("set points coincide in SEEKER");

  // Rule of cosines: the meeting point lies l cos b = (c^2 + l^2 - r^2) / (2c) along the line of
  // centres from the first centre and l sin b square to it. Both are kept as fractions of c, so
  // that the line of centres itself, (dx, dy), turns and scales them into place.
  double along = (c2 + l * l - r * r) / (2 * c2);
  double across = l * l / c2 - along * along;
  if (across >= 0) {
    across = std::sqrt(across);
  } else {
    // One circle inside the other: take the nearest point on the line of centres, towards the
    // second centre or away from it.
    along = std::copysign(l / std::sqrt(c2), along);
    across = 0;
  }
  if (clock == 1) across = -across;

  *xseek = xl + along * dx - across * dy;
  *yseek = yl + across * dx + along * dy;
  return 0;
}

void circline(double x1, double y1, double x2, double y2, double x3, double y3, double rad, int min,
              double* x4, double* y4) {
  // The line y = a x + b put into the circle's equation gives c x^2 + d x + e = 0.
  const double a = (y1 - y2) / (x1 - x2);
  const double b = y1 - a * x1;
  const double c = a * a + 1;
  const double d = 2 * (a * b - a * y3 - x3);
  const double e = y3 * y3 - 2 * y3 * b + b * b + x3 * x3 - rad * rad;
  const double root = std::sqrt(d * d - 4 * c * e);
  const double x4a = (-d - root) / (2 * c);  // c >= 1, so x4a <= x4b
  const double x4b = (-d + root) / (2 * c);
  *x4 = min == 1 ? x4a : x4b;
  *y4 = *x4 * a + b;
}

}  // namespace marvane
