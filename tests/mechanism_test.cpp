// Tests of the mechanism position solver and the mid-gear slide angle on the demonstration gear.
#include <gtest/gtest.h>

#include <cmath>

#include "gear/gear_error.h"
#include "gear/solver.h"

namespace marvane {
namespace {

constexpr double kThreeDecimals = 0.0005;  // the figures shown are rounded to three decimals
constexpr double kNotGiven = NAN;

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

// The demonstration gear solved at one slide angle and crank angle.
Position solve_demo(double w, int crank) {
  const locodata gear = demonstration_gear();
  return calculate(gear, fixed_points(gear), w, crank);
}

TEST(CalculateTest, PlacesTheJointsOfTheDemonstrationGear) {
  for (const PositionCase& k : kPositions) {
    SCOPED_TRACE(testing::Message() << "w " << k.w << ", crank " << k.crank);
    // Given the demonstration gear, when it is solved at the crank angle
    const Position position = solve_demo(k.w, k.crank);
    const Joints& j = position.joints;
    // Then the joints, the piston, the valve and the die block stand where they should
    expect_at("b", j.b.x, j.b.y, k.b);
    expect_at("c", j.c.x, j.c.y, k.c);
    expect_at("d", j.d.x, j.d.y, k.d);
    expect_at("e", j.e.x, j.e.y, k.e);
    expect_at("g1", j.g1.x, j.g1.y, k.g1);
    expect_at("g", j.g.x, j.g.y, k.g);
    expect_at("h", j.h.x, j.h.y, k.h);
    expect_at("n", j.n.x, j.n.y, k.n);
    EXPECT_NEAR(j.p.x, k.valve, kThreeDecimals);
    if (!std::isnan(k.die)) {
      EXPECT_NEAR(position.die, k.die, kThreeDecimals);
    }
  }
}

TEST(CalculateTest, PistonPositionIsTheSameForwardAndBackward) {
  // Given the demonstration gear turned to 90 forward and to -90 backward
  const double forward = solve_demo(20, 90).joints.c.x;
  const double backward = solve_demo(-20, -90).joints.c.x;
  // Then the piston stands at the same place
  EXPECT_DOUBLE_EQ(backward, forward);
  EXPECT_NEAR(forward, 0.226, kThreeDecimals);
}

struct ImpossibleCase {
  const char* what;
  void (*spoil)(locodata*);  // turns the demonstration gear into one that cannot be placed
  int crank;
  const char* message;
};

const ImpossibleCase kImpossible[] = {
    {"anchor point out of reach", [](locodata* r) { r->fs = 100; }, 0, "anchor link too short"},
    {"valve rod shorter than the rise of n above the valve line", [](locodata* r) { r->pn = 0.1; },
     0, "valve rod too short to reach the valve"},
    {"connecting rod shorter than the crank", [](locodata* r) { r->cb = 4; }, 90,
     "connecting rod shorter than the crank"},
};

TEST(CalculateTest, ImpossibleLinkageIsTheMechanismsOwnFailure) {
  for (const ImpossibleCase& k : kImpossible) {
    SCOPED_TRACE(k.what);
    // Given a gear that cannot be placed at the crank angle
    locodata gear = demonstration_gear();
    k.spoil(&gear);
    // When it is solved there, then the linkage is reported impossible with the message
    try {
      calculate(gear, fixed_points(gear), 0, k.crank);
      FAIL() << "no failure";
    } catch (const GearError& failure) {
      EXPECT_EQ(failure.kind, GearError::Kind::Linkage);
      EXPECT_STREQ(failure.what(), k.message);
    }
  }
}

TEST(CalculateTest, LeverThatCannotReachTheSlideFailsInTheCircleSolver) {
  // Given a lever g-h and a slide too small to meet
  locodata gear = demonstration_gear();
  gear.gh = 1;
  gear.rs = 5;
  // When the gear is solved, then the circle solver fails with its message
  try {
    calculate(gear, fixed_points(gear), 0, 0);
    FAIL() << "no failure";
  } catch (const GearError& failure) {
    EXPECT_EQ(failure.kind, GearError::Kind::Math);
    EXPECT_STREQ(failure.what(), "set points too far apart in SEEKER");
  }
}

TEST(MidGearTest, DemonstrationGearIsInMidGearJustForward) {
  // Given the demonstration gear, when the mid-gear slide angle is worked out, then it is a
  // little above the vertical
  EXPECT_NEAR(mid_gear(demonstration_gear()), 0.295, kThreeDecimals);
}

struct SpoiltGear {
  const char* what;
  void (*spoil)(locodata*);  // turns the demonstration gear into one that cannot be placed
  const char* message;
};

const SpoiltGear kMidGearImpossible[] = {
    {"lever shorter than the crank", [](locodata* r) { r->gh = 4; },
     "vibrating lever shorter than the crank"},
    {"valve rod shorter than the rise of m above the valve line", [](locodata* r) { r->pn = 0.05; },
     "valve rod too short to reach the valve at mid gear"},
    {"valve rod of no length", [](locodata* r) { r->pn = 0; },
     "valve rod too short to reach the valve at mid gear"},
    {"top joint folded back onto g, rod level",
     [](locodata* r) {
       r->mh = -r->gh;
       r->aq = r->at - std::sqrt(r->gh * r->gh - r->ab * r->ab);
     },
     "vibrating lever folded back on itself"},
};

TEST(MidGearTest, ImpossibleLinkageIsTheMechanismsOwnFailure) {
  for (const SpoiltGear& k : kMidGearImpossible) {
    SCOPED_TRACE(k.what);
    // Given a gear whose mid-gear position cannot be placed
    locodata gear = demonstration_gear();
    k.spoil(&gear);
    // When its mid-gear angle is worked out, then the linkage is reported impossible
    try {
      mid_gear(gear);
      FAIL() << "no failure";
    } catch (const GearError& failure) {
      EXPECT_EQ(failure.kind, GearError::Kind::Linkage);
      EXPECT_STREQ(failure.what(), k.message);
    }
  }
}

}  // namespace
}  // namespace marvane
