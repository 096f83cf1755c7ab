// The slide angles a command line asks for, and the gear model's messages as the commands
// print them.
#include "app/commands/gear_options.h"

#include <gtest/gtest.h>

#include "app/commands/command_error.h"

namespace marvane {
namespace {

TEST(AngleRange, StepsFromFromToTo) {
  const struct {
    const char* range;
    std::size_t count;
    double first, last;
  } cases[] = {
      {"-25:25:2.5", 21, -25, 25},
      {"-25:25:0.005", 10001, -25, 25},  // the decimal steps reach TO despite rounding
      {"0:1:0.3", 4, 0, 0.9},            // TO not met: the last step before it
      {"5:1:-1", 5, 5, 1},               // downward
      {"3:3:1", 1, 3, 3},
      {"+1:2:1", 2, 1, 2},
  };
  for (const auto& c : cases) {
    const std::vector<double> angles = angle_range(c.range);
    SCOPED_TRACE(c.range);
    ASSERT_EQ(angles.size(), c.count);
    EXPECT_DOUBLE_EQ(angles.front(), c.first);
    EXPECT_NEAR(angles.back(), c.last, 1e-9);
  }
  EXPECT_EQ(angle_range("-25:25:2.5")[10], 0.0);
}

TEST(AngleRange, MalformedRangesAreABadCommandLineNamingThem) {
  const struct {
    const char* range;
    const char* says;
  } cases[] = {
      {"1:2", "FROM:TO:STEP"},
      {"1:2:3:4", "FROM:TO:STEP"},
      {"a:2:1", "'a' is not a number"},
      {"1:2:", "'' is not a number"},
      {"1:2:0", "must not be 0"},
      {"5:1:1", "leads away"},
      {"1:2:nan", "'nan' is not a number"},
      {"0:1e9:1e-3", "more than 100001"},
      {"1 :2:1", "'1 ' is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    try {
      angle_range(c.range);
      ADD_FAILURE() << "accepted";
    } catch (const CommandError& error) {
      EXPECT_EQ(error.status, kExitUsage);
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.range), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace marvane
