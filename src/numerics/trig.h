// Sine, cosine, tangent, arcsine, arccosine and arctangent of doubles, correctly rounded (to the
// nearest double), by the same code natively and in the browser, so that the gear's figures have
// the same bits whatever the platform's C library gives.
#pragma once

namespace marvane {

// Each gives the double nearest the exact value. NaN for NaN, infinities (sine, cosine, tangent)
// and arguments beyond +-1 (arcsine, arccosine), as the C library does; a zero keeps its sign
// where the function is odd.
double cr_sin(double x);
double cr_cos(double x);
double cr_tan(double x);
// Both at once, for a little more than the price of one.
struct SineCosine {
  double sin, cos;
};
SineCosine cr_sincos(double x);
double cr_asin(double x);
double cr_acos(double x);
double cr_atan(double x);
// The angle of the point (x, y) from the x axis, -pi to pi, with the C library's answers for
// zeros and infinities.
double cr_atan2(double y, double x);

}  // namespace marvane
