// Tests of the mechanism position solver and the mid-gear slide angle on the demonstration gear.
#include "app/mechanism.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/state.h"
#include "fixtures.h"
#include "numerics/failure.h"
#include "platform/program_end.h"

namespace marvane {
namespace {

constexpr double kThreeDecimals = 0.0005;  // the figures shown are rounded to three decimals
constexpr double kNotGiven = NAN;

struct Point {
  double x, y;
};

// A joint position checked only when its x is given.
void expect_at(const char* joint, double x, double y, Point expected) {
  if (std::isnan(expected.x)) return;
  EXPECT_NEAR(x, expected.x, kThreeDecimals) << joint;
  EXPECT_NEAR(y, expected.y, kThreeDecimals) << joint;
}

struct PositionCase {
  double w;
  int crank;
  Point b, c, d, e, g1, g, h, n;
  double valve;
  double die;
};

constexpr Point kSkip = {kNotGiven, kNotGiven};

const PositionCase kPositions[] = {
    {0,
     0,
     {35.750, 0},
     {-4.250, 0},
     {5.750, 0},
     {-2.250, -0.471},
     {13.750, 0.471},
     {13.868, -1.525},
     {18.000, 7.643},
     {18.467, 8.678},
     -1.532,
     0.058},
    {0,
     180,
     kSkip,
     {4.250, 0},
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     {18.000, 7.533},
     kSkip,
     -2.493,
     kNotGiven},
    {20, 90, kSkip, {0.226, 0}, kSkip, kSkip, kSkip, kSkip, {18.644, 5.453}, kSkip, -1.152, 2.228},
    {-20, 90, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, -2.877, kNotGiven},
};

TEST(CalculateTest, PlacesTheJointsOfTheDemonstrationGear) {
  for (const PositionCase& k : kPositions) {
    SCOPED_TRACE(testing::Message() << "w " << k.w << ", crank " << k.crank);
    // Given the demonstration gear with its fixed points taken at crank 0
    fixtures::use_demo_gear();
    double maxdie = 0;
    calculate(k.w, 0, &maxdie);
    if (k.crank != 0) maxdie = 0;
    // When the gear is solved at the crank angle
    const double valve = calculate(k.w, k.crank, &maxdie);
    // Then the joints, the piston, the valve and the die block stand where they should
    expect_at("b", xb, yb, k.b);
    expect_at("c", posn_c[k.crank], 0, k.c);
    expect_at("d", xd, yd, k.d);
    expect_at("e", xe, ye, k.e);
    expect_at("g1", xg1, yg1, k.g1);
    expect_at("g", xg, yg, k.g);
    expect_at("h", xh, yh, k.h);
    expect_at("n", xn, yn, k.n);
    EXPECT_NEAR(valve, k.valve, kThreeDecimals);
    if (!std::isnan(k.die)) {
      EXPECT_NEAR(maxdie, k.die, kThreeDecimals);
    }
  }
}

TEST(CalculateTest, PistonPositionIsTheSameForwardAndBackward) {
  // Given a forward and a backward sweep of the demonstration gear to 90 degrees
  fixtures::use_demo_gear();
  double maxdie = 0;
  calculate(20, 0, &maxdie);
  calculate(20, 90, &maxdie);
  const double forward = posn_c[90];
  posn_c[90] = 0;
  calculate(-20, 0, &maxdie);
  // When the crank turns to -90
  calculate(-20, -90, &maxdie);
  // Then the piston stands at the same place, recorded under 90
  EXPECT_DOUBLE_EQ(posn_c[90], forward);
  EXPECT_NEAR(forward, 0.226, kThreeDecimals);
}

TEST(CalculateTest, DieDisplacementOnlyRaisesTheMaximum) {
  // Given a running maximum larger than any die displacement of the gear
  fixtures::use_demo_gear();
  double maxdie = 100;
  // When the gear is solved, then the maximum stays as it was
  calculate(20, 0, &maxdie);
  calculate(20, 90, &maxdie);
  EXPECT_EQ(maxdie, 100);
}

TEST(CalculateTest, FixedPointsAreTakenFromTheRecordAtCrankZeroOnly) {
  // Given a sweep begun on the demonstration gear
  fixtures::use_demo_gear();
  double maxdie = 0;
  calculate(0, 0, &maxdie);
  // When the anchor point is moved out of reach in the record
  x->fs = 100;
  // Then the sweep goes on with the old anchor point, and the next sweep takes the new one
  EXPECT_NO_THROW(calculate(0, 1, &maxdie));
  EXPECT_THROW(calculate(0, 0, &maxdie), ProgramEnd);
}

struct ImpossibleCase {
  const char* what;
  void (*spoil)();  // turns the demonstration gear into one that cannot be placed
  int crank;        // the first crank angle solved after crank 0 of the demonstration gear
  const char* message;
};

const ImpossibleCase kImpossible[] = {
    {"anchor point out of reach", [] { x->fs = 100; }, 0,
     "anchor link too short, any key to proceed"},
    {"valve rod shorter than the rise of n above the valve line", [] { x->pn = 0.1; }, 0,
     "valve rod too short to reach the valve, any key to proceed"},
    {"connecting rod shorter than the crank", [] { x->cb = 4; }, 90,
     "connecting rod shorter than the crank, any key to proceed"},
};

TEST(CalculateTest, ImpossibleLinkageEndsOnTheGraphicsScreen) {
  for (const ImpossibleCase& k : kImpossible) {
    SCOPED_TRACE(k.what);
    // Given a gear that cannot be placed at the crank angle
    fixtures::use_demo_gear();
    double maxdie = 0;
    if (k.crank != 0) calculate(0, 0, &maxdie);
    k.spoil();
    // When it is solved there, then the program must end with the message on the graphics screen
    try {
      calculate(0, k.crank, &maxdie);
      FAIL() << "no ending";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.screen, ProgramEnd::Screen::Graphics);
      EXPECT_EQ(end.status, 1);
      EXPECT_STREQ(end.what(), k.message);
    }
  }
}

TEST(CalculateTest, LeverThatCannotReachTheSlideFailsInTheCircleSolver) {
  // Given a lever g-h and a slide too small to meet
  fixtures::use_demo_gear();
  x->gh = 1;
  x->rs = 5;
  double maxdie = 0;
  // When the gear is solved, then the circle solver fails with its message
  try {
    calculate(0, 0, &maxdie);
    FAIL() << "no failure";
  } catch (const MathFailure& failure) {
    EXPECT_STREQ(failure.what(), "set points too far apart in SEEKER\n");
  }
}

TEST(MidGearTest, DemonstrationGearIsInMidGearJustForward) {
  // Given the demonstration gear
  fixtures::use_demo_gear();
  // When the mid-gear slide angle is worked out
  mid_gear();
  // Then it is a little above the vertical
  EXPECT_NEAR(w_mid, 0.295, kThreeDecimals);
}

struct SpoiltGear {
  const char* what;
  void (*spoil)();  // turns the demonstration gear into one that cannot be placed
  const char* message;
};

const SpoiltGear kMidGearImpossible[] = {
    {"lever shorter than the crank", [] { x->gh = 4; },
     "vibrating lever shorter than the crank, any key to proceed"},
    {"valve rod shorter than the rise of m above the valve line", [] { x->pn = 0.05; },
     "valve rod too short to reach the valve at mid gear, any key to proceed"},
    {"valve rod of no length", [] { x->pn = 0; },
     "valve rod too short to reach the valve at mid gear, any key to proceed"},
    {"top joint folded back onto g, rod level",
     [] {
       x->mh = -x->gh;
       x->aq = x->at - std::sqrt(x->gh * x->gh - x->ab * x->ab);
     },
     "vibrating lever folded back on itself, any key to proceed"},
};

TEST(MidGearTest, ImpossibleLinkageEndsOnTheGraphicsScreen) {
  for (const SpoiltGear& k : kMidGearImpossible) {
    SCOPED_TRACE(k.what);
    // Given a gear whose mid-gear position cannot be placed
    fixtures::use_demo_gear();
    k.spoil();
    // When its mid-gear angle is worked out, then the program must end with the message
    try {
      mid_gear();
      FAIL() << "no ending";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.screen, ProgramEnd::Screen::Graphics);
      EXPECT_EQ(end.status, 1);
      EXPECT_STREQ(end.what(), k.message);
    }
    EXPECT_EQ(w_mid, 0) << "left as it was";
  }
}

}  // namespace
}  // namespace marvane
