// Numbers written and read as std::to_chars and std::from_chars do, by the C library alone, so
// that the browser's build writes the same DXF and reads the same command line as the native one.
#include "numerics/number_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "drawing/shortest_number.h"

namespace marvane::drawing {
namespace {

std::string by_to_chars(double value) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

TEST(ShortestNumber, WritesWhatToCharsWrites) {
  const double cases[] = {0.0,     1.0,
                          -1.0,    0.1,
                          120.0,   100000.0,
                          1e5 + 1, 1e-5,
                          0.001,   1234.5,
                          40.0,    10.056,
                          -4.25,   1e21,
                          1e22,    5e-324,
                          2.5e-7,  7.585e3,
                          1e15,    123456789012345680.0,
                          0.3,     1.0 / 3,
                          2.0 / 3, -0.0625,
                          9.585,   std::numeric_limits<double>::max(),
                          1e-300};
  for (double value : cases) EXPECT_EQ(shortest_number(value), by_to_chars(value)) << value;
}

TEST(ShortestNumber, AgreesOnManyLengthsAndAngles) {
  // Given numbers such as a drawing holds, from joint positions to arcs' angles and scales
  std::mt19937_64 random(25);
  std::uniform_real_distribution<double> spread(-1000, 1000);
  std::uniform_int_distribution<int> scale(-12, 12);
  for (int i = 0; i < 20000; i++) {
    const double value = spread(random) * std::pow(10.0, scale(random));
    ASSERT_EQ(shortest_number(value), by_to_chars(value)) << value;
  }
  // and doubles of every bit pattern that is a finite number
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 20000; i++) {
    const std::uint64_t word = bits(random);
    double value;
    std::memcpy(&value, &word, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(shortest_number(value), by_to_chars(value)) << value;
  }
}

}  // namespace
}  // namespace marvane::drawing

namespace marvane {
namespace {

// The numbers of the command line and of a drawing's scale read as from_chars reads them.
TEST(ReadDouble, ReadsWhatFromCharsReads) {
  const char* cases[] = {"0",        "20",     "-4.25",
                         ".5",       "5.",     "1e3",
                         "1E-3",     "2.5e+2", "inf",
                         "-INF",     "nan",    "+1",
                         " 1",       "1 ",     "",
                         "-",        ".",      "e5",
                         "1e",       "1e+",    "0x10",
                         "1,5",      "--1",    "1e400",
                         "1e-400",   "007",    "3.14159265358979323846",
                         "infinity", "1.2.3"};
  for (const char* text : cases) {
    const std::string_view view(text);
    double expected = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), expected);
    const bool whole = error == std::errc() && end == view.data() + view.size();
    const std::optional<double> got = read_double(view);
    ASSERT_EQ(got.has_value(), whole) << "'" << text << "'";
    if (whole && !std::isnan(expected)) {
      EXPECT_EQ(*got, expected) << text;
    }
  }
}

TEST(WriteFixed, WritesWhatToCharsWrites) {
  const double values[] = {0.0, -0.0, 1.0 / 3, -2.5, 1e22, 123.456789, 0.0000005, -1e-9, 9.585};
  for (double value : values)
    for (int decimals : {0, 1, 3, 6}) {
      char ours[400], theirs[400];
      const char* end = write_fixed(ours, sizeof ours, value, decimals);
      const char* start = ours;
      const char* their_end =
          std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed, decimals)
              .ptr;
      EXPECT_EQ(std::string(start, std::size_t(end - start)),
                std::string(theirs, std::size_t(their_end - theirs)))
          << value << " " << decimals;
    }
}

std::string fixed_by_to_chars(double value, int decimals) {
  char text[400];
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, std::size_t(end - text));
}

std::string fixed_by_us(double value, int decimals) {
  char text[400];
  const char* end = write_fixed(text, sizeof text, value, decimals);
  return std::string(text, std::size_t(end - text));
}

TEST(WriteFixed, RoundsHalfwayAndEveryMagnitudeAsToCharsDoes) {
  // Given values exactly halfway between two last decimals, which go to the even one,
  const double halfway[] = {0.5,
                            1.5,
                            2.5,
                            -2.5,
                            0.125,
                            0.375,
                            -0.625,
                            0.0625,
                            1.0625,
                            1e-3 / 2,
                            2.0005,
                            1024.5,
                            0.000000476837158203125};
  for (double value : halfway)
    for (int decimals = 0; decimals <= 9; decimals++)
      ASSERT_EQ(fixed_by_us(value, decimals), fixed_by_to_chars(value, decimals))
          << value << " " << decimals;
  // the figures of a table, from tiny to large, each side of zero,
  std::mt19937_64 random(32);
  std::uniform_real_distribution<double> spread(-1000, 1000);
  std::uniform_int_distribution<int> scale(-12, 16);
  std::uniform_int_distribution<int> decimals(0, 9);
  for (int i = 0; i < 40000; i++) {
    const double value = spread(random) * std::pow(10.0, scale(random));
    const int d = decimals(random);
    ASSERT_EQ(fixed_by_us(value, d), fixed_by_to_chars(value, d)) << value << " " << d;
  }
  // and doubles of every bit pattern that is a finite number, subnormals and the largest too.
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 20000; i++) {
    const std::uint64_t word = bits(random);
    double value;
    std::memcpy(&value, &word, sizeof value);
    if (!std::isfinite(value)) continue;
    const int d = decimals(random);
    ASSERT_EQ(fixed_by_us(value, d), fixed_by_to_chars(value, d)) << value << " " << d;
  }
  for (double value : {5e-324, -5e-324, 9007199254740993.0, 9.2233720368547748e18, 1.8e19})
    for (int d : {0, 6, 9}) EXPECT_EQ(fixed_by_us(value, d), fixed_by_to_chars(value, d)) << value;
}

}  // namespace
}  // namespace marvane
