// Tests of the reduced trial solutions and their error functions on the demonstration gear.
#include "gear/trial_linkage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fixtures.h"
#include "gear/design.h"
#include "gear/gear_error.h"

namespace marvane {
namespace {

constexpr double kSixDecimals = 0.0000005;
constexpr double kFourDecimals = 0.00005;
constexpr double kThreeDecimals = 0.0005;
constexpr double kDemoFe = 10.056;

double demo_half_angle() {
  return std::acos(4.25 / 2.0 / 40.0);
}

TEST(ShortCalc, FrontDeadCentrePlacesTheJointsOfTheDemonstrationGear) {
  // Given the demonstration gear, when it is solved at front dead centre
  const Joints k = short_calc(demonstration_gear(), 0, kDemoFe);
  // Then b, d lie on the line of stroke and e, g, h where the drawing has them
  EXPECT_NEAR(k.b.x, 35.75, kSixDecimals);
  EXPECT_NEAR(k.b.y, 0, kSixDecimals);
  EXPECT_NEAR(k.d.x, 5.75, kSixDecimals);
  EXPECT_NEAR(k.d.y, 0, kSixDecimals);
  EXPECT_NEAR(k.e.x, -2.250130, kSixDecimals);
  EXPECT_NEAR(k.e.y, -0.471300, kSixDecimals);
  EXPECT_NEAR(k.g.x, 13.867749, kSixDecimals);
  EXPECT_NEAR(k.g.y, -1.525239, kSixDecimals);
  EXPECT_NEAR(k.h.x, 18.000000, kSixDecimals);
  EXPECT_NEAR(k.h.y, 7.642511, kSixDecimals);
}

TEST(ShortCalc, DieHeightsAtMidStroke) {
  // Given the demonstration gear and the crank angles at which the piston is at mid-stroke
  const locodata gear = demonstration_gear();
  const double half_angle = demo_half_angle();
  EXPECT_NEAR(half_angle, 1.517646, kSixDecimals);
  struct Case {
    double crank, height;
    bool pin_above;  // the crank pin above the line of stroke
  };
  const Case cases[] = {{-half_angle, 9.712202, true}, {half_angle, 5.483874, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crank);
    // When the gear is solved there
    const Joints k = short_calc(gear, c.crank, kDemoFe);
    // Then the die block stands at the height given, and the crank pin on its side
    EXPECT_NEAR(k.h.y, c.height, kSixDecimals);
    EXPECT_EQ(k.b.y > 0, c.pin_above);
    // and the straight slide of radius 10000 is not quite straight
    EXPECT_NEAR(k.h.x, 18.0 - 0.0002, 0.00005);
  }
}

TEST(Sub1, ErrorOfTrialAnchorLinks) {
  struct Case {
    double fe, error;
  };
  const Case cases[] = {{kDemoFe, 0.0261}, {1.2 * kDemoFe, 0.3634}, {0.8 * kDemoFe, -0.5141}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fe);
    // Given the demonstration gear, when a trial anchor link is judged, then the error is as
    // given
    EXPECT_NEAR(sub1(demonstration_gear(), c.fe), c.error, kFourDecimals);
  }
  // and the anchor point the trial places for the demonstration link is where the record has it,
  // whatever the record held before
  locodata gear = demonstration_gear();
  gear.as = gear.fs = 0;
  EXPECT_EQ(sub1(gear, kDemoFe), sub1(demonstration_gear(), kDemoFe));
  const design::AnchorPlace place = design::anchor_point(gear, kDemoFe);
  EXPECT_NEAR(*place.as, 9.585, kThreeDecimals);
  EXPECT_NEAR(place.fs, 38.000, kThreeDecimals);
}

TEST(Sub2, TheSearchIntervalBracketsTheSlideRadius) {
  // Given the demonstration gear, when trial radii at the ends of the interval are judged, then
  // the errors are of opposite sign
  EXPECT_NEAR(sub2(demonstration_gear(), 10), 0.0869, kFourDecimals);
  EXPECT_NEAR(sub2(demonstration_gear(), 40), -0.0825, kFourDecimals);
}

TEST(TrialLinkage, TheRecordsSlideHasNoInfluence) {
  // Given the demonstration gear, curved, and the same gear straight
  const locodata gear = demonstration_gear();
  const double curved[] = {short_calc(gear, 1.0, kDemoFe).h.y, sub1(gear, kDemoFe), sub2(gear, 16)};
  const locodata straight_gear = fixtures::straight_demo_gear();
  // When the trial solutions run on the straight one
  const double straight[] = {short_calc(straight_gear, 1.0, kDemoFe).h.y,
                             sub1(straight_gear, kDemoFe), sub2(straight_gear, 16)};
  // Then they give the same
  for (int i = 0; i < 3; i++) EXPECT_EQ(curved[i], straight[i]) << i;
}

TEST(TrialLinkage, ImpossibleLinkagesAreTheMechanismsOwnFailures) {
  struct Case {
    const char* what;
    std::function<void(locodata*)> spoil;
    std::function<void(const locodata&)> run;
    const char* message;
  };
  const Case cases[] = {
      {"anchor point far off", [](locodata* r) { r->fs = 200; },
       [](const locodata& r) { short_calc(r, 0, kDemoFe); }, "anchor link too short"},
      {"trial link shorter than the crank", [](locodata*) {},
       [](const locodata& r) { sub1(r, 3.0); }, "anchor link too short"},
      {"rod shorter than the crank", [](locodata* r) { r->cb = 2; },
       [](const locodata& r) { short_calc(r, 1.5, kDemoFe); },
       "connecting rod shorter than the crank"},
      {"no mid-stroke", [](locodata* r) { r->cb = 2; }, [](const locodata& r) { sub2(r, 16); },
       "connecting rod shorter than the crank"},
      {"valve rod too short", [](locodata* r) { r->pn = 0.1; },
       [](const locodata& r) { sub2(r, 16); }, "valve rod too short to reach the valve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given the demonstration gear spoilt
    locodata gear = demonstration_gear();
    c.spoil(&gear);
    // When the trial solution runs, then the linkage is reported impossible with the message
    try {
      c.run(gear);
      ADD_FAILURE() << "no failure";
    } catch (const GearError& failure) {
      EXPECT_EQ(failure.kind, GearError::Kind::Linkage);
      EXPECT_STREQ(failure.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace marvane
