// Tests of the reduced trial solutions and their error functions on the demonstration gear.
#include "app/trial_linkage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/state.h"
#include "fixtures.h"
#include "platform/program_end.h"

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
  // Given the demonstration gear
  fixtures::use_demo_gear();
  // When it is solved at front dead centre
  const double height = short_calc(0, kDemoFe);
  // Then b, d lie on the line of stroke and e, g, h where the drawing has them
  EXPECT_NEAR(xb, 35.75, kSixDecimals);
  EXPECT_NEAR(yb, 0, kSixDecimals);
  EXPECT_NEAR(xd, 5.75, kSixDecimals);
  EXPECT_NEAR(yd, 0, kSixDecimals);
  EXPECT_NEAR(xe, -2.250130, kSixDecimals);
  EXPECT_NEAR(ye, -0.471300, kSixDecimals);
  EXPECT_NEAR(xg, 13.867749, kSixDecimals);
  EXPECT_NEAR(yg, -1.525239, kSixDecimals);
  EXPECT_NEAR(xh, 18.000000, kSixDecimals);
  EXPECT_NEAR(yh, 7.642511, kSixDecimals);
  EXPECT_EQ(height, yh);
}

TEST(ShortCalc, DieHeightsAtMidStroke) {
  // Given the demonstration gear and the crank angles at which the piston is at mid-stroke
  fixtures::use_demo_gear();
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
    const double height = short_calc(c.crank, kDemoFe);
    // Then the die block stands at the height given, and the crank pin on its side
    EXPECT_NEAR(height, c.height, kSixDecimals);
    EXPECT_EQ(yb > 0, c.pin_above);
    // and the straight slide of radius 10000 is not quite straight
    EXPECT_NEAR(xh, 18.0 - 0.0002, 0.00005);
  }
}

TEST(Sub1, ErrorOfTrialAnchorLinks) {
  struct Case {
    double fe, error;
  };
  const Case cases[] = {{kDemoFe, 0.0261}, {1.2 * kDemoFe, 0.3634}, {0.8 * kDemoFe, -0.5141}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fe);
    // Given the demonstration gear
    fixtures::use_demo_gear();
    // When a trial anchor link is judged
    const double error = sub1(c.fe);
    // Then the error is as given
    EXPECT_NEAR(error, c.error, kFourDecimals);
  }
  // and the anchor point is placed for the demonstration link where the record has it
  fixtures::use_demo_gear();
  x->as = x->fs = 0;
  sub1(kDemoFe);
  EXPECT_NEAR(x->as, 9.585, kThreeDecimals);
  EXPECT_NEAR(x->fs, 38.000, kThreeDecimals);
}

TEST(Sub2, TheSearchIntervalBracketsTheSlideRadius) {
  // Given the demonstration gear
  fixtures::use_demo_gear();
  // When trial radii at the ends of the interval are judged
  // Then the errors are of opposite sign
  EXPECT_NEAR(sub2(10), 0.0869, kFourDecimals);
  EXPECT_NEAR(sub2(40), -0.0825, kFourDecimals);
}

TEST(TrialLinkage, TheRecordsSlideHasNoInfluence) {
  // Given the demonstration gear, curved, and the same gear straight
  fixtures::use_demo_gear();
  const double curved[] = {short_calc(1.0, kDemoFe), sub1(kDemoFe), sub2(16)};
  fixtures::use_demo_gear();
  x->slide = 1;
  x->rs = 10000;
  // When the trial solutions run on the straight one
  const double straight[] = {short_calc(1.0, kDemoFe), sub1(kDemoFe), sub2(16)};
  // Then they give the same
  for (int i = 0; i < 3; i++) EXPECT_EQ(curved[i], straight[i]) << i;
}

TEST(TrialLinkage, ImpossibleLinkagesEndTheProgramOnTheGraphicsScreen) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> run;
    const char* message;
  };
  const Case cases[] = {
      {"anchor point far off", [] { x->fs = 200; }, [] { short_calc(0, kDemoFe); },
       "anchor link too short, any key to proceed"},
      {"trial link shorter than the crank", [] {}, [] { sub1(3.0); },
       "anchor link too short, any key to proceed"},
      {"rod shorter than the crank", [] { x->cb = 2; }, [] { short_calc(1.5, kDemoFe); },
       "connecting rod shorter than the crank, any key to proceed"},
      {"no mid-stroke", [] { x->cb = 2; }, [] { sub2(16); },
       "connecting rod shorter than the crank, any key to proceed"},
      {"valve rod too short", [] { x->pn = 0.1; }, [] { sub2(16); },
       "valve rod too short to reach the valve, any key to proceed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given the demonstration gear spoilt
    fixtures::use_demo_gear();
    c.spoil();
    // When the trial solution runs, then the program ends with the message on the graphics screen
    try {
      c.run();
      ADD_FAILURE() << "no ending";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.screen, ProgramEnd::Screen::Graphics);
      EXPECT_EQ(end.status, 1);
      EXPECT_STREQ(end.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace marvane
