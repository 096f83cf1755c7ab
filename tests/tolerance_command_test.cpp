// marvane tolerance on the command line: its refusals, the same figures on any number of
// threads, and tolerance 0 giving the drawing's figures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "run_binary.h"

namespace marvane {
namespace {

// Runs the tolerance command within the test process and checks its exit status and what it wrote
// to its two streams. The helper puts the subcommand and the demonstration gear ahead of a test's
// own options and hands back a CommandRun. The tests then search the text for words, or split CSV
// lines at commas and read fields by position, which is why they assert the header first.
struct CommandRun {
  int status;
  std::string out, err;
};

// The list is taken by value, so the insertion leaves the caller's copy alone. An empty list still
// names a gear, which leaves the missing --tol as the thing to refuse.
CommandRun tolerance(std::vector<std::string> args) {
  args.insert(args.begin(), {"tolerance", "--gear", "demo"});
  std::ostringstream out, err;
  const int status = run_command(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(ToleranceCommand, RefusesBadTolerancesNamingTheValue) {
  // Negative values come both as a separate argument and joined by an equals sign, since a leading
  // dash could be mistaken for an option.
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--tol", "-0.005"}, "-0.005"},
      {{"--tol=-0.005"}, "-0.005"},
      {{"--tol", "gh=-0.002"}, "gh=-0.002"},
      {{"--tol", "xy=0.002"}, "xy"},
      {{"--tol", "gh=thin"}, "thin"},
      {{"--tol", "0.005", "--samples", "0"}, "--samples 0"},
      {{"--tol", "0.005", "--samples", "-3"}, "-3"},
      {{"--tol", "0.005", "--samples"}, "--samples"},
      {{"--pin-clearance=-0.001"}, "-0.001"},
      {{"--tol", "0.005", "--distribution", "triangular"}, "triangular"},
      {{}, "--tol"},
  };
  for (const auto& c : cases) {
    const CommandRun run = tolerance(c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.named;
  }
}

TEST(ToleranceCommand, SameSeedGivesTheSameOutputOnOneAndFourThreads) {
  const std::vector<std::string> common = {"--tol",     "0.004", "--pin-clearance", "0.001",
                                           "--samples", "600",   "--seed",          "9",
                                           "--format",  "json"};
  std::vector<std::string> one = common, four = common;
  one.insert(one.end(), {"--threads", "1"});
  four.insert(four.end(), {"--threads", "4"});
  const CommandRun a = tolerance(one), b = tolerance(four);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  std::vector<std::string> other = four;
  // Element 7 is the seed's value, "9"; the thread options were appended after it, so the index
  // still holds. A new seed must alter the output, or the equality above would also pass if the
  // seed were ignored.
  other[7] = "10";
  EXPECT_NE(tolerance(other).out, a.out);
}

TEST(ToleranceCommand, ToleranceZeroGivesTheNominalFiguresAndNoSpread) {
  const CommandRun run =
      tolerance({"--tol", "0", "--samples", "50", "--angles", "10:25:5", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines[0],
            "slide_angle,event,unit,nominal,sd,three_sigma,mean,mc_sd,least,greatest,gears,"
            "unplaced,failure");
  // 10:25:5 gives the four angles 10, 15, 20 and 25, with 11 rows each under one header line: 45
  // lines.
  ASSERT_EQ(lines.size(), 1u + 4 * 11);
  for (std::size_t i = 1; i < lines.size(); i++) {
    std::vector<std::string> f;
    std::stringstream in(lines[i]);
    for (std::string field; std::getline(in, field, ',');) f.push_back(field);
    // The header has 13 columns, but getline yields no field after a final comma, so a row with an
    // empty failure column splits into 12.
    ASSERT_GE(f.size(), 12u) << lines[i];
    EXPECT_EQ(f[4], "0.000000") << lines[i];  // first-order sd
    EXPECT_EQ(f[6], f[3]) << lines[i];        // mean is the nominal
    EXPECT_EQ(f[8], f[3]) << lines[i];        // least
    EXPECT_EQ(f[9], f[3]) << lines[i];        // greatest
    EXPECT_EQ(f[7], "0.000000") << lines[i];
  }
}

TEST(ToleranceCommand, SlopesTableGivesTheLeadFallingWithTheLapAtEveryNotch) {
  const CommandRun run =
      tolerance({"--tol", "0.005", "--angles", "-25:25:5", "--format", "csv", "--part", "slopes"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  // rfind from position 0 can match only at the start, so this fixes lap as field 5 and leaves the
  // columns after pw free.
  ASSERT_EQ(lines[0].rfind("slide_angle,event,ab,cb,fe,lap,pw,", 0), 0u) << lines[0];
  int leads = 0;
  for (const std::string& line : lines) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) f.push_back(field);
    // The header line is passed over here too, its second field being "event".
    if (f.size() < 6 || (f[1] != "front_lead" && f[1] != "back_lead")) continue;
    // A slope of -1 means that 0.001 more lap takes 0.001 off the lead.
    EXPECT_EQ(f[5], "-1.000000") << line;  // the lap's column
    leads++;
  }
  // Two leads at each of the 11 angles from -25 to 25; without the count, a table with no lead
  // rows would pass.
  EXPECT_EQ(leads, 2 * 11);
}

TEST(ToleranceCommand, TableRanksTheToleratedDimensionFirstAndGivesEveryNotchABand) {
  const CommandRun run = tolerance({"--tol", "jt=0.003", "--angles", "15:25:5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("uniform +-0.0030 on jt"), std::string::npos) << run.out;
  // The two spaces before jt keep the search from stopping at "on jt" in the heading, which has
  // only one.
  const std::size_t ranked = run.out.find("  jt ");
  ASSERT_NE(ranked, std::string::npos);
  EXPECT_NE(run.out.find("100.0%"), std::string::npos);
  EXPECT_LT(ranked, run.out.find("  lap "));
  for (const char* notch : {"slide angle 15.000", "slide angle 20.000", "slide angle 25.000"})
    EXPECT_NE(run.out.find(notch), std::string::npos) << notch;
}

}  // namespace
}  // namespace marvane
