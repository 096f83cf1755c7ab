// The one check of a gear: values no entry field could hold, zeros the gear divides by or leaves
// to the design aids, a linkage that cannot be placed; and what each way in makes of it.
#include "gear/gear_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fixtures.h"
#include "gear/locodata.h"
#include "gear/solver.h"

namespace marvane {
namespace {

locodata with(const char* field, double value) {
  locodata gear = demonstration_gear();
  for (const Dimension& d : kDimensions)
    if (d.name == field) gear.*d.field = value;
  return gear;
}

TEST(CheckGear, TheDemonstrationGearIsSoundWithItsMidGear) {
  const GearCheck check = check_gear(demonstration_gear());
  EXPECT_TRUE(check.sound());
  EXPECT_EQ(check.refusal(), nullptr);
  ASSERT_TRUE(check.w_mid.has_value());
  EXPECT_EQ(*check.w_mid, mid_gear(demonstration_gear()));
}

TEST(CheckGear, NamesWhatNoFieldCouldHoldAndZerosTheGearDividesBy) {
  struct Case {
    const char* field;
    double value;
    const char* fault;  // the editor's reason; "" for none
  };
  const Case cases[] = {
      {"pn", 1e155, "pn 1e+155 is out of range"},
      {"lap", 1e308, "lap 1e+308 is out of range"},
      {"ab", -1e308, "ab -1e+308 is out of range"},
      {"jt", 1e-300, "jt 1e-300 is out of range"},
      {"jt", 1e-12, "jt 1e-12 is out of range"},  // not "valve rod too short"
      {"jt", 9999999999.0, ""},                   // ten digits: the most a field takes
      {"jt", 10000000000.0, "jt 1e+10 is out of range"},
      {"as", -999999999.0, ""},
      {"as", -1000000000.0, "as -1e+09 is out of range"},
      {"mn", 0.00000001, ""},
      {"mn", 0.000000005, "mn 5e-09 is out of range"},
      {"mn", -0.0000001, ""},
      {"mn", -0.00000005, "mn -5e-08 is out of range"},
      {"mn", 0, ""},   // no offset of the top joint
      {"lap", 0, ""},  // left for the design aids: unfinished, not refused
      {"cb", 0, "cb must not be 0"},
      {"dg1", 0, "dg1 must not be 0"},
      {"ab", 0, "ab must not be 0"},
      {"pw", 0, "pw must not be 0"},
      {"pn", 0, "pn must not be 0"},
      {"de", 0, "de must not be 0"},
      {"gh", 0, "gh must not be 0"},
      {"gh", std::numeric_limits<double>::quiet_NaN(), "gh is out of range"},
      {"fe", -std::numeric_limits<double>::infinity(), "fe is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    const GearCheck check = check_gear(with(c.field, c.value));
    const GearReason* fault = check.value_fault();
    EXPECT_EQ(fault ? fault->text : "", c.fault);
  }
}

TEST(CheckGear, AValueFaultIsClassedAndStopsThePlacing) {
  // Given a gear with a value out of range and a 0 it divides by
  locodata gear = with("pn", 1e155);
  gear.cb = 0;
  // When it is checked
  const GearCheck check = check_gear(gear);
  // Then both are listed in the record's order, and the gear is not placed
  ASSERT_EQ(check.reasons.size(), 2u);
  EXPECT_EQ(check.reasons[0].fault, GearFault::Zero);
  EXPECT_EQ(check.reasons[0].field, "cb");
  EXPECT_EQ(check.reasons[1].fault, GearFault::OutOfRange);
  EXPECT_EQ(check.reasons[1].field, "pn");
  EXPECT_EQ(check.value_fault(), &check.reasons[0]);
  EXPECT_FALSE(check.w_mid.has_value());
}

TEST(CheckGear, AZeroLeftForTheDesignAidsIsUnfinishedButPlaced) {
  const GearCheck check = check_gear(with("lap", 0));
  ASSERT_EQ(check.reasons.size(), 1u);
  EXPECT_EQ(check.reasons[0].fault, GearFault::LeftAtZero);
  EXPECT_EQ(check.reasons[0].text, "lap is 0");
  EXPECT_FALSE(check.sound());
  EXPECT_EQ(check.value_fault(), nullptr);
  EXPECT_EQ(check.refusal(), nullptr);
  EXPECT_TRUE(check.w_mid.has_value());
}

TEST(CheckGear, AGearThatCannotBePlacedIsRefusedForItsPlacingNotItsValues) {
  // Given a gear whose anchor point is out of reach of the anchor link
  const GearCheck check = check_gear(with("fe", 1));
  ASSERT_EQ(check.reasons.size(), 1u);
  EXPECT_EQ(check.reasons[0].fault, GearFault::Unplaceable);
  EXPECT_EQ(check.reasons[0].text, "anchor link too short");
  EXPECT_TRUE(check.reasons[0].field.empty());
  EXPECT_EQ(check.value_fault(), nullptr);
  EXPECT_EQ(check.refusal(), &check.reasons[0]);
  // And with the placing left to the caller, only its values are judged
  const GearCheck values_only = check_gear(with("fe", 1), Placing::Left);
  EXPECT_TRUE(values_only.sound());
  EXPECT_FALSE(values_only.w_mid.has_value());
  EXPECT_EQ(check_gear(with("pn", 1e155), Placing::Left).reasons.size(), 1u);
}

}  // namespace
}  // namespace marvane
