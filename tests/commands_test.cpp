// Whole runs of the built program's commands, marvane events and marvane trace: their numbers
// against the oval diagram screen and against each other, their formats as other programs read
// them, and what they do with bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "display/summary.h"
#include "gear/record_format.h"
#include "gear/sweep.h"
#include "gear/valve_events.h"
#include "run_binary.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

// A CSV without quoted fields, as a list of rows keyed by the header's names.
std::vector<std::map<std::string, std::string>> csv_rows(const std::string& text) {
  const auto split = [](const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
  };
  const std::vector<std::string> lines = lines_of(text);
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = split(lines[0]);
  for (std::size_t i = 1; i < lines.size(); i++) {
    const std::vector<std::string> fields = split(lines[i]);
    EXPECT_EQ(fields.size(), header.size()) << lines[i];
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < header.size() && c < fields.size(); c++) row[header[c]] = fields[c];
    rows.push_back(row);
  }
  return rows;
}

double number(const std::map<std::string, std::string>& row, const std::string& column) {
  return std::stod(row.at(column));
}

// A data file of the demonstration gear under other titles, one dimension changed in each.
locodata titled(const char* title, double ab) {
  locodata gear = demonstration_gear();
  set_title(&gear, title);
  gear.ab = ab;
  return gear;
}

// The seven columns the oval diagram screen writes for the gear at the slide angle.
std::string screen_fields(const locodata& gear, double w) {
  const Sweep s = sweep(gear, w);
  return valve_event_fields(valve_events(s, gear), s.maxdie);
}

constexpr double kDemoAngles[] = {0.3, 20, -20};
constexpr std::size_t kAngleWidth = 9;  // the table's first column, before the screen's seven
constexpr std::size_t kScreenWidth = 63;

std::vector<std::string> demo_angle_args() {
  return {"--angle", "0.3", "--angle", "20", "--angle", "-20"};
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(EventsCommand, DefaultTableIsTwentyOneNotchesFromFullBackToFullForward) {
  // Given a folder without a data file
  const TempFolder folder;
  // When the events are asked for with no options
  const BinaryRun run = run_marvane(folder.path(), {"events"});
  // Then the demonstration gear's table has its title, three heading lines (the third the units)
  // and 21 rows from -25 to 25 in steps of 2.5, with nothing to say on the side
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 4u + 21u);
  EXPECT_EQ(lines[0],
            "Marvane_demo: mid gear 0.3 degrees, exhaust lap 0.000 in, outside admission");
  EXPECT_EQ(lines[1].substr(0, 18), "    slide    front");
  EXPECT_EQ(lines[2].substr(0, 18), "    angle     lead");
  EXPECT_EQ(lines[3].substr(0, 36), "      deg       in       in        %");
  EXPECT_EQ(lines[4].substr(0, 9), "  -25.000");
  EXPECT_EQ(lines[14].substr(0, 9), "    0.000");
  EXPECT_EQ(lines[24].substr(0, 9), "   25.000");
  for (std::size_t i = 1; i < lines.size(); i++) {
    EXPECT_EQ(lines[i].size(), lines[1].size()) << lines[i];  // aligned columns
    EXPECT_EQ(lines[i].find("nan"), std::string::npos) << lines[i];
  }
}

TEST(EventsCommand, TableRowsCarryTheFiguresOfTheOvalScreen) {
  const TempFolder folder;
  // Given slide angles through the whole range of the reverser and the three of the screen's
  // table, for the curved and the straight slide
  for (const std::vector<std::string>& setting :
       {std::vector<std::string>{},
        std::vector<std::string>{"--set", "slide=1", "--set", "rs=10000"}}) {
    const BinaryRun run =
        run_marvane(folder.path(), with({"events", "--angles", "-25:25:0.25"}, setting));
    const BinaryRun demo =
        run_marvane(folder.path(), with(with({"events"}, demo_angle_args()), setting));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(demo.status, 0) << demo.err;
    locodata gear = demonstration_gear();
    if (!setting.empty()) {
      gear.slide = 1;
      gear.rs = kStraightSlideRadius;
    }
    // Then each row, after its angle, reads character for character as the screen's row
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u + 201u);
    for (int i = 0; i <= 200; i++)
      EXPECT_EQ(lines[4 + i].substr(kAngleWidth, kScreenWidth), screen_fields(gear, -25 + i * 0.25))
          << lines[4 + i];
    const std::vector<std::string> demo_lines = lines_of(demo.out);
    ASSERT_EQ(demo_lines.size(), 7u);
    for (int i = 0; i < 3; i++)
      EXPECT_EQ(demo_lines[4 + i].substr(kAngleWidth, kScreenWidth),
                screen_fields(gear, kDemoAngles[i]));
  }
}

// Runs a Python program in the folder; its output and whether it ended well.
struct PythonRun {
  int status;
  std::string out;
};
PythonRun run_python(const std::string& folder, const std::string& program) {
  write_text(folder + "/check.py", program);
  const std::string command = "cd '" + folder + "' && python3 check.py > check.out 2>&1";
  const int status = std::system(command.c_str());
  return {status, read_text(folder + "/check.out")};
}

TEST(EventsCommand, CsvAndJsonReadWithStandardReadersHoldTheScreensFigures) {
  // Given the events of the three slide angles as CSV and as JSON
  const TempFolder folder;
  for (const char* format : {"csv", "json"}) {
    const BinaryRun run =
        run_marvane(folder.path(), with({"events", "--format", format}, demo_angle_args()));
    ASSERT_EQ(run.status, 0) << run.err;
    write_text(folder.path() + "/events." + format, run.out);
  }
  // When Python's readers take them and the screen's seven columns are written from them in the
  // screen's format
  const PythonRun python = run_python(folder.path(), R"(
import csv, json
rows = list(csv.DictReader(open("events.csv", newline="")))
document = json.load(open("events.json"))
assert document["gear"]["name"] == "Marvane_demo" and document["gear"]["ab"] == 4.25
assert document["options"] == {"exhaust_lap": 0, "admission": "outside"}
assert len(rows) == len(document["rows"]) == 3
units = {"lengths": "in", "record": "in", "angles": "degrees", "per_cent": "% of the stroke"}
assert document["units"] == units, document["units"]
# Each CSV column is the JSON member of its name with its unit after it
def member(column):
    for unit in ("_in", "_pct", "_deg"):
        if column.endswith(unit) and column[:-len(unit)] in document["rows"][0]:
            return column[:-len(unit)]
    return column
for row, item in zip(rows, document["rows"]):
    assert [member(k) for k in row.keys()][:-1] == list(item.keys()), (list(row.keys()), list(item.keys()))
    assert row["failure"] == ""
    row = {member(k): v for k, v in row.items()}
    for key, value in item.items():
        assert value == "never" and row[key] == "never" or float(row[key]) == value, (key, value)
    cuts = ("front_cut", "back_cut")
    print("".join(("%9.1f" if key in cuts else "%9.3f") % item[key] for key in
          ("front_lead", "front_port", "front_cut", "back_lead", "back_port", "back_cut",
           "max_diedisp")))
)");
  // Then both parse, hold the same numbers, and give the screen's rows
  ASSERT_EQ(python.status, 0) << python.out;
  const std::vector<std::string> lines = lines_of(python.out);
  ASSERT_EQ(lines.size(), 3u) << python.out;
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(lines[i], screen_fields(demonstration_gear(), kDemoAngles[i]));
}

TEST(EventsCommand, EventsOutsideTheirStrokeSayWhereTheyFallInEveryFormat) {
  // Given a gear whose back port never opens at slide angle -20 and whose front exhaust opens
  // only after back dead centre (the slide centre lowered to at = 6.068)
  const TempFolder folder;
  const std::vector<std::string> args = {"events", "--set", "at=6.068", "--angle", "-20"};
  // When the events are printed in each format
  const BinaryRun csv = run_marvane(folder.path(), with(args, {"--format", "csv"}));
  const BinaryRun json = run_marvane(folder.path(), with(args, {"--format", "json"}));
  const BinaryRun table = run_marvane(folder.path(), args);
  ASSERT_EQ(csv.status, 0) << csv.err;
  ASSERT_EQ(json.status, 0) << json.err;
  ASSERT_EQ(table.status, 0) << table.err;
  // Then the columns say never and late rather than numbers, the same in each
  const std::vector<std::map<std::string, std::string>> rows = csv_rows(csv.out);
  ASSERT_EQ(rows.size(), 1u);
  const std::map<std::string, std::string>& row = rows[0];
  // (the CSV's column, the JSON's member of the same name without its unit, the word)
  const std::tuple<const char*, const char*, const char*> words[] = {
      {"back_cut_pct", "back_cut", "never"},
      {"back_admission_deg", "back_admission_deg", "never"},
      {"cut_imbalance_pct", "cut_imbalance", "never"},
      {"front_release_pct", "front_release", "late"},
      {"back_release_pct", "back_release", "early"},
      {"back_opening_in", "back_opening", "0.000000"},
      {"back_port_in", "back_port", "0.000000"},
  };
  for (const auto& [column, name, word] : words) {
    EXPECT_EQ(row.at(column), word) << column;
    if (std::string(word).find('.') == std::string::npos) {
      const std::string member = std::string("\"") + name + "\":\"" + word + "\"";
      EXPECT_NE(json.out.find(member), std::string::npos) << member;
    }
  }
  EXPECT_NEAR(number(row, "front_cut_pct"), 97.6, 0.05);
  EXPECT_GT(number(row, "die_slip_along_slide_in"), 0);
  const std::vector<std::string> lines = lines_of(table.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[1].find("die slip"), std::string::npos);
  EXPECT_NE(lines[2].find("on slide"), std::string::npos);
  EXPECT_NE(lines[4].find("    never"), std::string::npos);
  EXPECT_NE(lines[4].find("     late"), std::string::npos);
  EXPECT_NE(lines[4].find("    early"), std::string::npos);
}

TEST(TraceCommand, CsvAndJsonReadWithStandardReadersHoldTheSameNumbers) {
  const TempFolder folder;
  for (const char* format : {"csv", "json"}) {
    const BinaryRun run =
        run_marvane(folder.path(), {"trace", "--angle", "-20", "--format", format});
    ASSERT_EQ(run.status, 0) << run.err;
    write_text(folder.path() + "/trace." + format, run.out);
  }
  const PythonRun python = run_python(folder.path(), R"(
import csv, json
rows = list(csv.DictReader(open("trace.csv", newline="")))
document = json.load(open("trace.json"))
assert document["slide_angle"] == -20 and document["gear"]["name"] == "Marvane_demo"
assert len(rows) == len(document["rows"]) == 361
assert document["units"]["lengths"] == "in"
# Each CSV column is the JSON member of its name with its unit after it
def member(column):
    for unit in ("_in", "_deg"):
        if column.endswith(unit):
            return column[:-len(unit)]
    return column
for row, item in zip(rows, document["rows"]):
    assert [member(k) for k in row.keys()] == list(item.keys())
    assert int(row["crank_deg"]) == item["crank"]
    for key, value in item.items():
        assert float(row[key if key == "piston_pct" else key + ("_deg" if key == "crank" else "_in")]) == value, (key, value)
print(rows[-1]["crank_deg"], len(rows[0]))
)");
  ASSERT_EQ(python.status, 0) << python.out;
  EXPECT_EQ(python.out, "-360 28\n");
}

TEST(EventsCommand, RowThatCannotBePlacedGivesItsReasonAndTheOthersArePrinted) {
  const TempFolder folder;
  // Given a slide angle at which the lever cannot reach the slide, between two that work
  const std::vector<std::string> angles = {"--angle", "20", "--angle", "-40", "--angle", "-20"};
  for (const char* format : {"table", "csv", "json"}) {
    SCOPED_TRACE(format);
    // When the events are asked for
    const BinaryRun run = run_marvane(folder.path(), with({"events", "--format", format}, angles));
    // Then the run fails, yet every row is printed in its order, the failed one with its reason
    EXPECT_EQ(run.status, 1);
    const std::string reason = "set points too far apart in SEEKER";
    EXPECT_NE(run.out.find(reason), std::string::npos) << run.out;
    EXPECT_LT(run.out.find("20.000"), run.out.find(reason));
    EXPECT_LT(run.out.find(reason), run.out.find("-20.000"));
  }
  const BinaryRun table = run_marvane(folder.path(), with({"events"}, angles));
  EXPECT_EQ(lines_of(table.out)[5],
            "  -40.000  cannot be placed: set points too far apart in SEEKER");
  const auto rows =
      csv_rows(run_marvane(folder.path(), with({"events", "--format", "csv"}, angles)).out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].at("slide_angle_deg"), "-40.000000");
  EXPECT_EQ(rows[1].at("front_lead_in"), "");
  EXPECT_EQ(rows[1].at("failure"), "set points too far apart in SEEKER");
  EXPECT_EQ(rows[2].at("failure"), "");
}

TEST(EventsCommand, GearIsFoundByItsTitleAmongAllTheRecordsAndFieldsAreSetForTheRun) {
  // Given a data file of eleven gears, more than the start-up lists
  const TempFolder folder;
  std::string records;
  for (int i = 1; i <= 11; i++)
    records += format_gear_record(titled(("Gear" + std::to_string(i)).c_str(), 4 + i * 0.01));
  write_text(folder.path() + "/MARDATA", records);
  // When the eleventh is asked for by title, and the demonstration gear with its dimensions
  const BinaryRun eleventh =
      run_marvane(folder.path(), {"events", "--gear", "Gear11", "--format", "csv"});
  const BinaryRun same = run_marvane(
      folder.path(), {"events", "--gear", "demo", "--set", "ab=4.11", "--format", "csv"});
  const BinaryRun changed = run_marvane(
      folder.path(), {"events", "--gear", "Gear11", "--set", "ab=4.25", "--format", "csv"});
  const BinaryRun demo =
      run_marvane(folder.path(), {"events", "--gear", "demo", "--format", "csv"});
  // Then the data file's gear (found whatever the case of the file's name) gives the numbers
  // of the same dimensions set on the command line
  ASSERT_EQ(eleventh.status, 0) << eleventh.err;
  EXPECT_EQ(eleventh.out, same.out);
  EXPECT_EQ(changed.out, demo.out);
  EXPECT_NE(eleventh.out, demo.out);
  // and the file named by --file is read from anywhere
  const BinaryRun elsewhere = run_marvane(
      fs::temp_directory_path().string(),
      {"events", "--file", folder.path() + "/MARDATA", "--gear", "Gear11", "--format", "csv"});
  EXPECT_EQ(elsewhere.out, eleventh.out);
  EXPECT_EQ(read_text(folder.path() + "/MARDATA"), records);
}

TEST(EventsCommand, TitleHeldTwiceIsTheFirstRecordOfItAndSaysSo) {
  // Given a data file where the gear was saved twice under one title, changed in between
  const TempFolder folder;
  write_text(folder.path() + "/mardata", format_gear_record(titled("Twin", 4.25)) +
                                             format_gear_record(titled("Other", 4.25)) +
                                             format_gear_record(titled("Twin", 4.4)));
  // When it is asked for by title
  const BinaryRun run = run_marvane(folder.path(), {"events", "--gear", "Twin", "--format", "csv"});
  const BinaryRun demo =
      run_marvane(folder.path(), {"events", "--gear", "demo", "--format", "csv"});
  // Then the first record of that title is taken, and the run says which it took
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, demo.out);
  EXPECT_NE(run.err.find("2 gears in 'mardata' are titled 'Twin'; this is record 1"),
            std::string::npos)
      << run.err;
}

TEST(EventsCommand, ValveOptionsReachTheEvents) {
  const TempFolder folder;
  const auto row_at_20 = [&](const std::vector<std::string>& options) {
    const BinaryRun run =
        run_marvane(folder.path(), with({"events", "--angle", "20", "--format", "csv"}, options));
    EXPECT_EQ(run.status, 0) << run.err;
    return csv_rows(run.out).at(0);
  };
  const auto plain = row_at_20({});
  const auto lapped = row_at_20({"--exhaust-lap", "0.05"});
  const auto inside = row_at_20({"--admission", "inside"});
  // An exhaust lap releases later; inside admission reads the demonstration gear's valve, set for
  // outside admission, as far from open at front dead centre
  EXPECT_GT(number(lapped, "front_release_pct"), number(plain, "front_release_pct"));
  EXPECT_EQ(lapped.at("front_cut_pct"), plain.at("front_cut_pct"));
  EXPECT_NEAR(number(plain, "front_lead_in"), 0.023, 5e-4);
  EXPECT_LT(number(inside, "front_lead_in"), -0.8);
}

struct BadInput {
  const char* what;
  std::string mardata;  // empty: no data file
  std::vector<std::string> args;
  int status;
  std::vector<std::string> says;
};

std::string two_gears() {
  return format_gear_record(titled("Alpha", 4.25)) + format_gear_record(titled("Beta", 4.3));
}

TEST(EventsCommand, BadInputGetsAClearMessageTheRightStatusAndNothingWritten) {
  locodata unfinished = titled("Unfinished", 0);
  unfinished.gh = 0;
  const BadInput cases[] = {
      {"unknown gear", two_gears(), {"--gear", "Gamma"}, 2, {"'Gamma'", "Alpha, Beta"}},
      {"several gears and none named",
       two_gears(),
       {},
       2,
       {"holds 2 gears", "--gear", "Alpha, Beta"}},
      {"a title but no data file", "", {"--gear", "Alpha"}, 2, {"'Alpha'", "--gear demo"}},
      {"field that does not exist", "", {"--set", "xy=1"}, 2, {"'xy'", "ab, cb"}},
      {"value that is no number", "", {"--set", "ab=four"}, 2, {"--set ab 'four'"}},
      {"slide neither straight nor curved", "", {"--set", "slide=2"}, 2, {"slide=2"}},
      {"malformed range", "", {"--angles", "-25:25"}, 2, {"'-25:25'", "FROM:TO:STEP"}},
      {"step of 0", "", {"--angles", "-5:5:0"}, 2, {"'-5:5:0'", "must not be 0"}},
      {"angle that is no number", "", {"--angle", "nan"}, 2, {"--angle"}},
      {"slide turned past the horizontal", "", {"--angle", "95"}, 2, {"--angle 95", "-90..90"}},
      {"slide angle of exactly 90", "", {"--angle", "-90"}, 2, {"--angle -90", "-90..90"}},
      {"range reaching past the horizontal",
       "",
       {"--angles", "60:120:30"},
       2,
       {"'60:120:30'", "90.000", "-90..90"}},
      {"unknown format", "", {"--format", "xml"}, 2, {"xml"}},
      {"angle and range at once", "", {"--angle", "1", "--angles", "1:2:1"}, 2, {"excludes"}},
      {"unknown option", "", {"--bogus"}, 2, {"--bogus"}},
      {"data file that is not there", "", {"--file", "nowhere/mardata"}, 2, {"nowhere/mardata"}},
      {"file damaged after its first record",
       format_gear_record(titled("Alpha", 4.25)) + "Beta\n-1\n4.25\nforty\n",
       {"--gear", "Alpha"},
       1,
       {"damaged", "record 1 ('Alpha')"}},
      {"file with no record", "garbage\n", {}, 1, {"no complete gear record"}},
      {"dimensions left at 0",
       format_gear_record(unfinished),
       {},
       1,
       {"ab must not be 0: the gear needs it",
        "gh must not be 0: the design aids work it out in the editor"}},
      {"value out of range", "", {"--set", "pn=1e155"}, 1, {"pn 1e+155 is out of range"}},
      {"huge lap", "", {"--set", "lap=1e308"}, 1, {"lap 1e+308 is out of range"}},
      {"huge negative crank", "", {"--set", "ab=-1e308"}, 1, {"ab -1e+308 is out of range"}},
      {"connecting rod of 0", "", {"--set", "cb=0"}, 1, {"cb must not be 0"}},
      {"slide centre nearly at the axle",
       "",
       {"--set", "jt=1e-300"},
       1,
       {"jt 1e-300 is out of range"}},
      {"gear that cannot be placed",
       "",
       {"--set", "fe=1"},
       1,
       {"cannot be placed: anchor link too short"}},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    // Given the data file of the case
    const TempFolder folder;
    const std::string mardata = folder.path() + "/mardata";
    if (!c.mardata.empty()) write_text(mardata, c.mardata);
    for (bool to_file : {false, true}) {
      // When the events are asked for, to standard output or to a file
      std::vector<std::string> args = with({"events"}, c.args);
      if (to_file) args = with(args, {"--output", "out.txt"});
      const BinaryRun run = run_marvane(folder.path(), args);
      // Then a message names what is wrong, the status says whose fault it is, and nothing is
      // written: no output, no file, the data file as it was
      EXPECT_EQ(run.status, c.status) << run.err;
      for (const std::string& part : c.says)
        EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_FALSE(fs::exists(folder.path() + "/out.txt"));
      if (!c.mardata.empty()) {
        EXPECT_EQ(read_text(mardata), c.mardata);
      }
      std::size_t files = 0;
      for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) files++;
      EXPECT_EQ(files, c.mardata.empty() ? 0u : 1u);
    }
  }
}

TEST(EveryCommand, RefusesAGearTheEditorRefusesWithTheEditorsReason) {
  const std::vector<std::vector<std::string>> commands = {
      {"events"},
      {"events", "--format", "json"},
      {"trace", "--angle", "20"},
      {"draw", "ovals", "--output", "out.svg"},
      {"draw", "gear", "--output", "out.dxf"},
      {"draw", "events", "--output", "out.png"},
      {"report", "--output", "out.pdf"},
      {"study", "--vary", "aq=8:9:1"},
      {"optimise", "--vary", "aq", "--evaluations", "10"},
      {"tolerance", "--tol", "0.005"},
  };
  const struct {
    const char* field;
    const char* value;
    const char* reason;
  } values[] = {
      {"pn", "1e155", "pn 1e+155 is out of range"},
      {"lap", "1e308", "lap 1e+308 is out of range"},
      {"cb", "0", "cb must not be 0"},
      {"ab", "-1e308", "ab -1e+308 is out of range"},
      {"jt", "1e-300", "jt 1e-300 is out of range"},
  };
  for (const auto& v : values) {
    for (bool from_file : {false, true}) {
      // Given the value set for the run, or held by the gear in the data file
      const TempFolder folder;
      locodata gear = demonstration_gear();
      set_title(&gear, "X");
      std::string record = format_gear_record(gear);
      if (from_file) {
        std::vector<std::string> lines;
        std::istringstream text(record);
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        for (std::size_t k = 0; k < kDimensions.size(); ++k)
          if (kDimensions[k].name == v.field) lines[2 + k] = v.value;
        record.clear();
        for (const std::string& line : lines) record += line + "\n";
        write_text(folder.path() + "/mardata", record);
      }
      for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(std::string(v.field) + "=" + v.value + (from_file ? " in the file, " : ", ") +
                     command[0]);
        // When a command is run on it
        std::vector<std::string> args = command;
        if (!from_file) args = with(args, {"--set", std::string(v.field) + "=" + v.value});
        const BinaryRun run = run_marvane(folder.path(), args);
        // Then it is refused with the editor's reason, and nothing is printed or drawn
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(v.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(
            fs::exists(folder.path() + "/out" + fs::path(command.back()).extension().string()));
        if (from_file) {
          EXPECT_EQ(read_text(folder.path() + "/mardata"), record);
        }
      }
    }
  }
}

TEST(EventsCommand, OutputFileGetsTheWholeResultInPlaceOfWhatWasThere) {
  const TempFolder folder;
  fs::create_directory(folder.path() + "/results");
  write_text(folder.path() + "/results/events.csv", "old contents\n");
  // Given an output file already there
  const BinaryRun to_stdout = run_marvane(folder.path(), {"events", "--format", "csv"});
  const BinaryRun to_file =
      run_marvane(folder.path(), {"events", "--format", "csv", "--output", "results/events.csv"});
  // Then it holds the whole table, nothing goes to standard output, and no other file is left
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_text(folder.path() + "/results/events.csv"), to_stdout.out);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path() + "/results"))
    files++;
  EXPECT_EQ(files, 1u);
  // and a folder that is not there is a failure that says so
  const BinaryRun nowhere =
      run_marvane(folder.path(), {"events", "--output", "missing/events.txt"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("missing/events.txt"), std::string::npos) << nowhere.err;
}

TEST(EventsCommand, EveryCommandHasItsHelp) {
  const TempFolder folder;
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lists;
  } cases[] = {
      {{"events", "--help"},
       {"--file", "--gear", "--set", "--angles", "--angle", "--exhaust-lap", "--admission",
        "--format", "--output"}},
      {{"trace", "--help"}, {"--angle", "--gear", "--set", "--format", "--output"}},
      {{"--help"}, {"--headless", "marvane events", "marvane trace"}},
  };
  for (const auto& c : cases) {
    const BinaryRun run = run_marvane(folder.path(), c.args);
    EXPECT_EQ(run.status, 0);
    for (const std::string& option : c.lists)
      EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

TEST(TraceCommand, OneRowPerCrankDegreeTurnedAsTheAnalysisTurnsIt) {
  const TempFolder folder;
  for (const auto& [angle, last] : {std::pair("20", "360"), std::pair("-20", "-360")}) {
    const BinaryRun run = run_marvane(folder.path(), {"trace", "--angle", angle});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), 361u);
    EXPECT_EQ(rows.front().at("crank_deg"), "0");
    EXPECT_EQ(rows.back().at("crank_deg"), last);
    EXPECT_EQ(rows.front().size(), 28u);  // crank, 7 figures, 10 joints as x and y
    EXPECT_EQ(rows.front().at("py_in"), "8.500000");
  }
}

// The events as a test reads them off the trace's valve travel and piston columns: the degree
// after each event, found by walking the revolution as the valve's edges open and close.
struct TracedEvents {
  std::vector<double> v, pct;  // valve travel, piston percent of stroke from front dead centre
  double at(int k) const { return v[k % 360]; }
  double pct_at(int k) const { return pct[k % 360]; }
  // The first degree k > from where open(k) differs from open(k - 1) and is `opening`.
  template <class Open>
  int first(int from, bool opening, const Open& open) const {
    for (int k = from + 1; k <= from + 360; k++)
      if (open(at(k)) != open(at(k - 1)) && open(at(k)) == opening) return k;
    ADD_FAILURE() << "no such event";
    return from;
  }
  int peak(int from, double sign) const {
    int k = from + 1;
    while (sign * at(k) > sign * at(k - 1)) k++;
    return k - 1;
  }
};

// The event's figure lies between the figures at the two degrees around it.
void expect_between(double figure, double one, double other, const char* what) {
  constexpr double kPrinted = 2e-6;  // six decimals each
  EXPECT_GE(figure, std::min(one, other) - kPrinted) << what;
  EXPECT_LE(figure, std::max(one, other) + kPrinted) << what;
}

TEST(TraceCommand, EventsAgreeWithWhatTheTracesOwnColumnsShow) {
  const TempFolder folder;
  constexpr double kLap = 0.43;
  for (const char* angle : {"20", "-20", "0.3", "10"}) {
    for (const char* exhaust_lap : {"0", "0.05", "-0.03"}) {
      SCOPED_TRACE(std::string(angle) + " exhaust lap " + exhaust_lap);
      // Given the trace and the events at the slide angle
      const std::vector<std::string> options = {"--angle",   angle,      "--exhaust-lap",
                                                exhaust_lap, "--format", "csv"};
      const auto trace = csv_rows(run_marvane(folder.path(), with({"trace"}, options)).out);
      const auto events = csv_rows(run_marvane(folder.path(), with({"events"}, options)).out);
      ASSERT_EQ(trace.size(), 361u);
      ASSERT_EQ(events.size(), 1u);
      const auto& e = events[0];
      TracedEvents t;
      for (const auto& row : trace) {
        t.v.push_back(number(row, "valve_travel_in"));
        t.pct.push_back(number(row, "piston_pct"));
      }
      const double lap = kLap, exhaust = std::stod(exhaust_lap);
      // When the test walks the trace: the front port takes steam while the travel is beyond the
      // lap, exhausts while it is beyond the exhaust lap the other way; the back port the
      // reverse
      const auto front_steam = [&](double v) { return v > lap; };
      const auto front_exhaust = [&](double v) { return -v > exhaust; };
      const auto back_steam = [&](double v) { return -v > lap; };
      const auto back_exhaust = [&](double v) { return v > exhaust; };
      const int front_peak = t.peak(0, 1), back_peak = t.peak(180, -1);
      const int front_cut = t.first(front_peak, false, front_steam);
      const int front_release = t.first(front_peak, true, front_exhaust);
      const int front_compression = t.first(front_release, false, front_exhaust);
      const int back_cut = t.first(back_peak, false, back_steam);
      const int back_release = t.first(back_peak, true, back_exhaust);
      const int back_compression = t.first(back_release, false, back_exhaust);
      const int front_admission = t.first(180, true, front_steam);  // before the turn ends
      const int back_admission = t.first(0, true, back_steam);
      // Then each event printed lies within the degree where the trace shows it
      const auto from_front = [&](int k) { return t.pct_at(k); };
      const auto from_back = [&](int k) { return 100 - t.pct_at(k); };
      expect_between(number(e, "front_cut_pct"), from_front(front_cut - 1), from_front(front_cut),
                     "front cut");
      expect_between(number(e, "front_release_pct"), from_front(front_release - 1),
                     from_front(front_release), "front release");
      expect_between(number(e, "front_compression_pct"), from_back(front_compression - 1),
                     from_back(front_compression), "front compression");
      expect_between(number(e, "back_cut_pct"), from_back(back_cut - 1), from_back(back_cut),
                     "back cut");
      expect_between(number(e, "back_release_pct"), from_back(back_release - 1),
                     from_back(back_release), "back release");
      expect_between(number(e, "back_compression_pct"), from_front(back_compression - 1),
                     from_front(back_compression), "back compression");
      expect_between(number(e, "front_admission_deg"), 360 - front_admission,
                     360 - (front_admission - 1), "front admission");
      expect_between(number(e, "back_admission_deg"), 180 - back_admission,
                     180 - (back_admission - 1), "back admission");
      // and without exhaust lap one passing of the valve's middle releases one end and
      // compresses the other
      if (exhaust == 0) {
        EXPECT_EQ(e.at("front_release_pct"), e.at("back_compression_pct"));
        EXPECT_EQ(e.at("back_release_pct"), e.at("front_compression_pct"));
      }
    }
  }
}

TEST(TraceCommand, AngleWhereTheLinkageCannotBePlacedFailsWithNothingWritten) {
  const TempFolder folder;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"trace", "--angle", "-40"},
        std::vector<std::string>{"trace", "--angle", "-40", "--output", "trace.csv"}}) {
    const BinaryRun run = run_marvane(folder.path(), args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("-40.000"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("set points too far apart in SEEKER"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(folder.path() + "/trace.csv"));
  }
  const BinaryRun no_angle = run_marvane(folder.path(), {"trace"});
  EXPECT_EQ(no_angle.status, 2);
  EXPECT_NE(no_angle.err.find("--angle"), std::string::npos) << no_angle.err;
}

// True when the bytes are well-formed UTF-8.
bool valid_utf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; k++)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST(Commands, TitleThatIsNotUtf8IsCarriedValidlyByEveryOutput) {
  // Given a data file whose gear's title holds a byte of another code page (0xE9, e acute in
  // Latin-1) and one that is a control code there (0x85)
  const TempFolder folder;
  locodata gear = demonstration_gear();
  set_title(&gear, "Caf\xE9_\x85");
  write_text(folder.path() + "/mardata", format_gear_record(gear));
  const struct {
    std::vector<std::string> args;
    std::string output;  // the file written, or empty for standard output
    std::string holds;   // the title as it must appear
  } cases[] = {
      {{"events", "--angle", "20"}, "", "Caf\u00e9_\\x85"},
      {{"events", "--angle", "20", "--format", "json"}, "", "Caf\u00e9_\\\\x85"},
      {{"trace", "--angle", "20", "--format", "json"}, "", "Caf\u00e9_\\\\x85"},
      {{"study", "--vary", "pn=19:21:1", "--format", "json"}, "", "Caf\u00e9_\\\\x85"},
      {{"draw", "ovals", "--angle", "20", "--output", "ovals.dxf"},
       "ovals.dxf",
       "Caf\\U+00E9_\\x85"},
      {{"draw", "events", "--angles", "10:20:5", "--output", "events.svg"}, "events.svg", ""},
      {{"draw", "gear", "--output", "gear.png"}, "gear.png", ""},
      {{"report", "--output", "report.pdf"}, "report.pdf", ""},
      // named as printed, or by its own bytes
      {{"events", "--gear", "Caf\u00e9_\\x85", "--angle", "20"}, "", "Caf\u00e9_\\x85"},
      {{"events", "--gear", "Caf\xE9_\x85", "--angle", "20"}, "", "Caf\u00e9_\\x85"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    // When a command writes it
    const BinaryRun run = run_marvane(folder.path(), c.args);
    // Then it ends normally, and what it writes is valid UTF-8 holding the title's letters
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = c.output.empty() ? run.out : read_text(folder.path() + "/" + c.output);
    EXPECT_FALSE(text.empty());
    if (c.output.empty() || c.output.ends_with(".dxf")) {
      EXPECT_TRUE(valid_utf8(text));
      EXPECT_NE(text.find(c.holds), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace marvane
