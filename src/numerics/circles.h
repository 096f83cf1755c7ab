// Meeting points of two circles, and of a circle and a straight line: the constructions that place
// the moving joints of the valve gear.
#pragma once

namespace marvane {

// The meeting point of the circle of radius l about (xl, yl) with the circle of radius r about
// (xr, yr). clock 1 takes the point clockwise of the line of centres as seen from the first centre
// (to the right of the direction first -> second); any other value the anticlockwise one. When one
// circle lies inside the other, the point of the first circle on the line of centres nearest the
// second is given instead. The point is written through xseek, yseek; the result is always 0.
// The centres must not coincide and l must not be 0.
// Throws MathFailure when the circles are too far apart to meet.
int seeker(int clock, double xl, double yl, double l, double xr, double yr, double r, double* xseek,
           double* yseek);

// The meeting point of the line through (x1, y1) and (x2, y2) with the circle of radius rad about
// (x3, y3): the one with the smaller x when min is 1, the larger x when min is 0. The line must not
// be vertical and must meet the circle.
void circline(double x1, double y1, double x2, double y2, double x3, double y3, double rad, int min,
              double* x4, double* y4);

}  // namespace marvane
