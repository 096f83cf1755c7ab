// Tests of the correctly rounded sine, cosine, tangent and their inverses against 113-bit values
// of libquadmath: every result the double nearest the exact value over the angles the gear uses,
// random arguments and arguments whose values lie next to a rounding boundary.
#include "numerics/trig.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numerics/angles.h"

namespace marvane {
namespace {

using Quad = __float128;

struct Function {
  const char* name;
  double (*ours)(double);
  Quad (*exact)(Quad);
  enum { Angle, Unit, Any } argument;
};

const Function kSin{"sin", cr_sin, sinq, Function::Angle};
const Function kCos{"cos", cr_cos, cosq, Function::Angle};
const Function kSinOfBoth{"sincos's sin", [](double x) { return cr_sincos(x).sin; }, sinq,
                          Function::Angle};
const Function kCosOfBoth{"sincos's cos", [](double x) { return cr_sincos(x).cos; }, cosq,
                          Function::Angle};
const Function kTan{"tan", cr_tan, tanq, Function::Angle};
const Function kAsin{"asin", cr_asin, asinq, Function::Unit};
const Function kAcos{"acos", cr_acos, acosq, Function::Unit};
const Function kAtan{"atan", cr_atan, atanq, Function::Any};
const Function kAngles[] = {kSin, kCos, kSinOfBoth, kCosOfBoth, kTan};

// How far the 113-bit value lies from the midpoint between the double nearest it and the next,
// in ulps of that double: below about 2^-50 the reference itself cannot decide the rounding.
double distance_from_midpoint(Quad q) {
  const double nearest = double(q);
  const double next = std::nextafter(nearest, double(q > Quad(nearest) ? INFINITY : -INFINITY));
  const Quad ulp = fabsq(Quad(next) - Quad(nearest));
  return double(fabsq(fabsq(q - Quad(nearest)) - ulp / 2) / ulp);
}

// The arguments of `xs` at which `f` is not the double nearest the exact value, as text.
std::vector<std::string> misrounded(const Function& f, const std::vector<double>& xs) {
  std::vector<std::string> wrong;
  for (double x : xs) {
    const Quad q = f.exact(x);
    if (distance_from_midpoint(q) < 0x1p-40) continue;  // undecided by the reference
    const double ours = f.ours(x);
    if (ours != double(q)) {
      char text[160];
      std::snprintf(text, sizeof text, "%s(%a) = %a, not %a", f.name, x, ours, double(q));
      wrong.push_back(text);
    }
  }
  return wrong;
}

std::vector<double> grid(double from, double to, double step, double scale) {
  std::vector<double> xs;
  for (int k = 0; from + k * step <= to + 1e-9; k++) xs.push_back((from + k * step) * scale);
  return xs;
}

constexpr double kRadiansPerDegree = kPi / 180;

TEST(CorrectlyRounded, SineAndCosineOfTheSlideAndCrankAngles) {
  // Given the slide angles from -90 to 90 degrees in hundredths and crank angles from 0 to 720
  // degrees in steps of 0.013 (as the solver turns them into radians)
  std::vector<double> xs = grid(-90, 90, 0.01, kRadiansPerDegree);
  const std::vector<double> crank = grid(0, 720, 0.013, kRadiansPerDegree);
  xs.insert(xs.end(), crank.begin(), crank.end());
  for (int degree = -360; degree <= 360; degree++) xs.push_back(degree * kPi / 180);
  // Then every sine, cosine and tangent is the double nearest the exact value
  for (const Function& f : kAngles) EXPECT_EQ(misrounded(f, xs), std::vector<std::string>{});
}

TEST(CorrectlyRounded, InversesOverTheRangesTheGearReaches) {
  // Given sines and cosines from -1 to 1 in steps of 2^-14 and near +-1, and tangents to 40
  std::vector<double> units = grid(-1, 1, 0x1p-14, 1);
  for (int k = 1; k <= 2000; k++) {
    units.push_back(1 - k * 0x1p-40);
    units.push_back(-1 + k * 0x1p-30);
  }
  const std::vector<double> tangents = grid(-40, 40, 0x1p-10, 1);
  // Then every arcsine, arccosine and arctangent is the double nearest the exact value
  EXPECT_EQ(misrounded(kAsin, units), std::vector<std::string>{});
  EXPECT_EQ(misrounded(kAcos, units), std::vector<std::string>{});
  EXPECT_EQ(misrounded(kAtan, tangents), std::vector<std::string>{});
  EXPECT_EQ(misrounded(kAtan, units), std::vector<std::string>{});
}

TEST(CorrectlyRounded, RandomArgumentsNearAndFar) {
  // Given random angles of a few turns, far out (up to 1e300), tiny; random sines and tangents
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> turns(-30, 30), unit(-1, 1), exponent(-60, 60);
  std::uniform_real_distribution<double> far_exponent(18, 996);
  std::vector<double> angles, units, tangents;
  for (int k = 0; k < 200000; k++) {
    angles.push_back(turns(random));
    units.push_back(unit(random));
    tangents.push_back(unit(random) * std::exp2(exponent(random)));
  }
  for (int k = 0; k < 20000; k++) angles.push_back(unit(random) * std::exp2(far_exponent(random)));
  for (int k = 0; k < 2000; k++) angles.push_back(unit(random) * std::exp2(-30 + unit(random) * 4));
  // Then each result is the double nearest the exact value
  for (const Function& f : kAngles) EXPECT_EQ(misrounded(f, angles), std::vector<std::string>{});
  EXPECT_EQ(misrounded(kAsin, units), std::vector<std::string>{});
  EXPECT_EQ(misrounded(kAcos, units), std::vector<std::string>{});
  EXPECT_EQ(misrounded(kAtan, tangents), std::vector<std::string>{});
}

TEST(CorrectlyRounded, ArgumentsWhoseValuesLieNextToARoundingBoundary) {
  // Given the arguments, among 400,000 random ones each, whose exact values lie nearest the
  // midpoint between two doubles: those the fast pass cannot decide and leaves to the accurate
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> turns(-13, 13), unit(-1, 1);
  for (const Function& f : {kSin, kCos, kSinOfBoth, kCosOfBoth, kTan, kAsin, kAcos, kAtan}) {
    std::vector<double> hard;
    for (int k = 0; k < 400000; k++) {
      const double x = f.argument == Function::Angle ? turns(random)
                       : f.argument == Function::Any ? (k % 2 ? unit(random) : 4 * turns(random))
                                                     : unit(random);
      if (distance_from_midpoint(f.exact(x)) < 0x1p-12) hard.push_back(x);
    }
    ASSERT_GT(hard.size(), 50u) << f.name;
    // Then those too are the doubles nearest the exact values
    EXPECT_EQ(misrounded(f, hard), std::vector<std::string>{});
  }
}

TEST(CorrectlyRounded, AngleOfAPointInEveryQuadrantAndNextToTheAxes) {
  // Given points all round the origin, near and far, and within a hair of either axis
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(-1, 1), exponent(-40, 40);
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k < 200000; k++)
    points.push_back({unit(random) * std::exp2(exponent(random)), unit(random)});
  for (int k = 0; k < 2000; k++) {
    points.push_back({unit(random) * 0x1p-70, unit(random)});
    points.push_back({unit(random), unit(random) * 0x1p-58});
    points.push_back({unit(random) * 0x1p900, unit(random) * 0x1p-900});
  }
  // Then every angle is the double nearest the exact one
  std::vector<std::string> wrong;
  for (const auto& [y, x] : points) {
    const Quad q = atan2q(y, x);
    if (distance_from_midpoint(q) < 0x1p-40) continue;
    if (cr_atan2(y, x) != double(q)) {
      char text[160];
      std::snprintf(text, sizeof text, "atan2(%a, %a) = %a, not %a", y, x, cr_atan2(y, x),
                    double(q));
      wrong.push_back(text);
    }
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(CorrectlyRounded, AngleOfAPointOnTheAxesAndAtInfinity) {
  const double inf = INFINITY, pi = 0x1.921fb54442d18p+1, half = 0x1.921fb54442d18p+0;
  struct Case {
    double y, x, expected;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0},
      {0.0, -0.0, pi},
      {-0.0, -0.0, -pi},
      {0.0, -1, pi},
      {-0.0, -1, -pi},
      {-0.0, 1, -0.0},
      {1, 0.0, half},
      {-1, -0.0, -half},
      {inf, 3, half},
      {-inf, -3, -half},
      {3, inf, 0.0},
      {-3, inf, -0.0},
      {3, -inf, pi},
      {inf, inf, 0x1.921fb54442d18p-1},
      {-inf, -inf, -0x1.2d97c7f3321d2p+1},
      {1, -1, 0x1.2d97c7f3321d2p+1},
      {0x1p-1074, 1, 0x1p-1074},
      {1e300, 1e-300, half},
  };
  for (const Case& c : cases) {
    const double got = cr_atan2(c.y, c.x);
    EXPECT_EQ(got, c.expected) << "atan2(" << c.y << ", " << c.x << ")";
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << "atan2(" << c.y << ", " << c.x << ")";
  }
  EXPECT_TRUE(std::isnan(cr_atan2(NAN, 1)));
  EXPECT_TRUE(std::isnan(cr_atan2(1, NAN)));
}

TEST(CorrectlyRounded, SpecialArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
  struct Case {
    const char* what;
    double (*f)(double);
    double x;
    double expected;  // NaN: any NaN
  };
  const Case cases[] = {
      {"sin +0", cr_sin, 0.0, 0.0},
      {"sin -0", cr_sin, -0.0, -0.0},
      {"cos -0", cr_cos, -0.0, 1},
      {"tan -0", cr_tan, -0.0, -0.0},
      {"asin -0", cr_asin, -0.0, -0.0},
      {"atan -0", cr_atan, -0.0, -0.0},
      {"acos +0", cr_acos, 0.0, 0x1.921fb54442d18p+0},
      {"acos 1", cr_acos, 1, 0},
      {"acos -1", cr_acos, -1, 0x1.921fb54442d18p+1},
      {"asin 1", cr_asin, 1, 0x1.921fb54442d18p+0},
      {"asin -1", cr_asin, -1, -0x1.921fb54442d18p+0},
      {"atan +inf", cr_atan, inf, 0x1.921fb54442d18p+0},
      {"atan -inf", cr_atan, -inf, -0x1.921fb54442d18p+0},
      {"atan 1", cr_atan, 1, 0x1.921fb54442d18p-1},
      {"sin of the least subnormal", cr_sin, 0x1p-1074, 0x1p-1074},
      {"tan tiny", cr_tan, -0x1p-600, -0x1p-600},
      {"cos tiny", cr_cos, 0x1p-30, 1},
      {"sin of the double of pi", cr_sin, kPi, 0x1.1a62633145c07p-53},
      {"cos of the double of pi / 2", cr_cos, kPi / 2, 0x1.1a62633145c07p-54},
      {"sin +inf", cr_sin, inf, nan},
      {"cos -inf", cr_cos, -inf, nan},
      {"tan +inf", cr_tan, inf, nan},
      {"sin NaN", cr_sin, nan, nan},
      {"acos NaN", cr_acos, nan, nan},
      {"atan NaN", cr_atan, nan, nan},
      {"asin past 1", cr_asin, 1 + 0x1p-52, nan},
      {"acos past -1", cr_acos, -1 - 0x1p-52, nan},
      {"asin -inf", cr_asin, -inf, nan},
  };
  for (const Case& c : cases) {
    const double got = c.f(c.x);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.what << ": " << got;
    } else {
      EXPECT_EQ(got, c.expected) << c.what;
      EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.what << ": the zero's sign";
    }
  }
}

}  // namespace
}  // namespace marvane
