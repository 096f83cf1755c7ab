// Whole runs of marvane study and marvane optimise: the quoted figures, the saved result analysed
// again with the notch tables, the formats, the progress line, and what they do with bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/search_progress.h"
#include "gear/record_format.h"
#include "run_binary.h"

namespace marvane {
namespace {

using Json = nlohmann::json;

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The demonstration gear's search of the issue: aq, jt, at, pn and cd within 15 %, the lead at
// both ends of every notch within 0.01 to 0.10.
std::vector<std::string> demo_search(const std::string& evaluations) {
  return {"optimise",   "--vary", "aq",         "--vary",        "jt",       "--vary",
          "at",         "--vary", "pn",         "--vary",        "cd",       "--keep",
          "lead>=0.01", "--keep", "lead<=0.10", "--evaluations", evaluations};
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(StudyCommand, ValveRodLengthsGiveTheQuotedWorstImbalancesInEveryFormat) {
  const TempFolder folder;
  const double quoted[] = {8.66, 7.20, 6.72, 6.87, 7.00};

  const BinaryRun table = run_marvane(folder.path(), {"study", "--vary", "pn=18:22:1"});
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = lines_of(table.out);
  ASSERT_EQ(lines.size(), 7u) << table.out;
  for (int i = 0; i < 5; i++) {
    const std::vector<std::string> words = words_of(lines[2 + i]);
    EXPECT_EQ(words[0], std::to_string(18 + i));
    EXPECT_NEAR(std::stod(words[1]), quoted[i], 0.005) << lines[2 + i];
  }

  const BinaryRun json =
      run_marvane(folder.path(), {"study", "--vary", "pn=18:22:1", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json rows = Json::parse(json.out)["rows"];
  const BinaryRun csv =
      run_marvane(folder.path(), {"study", "--vary", "pn=18:22:1", "--format", "csv"});
  const std::vector<std::string> csv_lines = lines_of(csv.out);
  ASSERT_EQ(rows.size(), 5u);
  ASSERT_EQ(csv_lines.size(), 6u);
  EXPECT_EQ(csv_lines[0].substr(0, 20), "pn_in,imbalance_pct,");
  for (int i = 0; i < 5; i++) {
    EXPECT_NEAR(rows[i]["imbalance"].get<double>(), quoted[i], 0.005);
    // The CSV holds the JSON's numbers.
    EXPECT_EQ(std::stod(csv_lines[1 + i].substr(csv_lines[1 + i].find(',') + 1)),
              rows[i]["imbalance"].get<double>());
  }
}

TEST(StudyCommand, RowThatCannotBePlacedSaysWhereAndTheOthersArePrinted) {
  const TempFolder folder;
  const BinaryRun run =
      run_marvane(folder.path(), {"study", "--vary", "fs=38:44:6", "--format", "json"});
  EXPECT_EQ(run.status, 1);
  const Json rows = Json::parse(run.out)["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].contains("imbalance"));
  EXPECT_EQ(rows[1]["failure"], "at slide angle 10: anchor link too short");
}

TEST(OptimiseCommand, DemonstrationSearchSavedAndAnalysedAgainWithTheNotchTables) {
  // Given a data file with a gear in it, which the save must leave as it is
  const TempFolder folder;
  locodata other = demonstration_gear();
  set_title(&other, "Other");
  const std::string before = format_gear_record(other);
  write_text(folder.path() + "/mardata", before);

  // When the search runs and saves its result
  const BinaryRun run = run_marvane(
      folder.path(),
      with(demo_search("400"), {"--gear", "demo", "--save", "Balanced", "--format", "json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // not a terminal: no progress line
  const Json report = Json::parse(run.out);
  EXPECT_EQ(report["saved_as"], "Balanced");
  EXPECT_NEAR(report["figures"]["start"]["imbalance"].get<double>(), 6.715, 0.001);
  EXPECT_LT(report["figures"]["result"]["imbalance"].get<double>(), 3.95);
  EXPECT_LE(report["evaluations"].get<int>(), 400);
  for (const Json& c : report["constraints"]) EXPECT_TRUE(c["result"]["holds"].get<bool>()) << c;

  // Then the file holds what it held and the result after it
  const std::string after = read_text(folder.path() + "/mardata");
  ASSERT_EQ(after.substr(0, before.size()), before);
  const GearReading saved = parse_gear_records(after, 10);
  ASSERT_EQ(saved.records.size(), 2u);
  EXPECT_STREQ(saved.records[1].name, "Balanced");
  EXPECT_EQ(saved.records[1].aq, report["result"]["aq"].get<double>());

  // And the saved record, analysed again notch by notch, keeps every constraint
  std::vector<std::string> events = {"events", "--gear", "Balanced", "--format", "json"};
  for (int sign : {1, -1})
    for (int k = 0; k <= 6; k++)
      events = with(events, {"--angle", std::to_string(sign * (10 + 2.5 * k))});
  const BinaryRun table = run_marvane(folder.path(), events);
  ASSERT_EQ(table.status, 0) << table.err;
  double worst = 0;
  const Json notches = Json::parse(table.out);
  ASSERT_EQ(notches["rows"].size(), 14u);
  for (const Json& row : notches["rows"]) {
    for (const char* lead : {"front_lead", "back_lead"}) {
      EXPECT_GE(row[lead].get<double>(), 0.01) << row;
      EXPECT_LE(row[lead].get<double>(), 0.10) << row;
    }
    worst = std::max(worst, std::fabs(row["cut_imbalance"].get<double>()));
  }
  EXPECT_NEAR(worst, report["figures"]["result"]["imbalance"].get<double>(), 1e-6);
  EXPECT_LT(worst, 3.95);
}

TEST(OptimiseCommand, SameSeedSameReport) {
  const TempFolder folder;
  const auto dimensions = [&](const std::vector<std::string>& more) {
    const BinaryRun run =
        run_marvane(folder.path(), with(demo_search("60"), with({"--format", "json"}, more)));
    EXPECT_EQ(run.status, 0) << run.err;
    return Json::parse(run.out)["dimensions"];
  };
  EXPECT_EQ(dimensions({}), dimensions({"--seed", "1"}));
}

TEST(OptimiseCommand, StartBreakingAConstraint) {
  const TempFolder folder;
  // Given the demonstration gear's lever, which swings 25.001 degrees
  // When the swing is kept to 25 with the lever's length free, the search begins near the start
  const BinaryRun repaired =
      run_marvane(folder.path(), with(demo_search("200"), {"--vary", "gh", "--keep", "swing<=25"}));
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_NE(
      repaired.out.find("the start breaks swing<=25: the search began at the nearest gear found"),
      std::string::npos)
      << repaired.out;
  // And when nothing varied can change it, none is found and nothing is saved
  const BinaryRun none = run_marvane(
      folder.path(), with(demo_search("60"), {"--keep", "swing<=25", "--save", "Never"}));
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("no gear within the bounds keeps every constraint"), std::string::npos);
  EXPECT_NE(none.err.find("nothing saved"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/mardata"));
}

TEST(OptimiseCommand, WithoutKeepEveryLeadStaysAtOrAboveZeroAndSaysSo) {
  const TempFolder folder;
  // Given a search of pn and jt with no --keep, which left free gives the gear no lead at all
  const BinaryRun table = run_marvane(
      folder.path(), {"optimise", "--vary", "pn", "--vary", "jt", "--evaluations", "150"});
  ASSERT_EQ(table.status, 0) << table.err;
  // Then the report says which bound it kept, and lists it with the constraints
  EXPECT_NE(table.out.find("no --keep given: every lead is kept at or above 0 (lead>=0)\n"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("\nlead>=0                 holds"), std::string::npos) << table.out;
  const BinaryRun json = run_marvane(folder.path(), {"optimise", "--vary", "pn", "--vary", "jt",
                                                     "--evaluations", "150", "--format", "json"});
  const Json report = Json::parse(json.out);
  EXPECT_TRUE(report["default_keep"].get<bool>());
  EXPECT_GE(report["figures"]["result"]["lead_least"].get<double>(), 0);
  // And a --keep of one's own takes its place
  const BinaryRun own = run_marvane(folder.path(), with(demo_search("30"), {}));
  EXPECT_EQ(own.out.find("no --keep given"), std::string::npos);
}

TEST(OptimiseCommand, AFieldAtItsBoundIsMarked) {
  const TempFolder folder;
  // Given pn free only a little above its start, where the search would take it further
  const std::vector<std::string> args = {"optimise",      "--vary", "pn=19.9:20.05", "--vary", "jt",
                                         "--evaluations", "60"};
  const BinaryRun table = run_marvane(folder.path(), args);
  ASSERT_EQ(table.status, 0) << table.err;
  // Then its row says it stopped at the bound, and the free field's does not
  EXPECT_NE(table.out.find("pn          20.000000   20.050000    +0.25 %   at its upper bound\n"),
            std::string::npos)
      << table.out;
  const std::size_t jt = table.out.find("\njt ");
  ASSERT_NE(jt, std::string::npos);
  EXPECT_EQ(table.out.substr(jt + 1, table.out.find('\n', jt + 1) - jt - 1).find("bound"),
            std::string::npos);
  const Json json = Json::parse(run_marvane(folder.path(), with(args, {"--format", "json"})).out);
  EXPECT_EQ(json["dimensions"][0]["at_bound"], "upper");
  EXPECT_TRUE(json["dimensions"][1]["at_bound"].is_null());
}

TEST(OptimiseCommand, BadInputGetsAClearMessageTheRightStatusAndNothingWritten) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"optimise", "--vary", "xy"}, 2, "unknown field 'xy'"},
      {{"optimise", "--vary", "pn=22:18"}, 2, "'pn=22:18': LO must be below HI"},
      {{"optimise", "--vary", "pn", "--keep", "lead=0.02"}, 2, "'lead=0.02' is not NAME<=VALUE"},
      {{"optimise", "--vary", "pn", "--keep", "speed<=2"}, 2, "unknown quantity 'speed'"},
      {{"optimise", "--vary", "pn", "--objective", "speed"}, 2, "'speed' is not a figure of merit"},
      {{"optimise", "--vary", "pn", "--objective", "lead"}, 2, "lead is not a figure of merit"},
      {{"optimise", "--vary", "pn", "--vary", "pn=1:30"}, 2, "pn is varied twice"},
      {{"optimise", "--vary", "pn", "--over", "10:5:1"}, 2, "FROM is above TO"},
      {{"optimise", "--vary", "pn", "--evaluations", "0"}, 2, "needs at least 1 evaluation"},
      {{"optimise", "--vary", "pn", "--evaluations", "1000001"},
       2,
       "the search may judge at most 1000000 gears, not 1000001"},
      {{"optimise", "--vary", "pn", "--evaluations", "1000000", "--over=-25:25:0.5"},
       2,
       "1000000 evaluations at 101 slide angles each are more than the 50000000 notch readings"},
      {{"study", "--vary", "pn=18:22:0.001", "--over=-25:25:0.001"},
       2,
       "4001 rows at 50001 slide angles each are more than the 50000000 notch readings"},
      {{"optimise", "--vary", "pn", "--save", "Other"}, 2, "a gear of that title is already in"},
      {{"optimise", "--vary", "pn", "--save", "two words"}, 2, "a title is one word"},
      {{"optimise", "--vary", "pn", "--save", "Twenty_characters_xx"}, 2, "a title is one word"},
      {{"optimise"}, 2, "--vary is required"},
      {{"study", "--vary", "pn=18:22"}, 2, "is not FROM:TO:STEP"},
      {{"study", "--vary", "pn=18:22:0"}, 2, "STEP must be above 0"},
      {{"study", "--vary", "pn=18:19:1", "--vary", "cd=9:10:1", "--vary", "at=7:8:1"},
       2,
       "one or two fields"},
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    locodata other = demonstration_gear();
    set_title(&other, "Other");
    write_text(folder.path() + "/mardata", format_gear_record(other));
    const BinaryRun run = run_marvane(folder.path(), c.args);
    EXPECT_EQ(run.status, c.status) << c.args[2] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.args[2];
    EXPECT_EQ(read_text(folder.path() + "/mardata"), format_gear_record(other));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  }
}

TEST(OptimiseCommand, SaveRefusedOnADataFileThatDoesNotReadToItsEnd) {
  const TempFolder folder;
  const std::string damaged = format_gear_record(demonstration_gear()) + "Broken\n-1\n4.25\n";
  write_text(folder.path() + "/mardata", damaged);
  const BinaryRun run =
      run_marvane(folder.path(), with(demo_search("20"), {"--gear", "demo", "--save", "New"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is damaged: what follows its record 1"), std::string::npos) << run.err;
  EXPECT_EQ(read_text(folder.path() + "/mardata"), damaged);
}

TEST(ProgressLine, ShownOnATerminalOnlyAfterASecondAndClearedAtTheEnd) {
  SearchProgress p;
  p.evaluations = 1200;
  p.budget = 20000;
  p.best = 4.5;
  for (bool terminal : {false, true}) {
    std::ostringstream err;
    ProgressLine line(err, terminal, "imbalance");
    line.update(p, 0.5);
    EXPECT_EQ(err.str(), "");
    line.update(p, 1.2);
    line.update(p, 1.25);  // within a tenth of a second of the last
    line.finish();
    EXPECT_EQ(err.str(), terminal ? "\rsearching: 1200 of 20000 evaluations, best imbalance "
                                    "4.5000\033[K\r\033[K"
                                  : "");
  }
}

}  // namespace
}  // namespace marvane
