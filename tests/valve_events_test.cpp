// The valve events read off one revolution, and the columns of the table they are written in.
#include "gear/valve_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "display/summary.h"
#include "screens/program_state.h"

namespace marvane {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kStroke = 4.0;  // os, half the stroke
constexpr double kOpeningTolerance = 1e-4;
constexpr double kCutTolerance = 0.01;  // percent of the stroke

double sin_deg(double degrees) {
  return std::sin(degrees * kPi / 180);
}
double cos_deg(double degrees) {
  return std::cos(degrees * kPi / 180);
}

// A revolution of an ideal gear: the piston follows the crank and the valve runs ahead of it by
// the angle of advance; arrays of exactly 361 entries, so that reading beyond them is caught.
struct Revolution {
  std::vector<double> pistrav, valtrav;
};
Revolution ideal_revolution(double amplitude, double advance_deg) {
  Revolution r{std::vector<double>(kRevolution), std::vector<double>(kRevolution)};
  for (int k = 0; k < kRevolution; k++) {
    r.pistrav[k] = -kStroke * cos_deg(k);
    r.valtrav[k] = amplitude * sin_deg(k + advance_deg);
  }
  return r;
}

TEST(ValveEvents, IdealGearGivesLeadOpeningAndCutOffAtBothEnds) {
  const struct {
    const char* what;
    double advance, lap;
    double lead, port;
  } cases[] = {
      {"lead just above the lap", 30.25, 0.5, sin_deg(30.25) - 0.5, 0.5},
      {"negative lead is not clamped", 20, 0.5, sin_deg(20) - 0.5, 0.5},
      {"travel shrinking from dead centre: opening is the lead", 100, 0.5, sin_deg(100) - 0.5,
       sin_deg(100) - 0.5},
      {"no lap: the port closes as the valve passes its middle", 30.25, 0, sin_deg(30.25), 1},
      {"lap passed within one degree of crank", 30.5, 0.002, sin_deg(30.5) - 0.002, 0.998},
  };
  for (const auto& c : cases) {
    // Given an ideal valve of travel 1 with the angle of advance and lap of the case
    const Revolution r = ideal_revolution(1, c.advance);
    // When the events are read off
    const ValveEvents e = valve_events(r.pistrav.data(), r.valtrav.data(), kStroke, c.lap);
    // Then they agree with the closed form; the port closes where sin(crank + advance) falls
    // to the lap on its way down, at the same part of the stroke front and back
    const double closing_crank = 180 - std::asin(c.lap) * 180 / kPi - c.advance;
    const double cut = (1 - cos_deg(closing_crank)) / 2 * 100;
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(e.front_lead, c.lead, kOpeningTolerance);
    EXPECT_NEAR(e.back_lead, c.lead, kOpeningTolerance);
    EXPECT_NEAR(e.front_port, c.port, kOpeningTolerance);
    EXPECT_NEAR(e.back_port, c.port, kOpeningTolerance);
    ASSERT_TRUE(e.front_cut && e.back_cut);
    EXPECT_NEAR(*e.front_cut, cut, kCutTolerance);
    EXPECT_NEAR(*e.back_cut, cut, kCutTolerance);
  }
}

TEST(ValveEvents, PortThatStaysOpenToTheEndOfTheRevolutionHasNoCutOff) {
  const struct {
    const char* what;
    double (*travel)(int k);
  } cases[] = {
      // Never back within the lap 0.3 of the middle, never across it
      {"travel swinging above the lap", [](int k) { return 1 + 0.5 * sin_deg(k); }},
      // Growing all the way: the search for the widest opening runs to the last entry too
      {"travel growing all the revolution", [](int k) { return 0.5 + k / 1000.0; }},
  };
  for (const auto& c : cases) {
    // Given 361 entries and no more
    std::vector<double> pistrav(kRevolution), valtrav(kRevolution);
    for (int k = 0; k < kRevolution; k++) {
      pistrav[k] = -kStroke * cos_deg(k);
      valtrav[k] = c.travel(k);
    }
    // When the events are read off (reading beyond entry 360 is caught by the sanitizer)
    const ValveEvents e = valve_events(pistrav.data(), valtrav.data(), kStroke, 0.3);
    // Then neither port has a cut-off, while the leads are still read at the dead centres
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(e.front_cut.has_value());
    EXPECT_FALSE(e.back_cut.has_value());
    EXPECT_DOUBLE_EQ(e.front_lead, valtrav[0] - 0.3);
    EXPECT_DOUBLE_EQ(e.back_lead, valtrav[180] - 0.3);
  }
}

TEST(ValveEvents, FieldsFollowTheTableFormatCharacterForCharacter) {
  // Given events with both cut-offs
  ValveEvents e;
  e.front_lead = 0.0234;
  e.front_port = 0.6531;
  e.front_cut = 76.94;
  e.back_lead = -0.0321;
  e.back_port = 0.5049;
  e.back_cut = 82.25;
  // When the columns are formatted
  const std::string fields = valve_event_fields(e, 2.3019);
  // Then they are the seven values, each right-aligned in 9 characters, leads, openings and die
  // displacement to three decimals and cut-offs to one, rounded as the C library rounds (82.25
  // is exact in binary, and its tie goes to the even 82.2)
  EXPECT_EQ(fields, "    0.023    0.653     76.9   -0.032    0.505     82.2    2.302");
}

TEST(ValveEvents, PortThatNeverClosesReadsNeverInItsCutColumn) {
  // Given events whose front port never closes
  ValveEvents e;
  e.front_lead = 0.7;
  e.front_port = 1.2;
  e.back_lead = 0.05;
  e.back_port = 0.5;
  e.back_cut = 75.04;
  // When the columns are formatted
  const std::string fields = valve_event_fields(e, 2.1);
  // Then the front cut column says so in its 9 characters, and the rest keep their places
  EXPECT_EQ(fields, "    0.700    1.200    never    0.050    0.500     75.0    2.100");
}

TEST(ValveEvents, HugeValuesWidenTheirColumnInsteadOfOverrunning) {
  // Given a lead and a cut-off far beyond any column's width
  ValveEvents e;
  e.front_lead = 1e300;
  e.front_port = 0.5;
  e.front_cut = -1e300;
  e.back_lead = 0.05;
  e.back_port = 0.5;
  e.back_cut = 75.04;
  // When the columns are formatted
  std::istringstream fields(valve_event_fields(e, 2.1));
  // Then every figure is there, apart from the next, reads back as itself, and the columns after
  // the wide ones keep their figures
  std::vector<std::string> words;
  for (std::string word; fields >> word;) words.push_back(word);
  ASSERT_EQ(words.size(), 7u) << fields.str();
  EXPECT_EQ(std::stod(words[0]), 1e300);
  EXPECT_EQ(words[1], "0.500");
  EXPECT_EQ(std::stod(words[2]), -1e300);
  EXPECT_EQ(words[3], "0.050");
  EXPECT_EQ(words[5], "75.0");
  EXPECT_EQ(words[6], "2.100");
}

}  // namespace
}  // namespace marvane

namespace marvane {
namespace {

TEST(ValveEvents, DegenerateSweepsGiveFiguresNotNumbersMadeOfNothing) {
  struct Case {
    const char* name;
    double os;
    double travel;  // a valve that stands still at this travel
  } cases[] = {
      {"valve standing within the lap", kStroke, 0.2},
      {"no stroke at all", 0, 0.8},
  };
  for (const Case& c : cases) {
    Revolution r = ideal_revolution(0, 0);
    for (double& v : r.valtrav) v = c.travel;
    if (c.os == 0)
      for (double& p : r.pistrav) p = 0;
    const ValveEvents e = valve_events(r.pistrav.data(), r.valtrav.data(), c.os, 0.5);
    for (double value : {e.front_lead, e.front_port, e.back_lead, e.back_port})
      EXPECT_TRUE(std::isfinite(value)) << c.name;
    for (const auto& cut : {e.front_cut, e.back_cut}) {
      if (cut) {
        EXPECT_TRUE(std::isfinite(*cut)) << c.name;
      }
    }
    EXPECT_EQ(valve_event_fields(e, 0).find("nan"), std::string::npos) << c.name;
    EXPECT_EQ(valve_event_fields(e, 0).find("inf"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace marvane
