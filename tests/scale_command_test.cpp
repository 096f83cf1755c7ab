// Whole runs of marvane scale: a gear scaled by a half in every format, the warnings of a gear
// taken down with its laps and ports kept, the scaled gear saved and read back, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gear/record_format.h"
#include "run_binary.h"

namespace marvane {
namespace {

using Json = nlohmann::json;

// The columns of a notch row that are lengths; the others are per cent of the stroke, crank
// degrees or the slide angle, which no size changes.
bool is_length(const std::string& key) {
  for (const char* length : {"lead", "port", "diedisp", "travel", "opening", "overtravel"})
    if (key.ends_with(length)) return true;
  return key == "die_slip_along_slide";
}

TEST(ScaleCommand, HalfSizeHalvesEveryLengthAndKeepsEveryPerCentEvent) {
  const TempFolder folder;
  const BinaryRun run = run_marvane(folder.path(), {"scale", "--ratio", "1:2", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json json = Json::parse(run.out);
  EXPECT_EQ(json["ratio"], 0.5);
  for (const Json& d : json["dimensions"]) {
    EXPECT_EQ(d["after"].get<double>(), d["before"].get<double>() / 2) << d["name"];
    EXPECT_EQ(json["scaled"]["gear"][d["name"].get<std::string>()], d["after"]);
  }
  ASSERT_EQ(json["notches"].size(), 14u);
  for (const Json& notch : json["notches"]) {
    const Json &before = notch["before"], &after = notch["after"];
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [key, value] : before.items()) {
      SCOPED_TRACE(key + " at " + notch["slide_angle"].dump());
      if (!value.is_number()) {
        EXPECT_EQ(after[key], value);
      } else if (is_length(key)) {
        EXPECT_NEAR(after[key].get<double>(), value.get<double>() / 2, 1e-6);
      } else {
        EXPECT_NEAR(after[key].get<double>(), value.get<double>(), 1e-6);
      }
    }
  }
  EXPECT_TRUE(json["warnings"].empty());

  // The table and the CSV give the same rows, before and after each notch.
  const BinaryRun csv = run_marvane(folder.path(), {"scale", "--ratio", "0.5", "--format", "csv"});
  const std::vector<std::string> lines = lines_of(csv.out);
  ASSERT_EQ(lines.size(), 1u + 2 * 14);
  EXPECT_TRUE(lines[0].starts_with("gear,slide_angle_deg,front_lead_in,")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("before,10.000000,")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("after,10.000000,")) << lines[2];
  const BinaryRun table = run_marvane(folder.path(), {"scale", "--ratio", "0.5"});
  EXPECT_NE(table.out.find("ab              4.250000        2.125000\n"), std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("no warnings"), std::string::npos);
}

TEST(ScaleCommand, LapsAndPortsKeptWhileTheTravelShrinksAreWarnedOfAtFullGear) {
  const TempFolder folder;
  const BinaryRun run = run_marvane(
      folder.path(),
      {"scale", "--ratio", "1:11.3", "--keep", "lap,pw", "--over", "+-25", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json json = Json::parse(run.out);
  EXPECT_EQ(json["scaled"]["gear"]["lap"], 0.43);
  EXPECT_EQ(json["scaled"]["gear"]["pw"], 0.56);
  EXPECT_EQ(json["scaled"]["gear"]["ab"], 0.376106);  // 4.25 / 11.3 as the data file holds it
  std::vector<std::string> kinds;
  for (const Json& w : json["warnings"])
    kinds.push_back(w["kind"].get<std::string>() + " " + w["slide_angle"].dump());
  EXPECT_EQ(kinds, (std::vector<std::string>{"port_opening 25.0", "port_opening 25.0",
                                             "valve_travel 25.0", "port_opening -25.0",
                                             "port_opening -25.0", "valve_travel -25.0"}));
  const Json& travel = json["warnings"][2];
  // The demonstration gear cuts off at 83.1 % at full gear forward: with its lap of 0.43 that
  // wants 2 x 0.43 / sqrt(1 - 0.831) of travel, which it has (2.478) and the model has not.
  EXPECT_NEAR(travel["limit"].get<double>(), 2 * 0.43 / std::sqrt(1 - 0.83108886), 1e-4);
  EXPECT_NEAR(travel["value"].get<double>(), 2.478 / 11.3, 1e-3);
  EXPECT_GT(travel["before_value"].get<double>(), travel["before_limit"].get<double>());

  // Scaled with nothing kept, the same gear warns of nothing.
  const Json plain = Json::parse(
      run_marvane(folder.path(), {"scale", "--ratio", "1:11.3", "--format", "json"}).out);
  EXPECT_TRUE(plain["warnings"].empty());

  // The CSV has no place for them: they are told on standard error.
  const BinaryRun csv = run_marvane(folder.path(), {"scale", "--ratio", "1:11.3", "--keep", "lap",
                                                    "--keep", "pw", "--format", "csv"});
  EXPECT_NE(csv.err.find("marvane scale: warning: at full gear -25.000: the valve travel"),
            std::string::npos)
      << csv.err;
}

TEST(ScaleCommand, SaveAppendsTheScaledGearThatEventsThenReadsAlike) {
  const TempFolder folder;
  const BinaryRun run = run_marvane(
      folder.path(), {"scale", "--ratio", "1:8", "--save", "Demo_eighth", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json json = Json::parse(run.out);
  EXPECT_EQ(json["saved_as"], "Demo_eighth");
  const std::vector<locodata> saved =
      read_every_record(read_text(folder.path() + "/mardata")).reading.records;
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_STREQ(saved[0].name, "Demo_eighth");
  EXPECT_EQ(saved[0].ab, 4.25 / 8);
  EXPECT_EQ(saved[0].rs, 20.0 / 8);

  // The saved gear gives the table's rows after scaling, to the last digit.
  const BinaryRun events =
      run_marvane(folder.path(),
                  {"events", "--gear", "Demo_eighth", "--angles", "10:25:2.5", "--format", "json"});
  ASSERT_EQ(events.status, 0) << events.err;
  const Json rows = Json::parse(events.out)["rows"];
  for (std::size_t i = 0; i < rows.size(); i++) EXPECT_EQ(rows[i], json["notches"][i]["after"]);

  // A second save under the title is refused, the file as it was.
  const std::string file = read_text(folder.path() + "/mardata");
  const BinaryRun again = run_marvane(
      folder.path(), {"scale", "--gear", "demo", "--ratio", "1:8", "--save", "Demo_eighth"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("a gear of that title is already in"), std::string::npos) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(read_text(folder.path() + "/mardata"), file);
}

TEST(ScaleCommand, ShownInMillimetresSavedInTheRecordsInches) {
  const TempFolder folder;
  const BinaryRun run =
      run_marvane(folder.path(), {"scale", "--ratio", "1:2", "--show", "mm", "--exhaust-lap",
                                  "1/32", "--save", "Half_mm", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json json = Json::parse(run.out);
  EXPECT_EQ(json["units"]["lengths"], "mm");
  EXPECT_NEAR(json["dimensions"][0]["before"].get<double>(), 4.25 * 25.4, 1e-9);
  EXPECT_NEAR(json["dimensions"][0]["after"].get<double>(), 2.125 * 25.4, 1e-9);
  // The exhaust lap, typed in the record's inches, is halved with the lap.
  EXPECT_NEAR(json["options"]["exhaust_lap"].get<double>(), 25.4 / 32, 1e-9);
  EXPECT_NEAR(json["scaled"]["options"]["exhaust_lap"].get<double>(), 25.4 / 64, 1e-9);
  const std::vector<locodata> saved =
      read_every_record(read_text(folder.path() + "/mardata")).reading.records;
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].ab, 2.125);
  EXPECT_EQ(saved[0].jt, 11.0);

  // The table names its unit and the warnings theirs.
  const BinaryRun table =
      run_marvane(folder.path(), {"scale", "--gear", "demo", "--ratio", "1:2", "--keep", "lap",
                                  "--show", "mm", "--over", "25"});
  EXPECT_NE(table.out.find("; lengths in millimetres\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("less than its width 7.112 mm"), std::string::npos) << table.out;
}

TEST(ScaleCommand, BadInputGetsAClearMessageAndNothingWritten) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--ratio", "0"}, 2, "--ratio '0': the ratio must be above 0"},
      {{"--ratio", "-0.5"}, 2, "--ratio '-0.5': the ratio must be above 0"},
      {{"--ratio", "1:"}, 2, "--ratio '1:': '' is not a number"},
      {{"--ratio", "a:b"}, 2, "--ratio 'a:b': 'a' is not a number"},
      {{"--ratio", "1:0"}, 2, "both sides must be above 0"},
      {{}, 2, "--ratio is required"},
      {{"--ratio", "0.5", "--keep", "lapp"},
       2,
       "--keep 'lapp': there is no dimension 'lapp'; the dimensions are ab,"},
      {{"--ratio", "0.5", "--keep", "lap,pww"}, 2, "did you mean pw?"},
      {{"--ratio", "0.5", "--keep", "slide"}, 2, "the kind of slide is no length"},
      {{"--ratio", "0.5", "--keep", "lap,"}, 2, "--keep 'lap,': an empty name"},
      {{"--ratio", "0.5", "--save", "Other"}, 2, "a gear of that title is already in"},
      {{"--ratio", "0.5", "--save", "Twenty_characters_xx"}, 2, "a title is one word of 1 to 19"},
      {{"--ratio", "0.5", "--save", "two words"}, 2, "a title is one word"},
      {{"--ratio", "0.5", "--over", "10:5:1"}, 2, "FROM is above TO"},
      {{"--ratio", "0.5", "--gear", "Nobody"}, 2, "no gear titled 'Nobody'"},
      {{"--ratio", "1e-12", "--save", "Tiny"},
       1,
       "the gear scaled 1e-12 cannot be analysed:\nmarvane scale: ab must not be 0"},
      {{"--ratio", "0.5", "--output", "mardata"}, 2, "mardata"},
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    locodata other = demonstration_gear();
    set_title(&other, "Other");
    write_text(folder.path() + "/mardata", format_gear_record(other));
    std::vector<std::string> args{"scale"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BinaryRun run = run_marvane(folder.path(), args);
    const std::string named = c.args.empty() ? "" : c.args.back();
    EXPECT_EQ(run.status, c.status) << named << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << named << ": " << run.err;
    EXPECT_EQ(run.out, "") << named;
    EXPECT_EQ(read_text(folder.path() + "/mardata"), format_gear_record(other));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  }
}

}  // namespace
}  // namespace marvane
