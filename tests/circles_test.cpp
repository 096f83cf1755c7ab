// Tests of the meeting points of two circles and of a circle and a line.
#include "numerics/circles.h"

#include <gtest/gtest.h>

#include "numerics/failure.h"

namespace marvane {
namespace {

constexpr double kPointTolerance = 1e-12;

struct SeekerCase {
  const char* what;
  int clock;
  double xl, yl, l, xr, yr, r;
  double x, y;  // the point expected
};

const SeekerCase kSeekerCases[] = {
    {"anticlockwise of the line of centres", 0, 0, 0, 5, 8, 0, 5, 4, 3},
    {"clockwise of the line of centres", 1, 0, 0, 5, 8, 0, 5, 4, -3},
    {"any clock but 1 is anticlockwise", 2, 0, 0, 5, 8, 0, 5, 4, 3},
    {"second centre to the left of the first", 0, 8, 0, 5, 0, 0, 5, 4, -3},
    {"line of centres on a diagonal", 0, 0, 0, 5, 7, 7, 5, 3, 4},
    {"line of centres on a diagonal, clockwise", 1, 0, 0, 5, 7, 7, 5, 4, 3},
    {"first centre below the second: to the left", 0, 0, 0, 5, 0, 8, 5, -3, 4},
    {"first centre above the second: to the right", 0, 0, 8, 5, 0, 0, 5, 3, 4},
    {"touching from outside", 0, 0, 0, 3, 8, 0, 5, 3, 0},
    {"touching from outside, clockwise", 1, 0, 0, 3, 8, 0, 5, 3, 0},
    {"second circle inside the first: towards the second centre", 0, 0, 0, 5, 1, 0, 2, 5, 0},
    {"first circle inside the second: away from the second centre", 1, 0, 0, 2, 1, 0, 5, -2, 0},
};

TEST(SeekerTest, GivesTheChosenMeetingPoint) {
  for (const SeekerCase& k : kSeekerCases) {
    SCOPED_TRACE(k.what);
    // Given two circles and a side
    double x = 0, y = 0;
    // When the meeting point is sought
    const int result = seeker(k.clock, k.xl, k.yl, k.l, k.xr, k.yr, k.r, &x, &y);
    // Then it is the point on that side
    EXPECT_EQ(result, 0);
    EXPECT_NEAR(x, k.x, kPointTolerance);
    EXPECT_NEAR(y, k.y, kPointTolerance);
  }
}

TEST(SeekerTest, CirclesAboutOneCentreFail) {
  double x = 0, y = 0;
  try {
    seeker(0, 7, 0, 3, 7, 0, 3, &x, &y);
    FAIL() << "no failure";
  } catch (const MathFailure& failure) {
    EXPECT_STREQ(failure.what(), "set points coincide in SEEKER");
  }
}

TEST(SeekerTest, CirclesTooFarApartFail) {
  // Given radii that add up to slightly less than the distance of the centres
  double x = 0, y = 0;
  // When the meeting point is sought, then the construction fails with its message
  try {
    seeker(0, 0, 0, 3, 8, 0, 4.999999, &x, &y);
    FAIL() << "no failure";
  } catch (const MathFailure& failure) {
    EXPECT_STREQ(failure.what(), "set points too far apart in SEEKER");
  }
}

TEST(CirclineTest, LineThroughTheCentreMeetsTheEndsOfTheDiameter) {
  // Given the line through (0, 0) and (3, 4) and the circle of radius 5 about (3, 4)
  double x_small = 0, y_small = 0, x_large = 0, y_large = 0;
  // When the meeting points with the smaller and the larger x are asked for
  circline(0, 0, 3, 4, 3, 4, 5, 1, &x_small, &y_small);
  circline(0, 0, 3, 4, 3, 4, 5, 0, &x_large, &y_large);
  // Then they are the two ends of the diameter along the line
  EXPECT_NEAR(x_small, 0, kPointTolerance);
  EXPECT_NEAR(y_small, 0, kPointTolerance);
  EXPECT_NEAR(x_large, 6, kPointTolerance);
  EXPECT_NEAR(y_large, 8, kPointTolerance);
}

TEST(CirclineTest, TangentLineGivesTheTouchingPointEitherWay) {
  for (int min : {0, 1}) {
    // Given the level line y = 5 touching the circle of radius 5 about the origin
    double x = 1, y = 0;
    // When either meeting point is asked for
    circline(-1, 5, 1, 5, 0, 0, 5, min, &x, &y);
    // Then both are the touching point
    EXPECT_NEAR(x, 0, kPointTolerance) << "min " << min;
    EXPECT_NEAR(y, 5, kPointTolerance) << "min " << min;
  }
}

}  // namespace
}  // namespace marvane
