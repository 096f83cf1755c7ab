// Taking a gear to another size: which fields scale, the events of a gear scaled by a power of
// two, the ratio as a designer writes it, and the travel a cut-off needs.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "gear/notch.h"
#include "gear/scale.h"

namespace marvane {
namespace {

// The comparisons can be exact because 0.5 is a power of two: multiplying by it changes only a
// double's exponent, so the result has the same bits as dividing by 2. A ratio such as 0.3 would
// need a tolerance here.
TEST(ScaledGear, HalvesEveryLengthAndKeepsTitleSlideAndTheFieldsNamed) {
  const locodata demo = demonstration_gear();
  const locodata half = scaled_gear(demo, 0.5, {"lap", "pw"});
  EXPECT_STREQ(half.name, demo.name);
  EXPECT_EQ(half.slide, demo.slide);
  // Going through the whole table checks each listed dimension, so one that is left unscaled by
  // mistake is reported by its name.
  for (const Dimension& d : kDimensions) {
    const bool kept = d.name == "lap" || d.name == "pw";
    EXPECT_EQ(half.*d.field, kept ? demo.*d.field : demo.*d.field / 2) << d.name;
  }
}

TEST(ScaledGear, AStraightSlidesRadiusStandsForNoCurveAndStays) {
  const locodata straight = fixtures::straight_demo_gear();
  const locodata model = scaled_gear(straight, 0.125, {});
  EXPECT_EQ(model.rs, kStraightSlideRadius);
  EXPECT_EQ(model.ab, straight.ab / 8);
  // A curved slide's radius is a length like the others.
  EXPECT_EQ(scaled_gear(demonstration_gear(), 0.125, {}).rs, demonstration_gear().rs / 8);
}

// Slide angles are not lengths, so both gears are set to the same w. Events given as a share of
// the stroke must then agree, while leads, port openings, valve travel and die distance come out
// at half.
TEST(ScaledGear, HalfSizeGivesTheSamePerCentEventsAndHalfTheLengths) {
  const locodata demo = demonstration_gear();
  const locodata half = scaled_gear(demo, 0.5, {});
  const PortFace face = port_face(demo, 0, Admission::Outside);
  // The face is built from the scaled gear; using the full-size face with the half-size gear would
  // mix two scales and shift every event.
  const PortFace half_face = port_face(half, 0, Admission::Outside);
  for (double w : {-25.0, -10.0, 10.0, 17.5, 25.0}) {
    SCOPED_TRACE(w);
    const NotchRow was = notch_row(demo, face, w), now = notch_row(half, half_face, w);
    // This has to be an assertion that stops the test, since the event values below are
    // dereferenced without a further check.
    ASSERT_FALSE(was.failure || now.failure);
    constexpr double kSame = 1e-9;  // points of the stroke, or of a length
    EXPECT_NEAR(*now.events.row.front_cut, *was.events.row.front_cut, kSame);
    EXPECT_NEAR(*now.events.row.back_cut, *was.events.row.back_cut, kSame);
    EXPECT_NEAR(*now.events.front.release, *was.events.front.release, kSame);
    EXPECT_NEAR(*now.events.back.compression, *was.events.back.compression, kSame);
    EXPECT_NEAR(*now.events.front.admission, *was.events.front.admission, kSame);
    EXPECT_NEAR(now.events.row.front_lead, was.events.row.front_lead / 2, kSame);
    EXPECT_NEAR(now.events.row.back_port, was.events.row.back_port / 2, kSame);
    EXPECT_NEAR(now.events.valve_travel, was.events.valve_travel / 2, kSame);
    EXPECT_NEAR(now.maxdie, was.maxdie / 2, kSame);
  }
}

// With a colon the ratio is left over right, so 1:8 gives 0.125 and 11.3:1 gives 11.3; a single
// number is the ratio itself.
TEST(ReadRatio, TheFormsADesignerWrites) {
  const struct {
    const char* text;
    double ratio;
  } cases[] = {{"1:11.3", 1 / 11.3}, {"11.3:1", 11.3}, {"0.0885", 0.0885}, {"1:8", 0.125}, {"2", 2},
               {"+1:+2", 0.5},       {"3:3", 1}};
  for (const auto& c : cases) {
    const RatioReading reading = read_ratio(c.text);
    ASSERT_TRUE(reading.ratio) << c.text << ": " << reading.why;
    EXPECT_DOUBLE_EQ(*reading.ratio, c.ratio) << c.text;
  }
}

// The text is split at its first colon, which is why 1:2:3 complains of '2:3'. In the last case
// both sides are valid doubles, but their quotient, 1e-600, is too small for one and would become
// 0.
TEST(ReadRatio, RefusesWhatIsNoRatioSayingWhy) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"0", "'0': the ratio must be above 0"},
      {"-0.5", "'-0.5': the ratio must be above 0"},
      {"1:", "'1:': '' is not a number"},
      {":8", "':8': '' is not a number"},
      {"a:b", "'a:b': 'a' is not a number"},
      {"1:b", "'1:b': 'b' is not a number"},
      {"1:0", "'1:0': both sides must be above 0"},
      {"-1:8", "'-1:8': both sides must be above 0"},
      {"1:2:3", "'1:2:3': '2:3' is not a number"},
      {"inf", "'inf' is not a number"},
      {"nan", "'nan' is not a number"},
      {"", "'' is not a number"},
      {"1e-300:1e300", "beyond what a number holds"},
  };
  for (const auto& c : cases) {
    const RatioReading reading = read_ratio(c.text);
    EXPECT_FALSE(reading.ratio) << c.text;
    EXPECT_NE(reading.why.find(c.why), std::string::npos) << c.text << ": " << reading.why;
  }
}

// The expected values follow travel = 2 * lap / sqrt(1 - cut-off / 100). For a lap of 0.43 and 75
// per cent that is 0.86 / 0.5 = 1.72.
TEST(TravelForCutOff, TheHarmonicValvesRule) {
  // Half a stroke's cut-off needs a half travel of lap / sqrt(0.5); three quarters twice the lap.
  EXPECT_DOUBLE_EQ(*travel_for_cut_off(1, 50), 2 * std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(*travel_for_cut_off(0.43, 75), 4 * 0.43);
  // Scaled with the lap.
  EXPECT_DOUBLE_EQ(*travel_for_cut_off(0.215, 75), *travel_for_cut_off(0.43, 75) / 2);
  // Both ends of the range are refused as well: at 100 the divisor would be zero. NaN compares
  // false with everything, so a test for values that are too low or too high would not catch it.
  for (double outside : {0.0, 100.0, -5.0, 120.0, std::nan("")})
    EXPECT_FALSE(travel_for_cut_off(0.43, outside)) << outside;
}

}  // namespace
}  // namespace marvane
