// Lengths typed as a draughtsman writes them, in either unit, and written back as decimals or to
// the nearest sixty-fourth.
#include <gtest/gtest.h>

#include <string>

#include "units/length.h"

namespace marvane::units {
namespace {

// Checks that lengths survive the trip between text and number. Typed text goes through
// read_length with the unit of the record, which gives either a value in that unit or a reason for
// refusing. Stored values go the other way, through write_fraction or write_length, with convert
// tested on its own between the two units. The cases are tables of inputs and expected results,
// and the tests share no state, so they run in any order.
struct Typed {
  const char* text;
  LengthUnit record;
  double value;  // in the record's unit
};

TEST(ReadLength, TakesDecimalsFractionsAndEitherUnit) {
  // The record's unit decides only when the text names none: 508 stays 508 in a millimetre record,
  // while 508mm in an inch record is 508 / 25.4 = 20. A minus sign covers the fraction too, so -1
  // 1/2 is -1.5 and not -0.5.
  const Typed cases[] = {
      {"0.5", LengthUnit::Inch, 0.5},          {"3/32", LengthUnit::Inch, 0.09375},
      {"1 1/16", LengthUnit::Inch, 1.0625},    {"4 1/4", LengthUnit::Inch, 4.25},
      {"4-1/4", LengthUnit::Inch, 4.25},       {"  4 1/4in ", LengthUnit::Inch, 4.25},
      {"-3/64", LengthUnit::Inch, -0.046875},  {"-1 1/2", LengthUnit::Inch, -1.5},
      {"508mm", LengthUnit::Inch, 20},         {"12.7 mm", LengthUnit::Inch, 0.5},
      {"1/2in", LengthUnit::Millimetre, 12.7}, {"2in", LengthUnit::Millimetre, 50.8},
      {"508", LengthUnit::Millimetre, 508},    {"1e-3", LengthUnit::Inch, 0.001},
      {"10000", LengthUnit::Inch, 10000},      {"4 1/4IN", LengthUnit::Inch, 4.25},
  };
  for (const Typed& typed : cases) {
    const LengthReading reading = read_length(typed.text, typed.record);
    // Stops the test here on a refusal, since the next line dereferences the optional.
    ASSERT_TRUE(reading.value) << typed.text << ": " << reading.why;
    EXPECT_NEAR(*reading.value, typed.value, 1e-12) << typed.text;
  }
}

TEST(ReadLength, RefusesWhatIsNotALengthNamingIt) {
  const char* const refused[] = {"",      "x",     "1/0",   "3/",     "/32",       "4.5 1/4",
                                 "4 5/4", "3 /32", "--3",   "5ft",    "1 1/2 3/4", "nan",
                                 "inf",   "mm",    "1/2/3", "4 1/4m", "- 3",       "1..2"};
  for (const char* text : refused) {
    const LengthReading reading = read_length(text, LengthUnit::Inch);
    EXPECT_FALSE(reading.value) << '"' << text << "\" read as " << reading.value.value_or(0);
    EXPECT_NE(reading.why.find(std::string("'") + text + "'"), std::string::npos) << reading.why;
    // No refused text contains 3/32, so finding it proves the message offers an example of its
    // own.
    EXPECT_NE(reading.why.find("3/32"), std::string::npos) << reading.why;
  }
}

TEST(ReadLength, SaysAnotherUnitOnlyOfAFigureWithOne) {
  EXPECT_NE(read_length("5ft", LengthUnit::Inch).why.find("in in or mm"), std::string::npos);
  EXPECT_NE(read_length("4 1/4cm", LengthUnit::Inch).why.find("in in or mm"), std::string::npos);
  // Letters alone are not enough for the unit message: here they come first or break the fraction,
  // so no complete figure precedes them.
  for (const char* text : {"abc", "4 1/x", "x5"}) {
    const LengthReading reading = read_length(text, LengthUnit::Inch);
    EXPECT_EQ(reading.why.find("in in or mm"), std::string::npos) << text << ": " << reading.why;
    EXPECT_NE(reading.why.find("not a length"), std::string::npos) << text << ": " << reading.why;
  }
}

TEST(Convert, InchesToMillimetresAndBackKeepEveryFigure) {
  for (double inches : {0.0, 0.09375, 1.0 / 3, 4.25, 40.0, 113.7, -2.5, 10000.0}) {
    const double millimetres = convert(inches, LengthUnit::Inch, LengthUnit::Millimetre);
    EXPECT_NEAR(millimetres, inches * 25.4, 1e-9);
    EXPECT_NEAR(convert(millimetres, LengthUnit::Millimetre, LengthUnit::Inch), inches, 1e-6);
  }
  // Exact equality: converting to the same unit must not alter a single bit.
  EXPECT_EQ(convert(7.0, LengthUnit::Millimetre, LengthUnit::Millimetre), 7.0);
}

TEST(WriteFraction, NearestSixtyFourthReduced) {
  // 0.5078125 is 32.5 sixty-fourths, a tie that goes up to 33; -0.004 rounds to zero and must lose
  // its sign.
  const std::pair<double, const char*> cases[] = {
      {4.25, "4 1/4"},    {0.09375, "3/32"},    {-1.0625, "-1 1/16"}, {5, "5"},
      {0, "0"},           {0.004, "0"},         {-0.004, "0"},        {0.999, "1"},
      {1.0 / 3, "21/64"}, {0.5078125, "33/64"}, {12.7 / 25.4, "1/2"},
  };
  for (const auto& [inches, text] : cases) EXPECT_EQ(write_fraction(inches), text) << inches;
  // 0.3 is 2.4 eighths, rounded to 2/8 and reduced.
  EXPECT_EQ(write_fraction(0.3, 8), "1/4");
  EXPECT_EQ(write_fraction(0.3, 7), "19/64");  // not a power of two: sixty-fourths
}

TEST(WriteLength, ConvertsAndRoundsToTheDecimalsAsked) {
  EXPECT_EQ(write_length(1, LengthUnit::Inch, LengthUnit::Millimetre, 2), "25.40");
  EXPECT_EQ(write_length(25.4, LengthUnit::Millimetre, LengthUnit::Inch, 3), "1.000");
  EXPECT_EQ(write_length(0.09375, LengthUnit::Inch, LengthUnit::Inch, 4), "0.0938");
}

TEST(UnitNamed, InAndMmOnly) {
  EXPECT_EQ(unit_named("in"), LengthUnit::Inch);
  EXPECT_EQ(unit_named("mm"), LengthUnit::Millimetre);
  EXPECT_FALSE(unit_named("cm"));
  // Case matters here, although read_length accepts 4 1/4IN.
  EXPECT_FALSE(unit_named("IN"));
  EXPECT_STREQ(unit_name(LengthUnit::Millimetre), "mm");
}

}  // namespace
}  // namespace marvane::units
