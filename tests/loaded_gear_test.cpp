// Gears as the data file gives them, whatever they hold: values that no entry field could hold
// and zeros the gear divides by are named and sent to the editor, a gear that cannot be placed is
// shown with its reason and mended there, and no number that is not one reaches a screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/ending.h"
#include "fixtures.h"
#include "gear/record_format.h"
#include "run_binary.h"
#include "screens/analysis.h"
#include "screens/program_state.h"
#include "scripted_session.h"

namespace marvane {
namespace {

// "nan", "-nan", "inf" or "-inf" as printf writes a number that is not one.
bool shows_a_non_number(const std::string& text) {
  static const std::regex non_number(R"((^|[^A-Za-z])-?(nan|inf)([^A-Za-z]|$))", std::regex::icase);
  return std::regex_search(text, non_number);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demonstration gear as the file holds it, under the title X, with one value's word
// replaced ("pn", "1e155"): the line of that field.
std::string demo_record_with(const std::string& field, const std::string& word) {
  locodata demo = demonstration_gear();
  set_title(&demo, "X");
  std::vector<std::string> lines;
  std::istringstream text(format_gear_record(demo));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  for (std::size_t k = 0; k < kDimensions.size(); ++k)
    if (kDimensions[k].name == field) lines[2 + k] = word;
  std::string record;
  for (const std::string& line : lines) record += line + "\n";
  return record;
}

struct TracedRun {
  BinaryRun run;
  std::string trace;
};

TracedRun run_with_data_file(const std::string& data_file, const std::string& keys) {
  const TempFolder folder;
  std::ofstream(std::filesystem::path(folder.path()) / "mardata", std::ios::binary) << data_file;
  TracedRun r;
  r.run = run_marvane(folder.path(), {"--headless", "--trace", "trace.txt"}, keys);
  r.trace = read_file(std::filesystem::path(folder.path()) / "trace.txt");
  return r;
}

TEST(LoadedGear, AValueNoFieldCouldHoldIsNamedAndNeverAnalysed) {
  struct Case {
    const char* field;
    const char* word;
    const char* fault;
  };
  const Case cases[] = {
      {"pn", "1e155", "pn 1e+155 is out of range"},
      {"lap", "1e308", "lap 1e+308 is out of range"},
      {"ab", "-1e10", "ab -1e+10 is out of range"},
      {"mn", "1e-12", "mn 1e-12 is out of range"},
      {"cb", "0", "cb must not be 0"},
      {"dg1", "0", "dg1 must not be 0"},
      {"pw", "-0", "pw must not be 0"},
      {"gh", "0.0", "gh must not be 0"},
  };
  for (const Case& c : cases) {
    for (const char* analysis : {"O20\n99\nq", "M20\n{WAIT 100}k99\nq"}) {
      SCOPED_TRACE(std::string(c.field) + " " + c.word + ", " + analysis);
      // Given a data file of one such gear, loaded without a question
      // When it goes to the editor unchanged and then to the analysis
      const TracedRun r =
          run_with_data_file(demo_record_with(c.field, c.word), std::string("xN") + analysis + "k");
      // Then the field is named above the dimension table as the editor opens, the analysis is
      // not begun, and the run ends naming it again; no "nan" or "inf" is ever shown
      EXPECT_EQ(r.run.status, 1) << r.run.err;
      EXPECT_NE(r.trace.find(std::string("0 325 1 ") + c.fault + "\n50 445 1 Any changes?\n"),
                std::string::npos)
          << r.trace;
      EXPECT_NE(r.trace.find(std::string("0 0 15 ") + c.fault + ", any key to proceed\n"),
                std::string::npos)
          << r.trace;
      EXPECT_EQ(r.trace.find("oval diagrams (O)"), std::string::npos);
      EXPECT_FALSE(shows_a_non_number(r.trace));
      EXPECT_FALSE(shows_a_non_number(r.run.out));
    }
  }
}

TEST(LoadedGear, ALeverShorterThanTheCrankIsMendedInTheEditor) {
  // Given a data file whose only gear has a vibrating lever shorter than the crank
  const std::string short_lever = demo_record_with("gh", "4.0");
  // When it is loaded, its lever typed anew in the editor, and the gear saved and analysed
  const std::string mend =
      "Y" + std::string(6, '\n') + "10.056\n" + "\n" + "Y" + std::string(11, '\n') + "NYmended\n";
  const TempFolder folder;
  std::ofstream(std::filesystem::path(folder.path()) / "mardata") << short_lever;
  const BinaryRun run =
      run_marvane(folder.path(), {"--headless", "--trace", "trace.txt"}, "x" + mend + "O20\n99\nq");
  const std::string trace = read_file(std::filesystem::path(folder.path()) / "trace.txt");
  // Then the editor opened with the reason above the table, and the mended gear was saved after
  // the old one and analysed
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(trace.find("0 325 1 vibrating lever shorter than the crank\n50 445 1 Any changes?"),
            std::string::npos)
      << trace;
  EXPECT_EQ(read_file(std::filesystem::path(folder.path()) / "mardata"),
            short_lever + demo_record_with("gh", "10.056000").replace(0, 1, "mended"));
  EXPECT_NE(
      trace.find("50 335 1          0.023    0.653     76.9    0.032    0.505     82.2    2.302"),
      std::string::npos);
}

TEST(LoadedGear, APassThatLeavesTheGearUnplaceableGoesBackToTheEditor) {
  // Given the demonstration gear, its valve rod shortened in a pass so that it cannot reach the
  // valve, then mended in a second pass
  // Up to the valve rod: slide .. mh, past the swing warning, at .. as
  const std::string pass_to = std::string("Y\n\n\n\n\n\n\n\nY\n\n\n\n\n\n\n\n\n");
  const std::string keys = "xx" + pass_to + "0.1\n\n" + pass_to + "20\n\nNNO99\nq";
  const TempFolder folder;
  const BinaryRun run = run_marvane(folder.path(), {"--headless", "--trace", "trace.txt"}, keys);
  const std::string trace = read_file(std::filesystem::path(folder.path()) / "trace.txt");
  // Then after the first pass the reason stands above the table and the editor goes on
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(trace.find("0 325 1 valve rod too short to reach the valve at mid gear\n"
                       "50 435 1 Any more changes?"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("oval diagrams (O)"), std::string::npos);
}

TEST(AnalysisGuards, NumbersThatOverflowAreReportedNotShown) {
  struct Case {
    const char* what;
    std::function<void(locodata*)> change;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"a valve rod too long for its square, ovals", [](locodata* g) { g->pn = 1e155; },
       "O20\n99\nq", "valve travel out of range\nany key to quit"},
      {"a valve rod too long for its square, moving picture", [](locodata* g) { g->pn = 1e155; },
       "M20\n{WAIT 100}k99\nq", "gear cannot be drawn to scale\nany key to quit"},
      {"a lap that overflows the cut-off, ovals", [](locodata* g) { g->lap = 1e308; }, "O20\n99\nq",
       "valve travel out of range\nany key to quit"},
      {"a lap too large for the valve sketch, moving picture", [](locodata* g) { g->lap = 1e308; },
       "M20\n{WAIT 100}k99\nq", "gear cannot be drawn to scale\nany key to quit"},
      {"no width to draw the gear to scale (4 ab + cb = 0)",
       [](locodata* g) { g->cb = -4 * g->ab; }, "M20\n{WAIT 100}k99\nq",
       "gear cannot be drawn to scale\nany key to quit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given the analysis of a gear that never went through the start-up's checks
    ScriptedSession session(std::string(c.keys) + "k");
    fixtures::start_demo_analysis(&session);
    c.change(program.x);
    // When it runs
    const int status = run_guarded(core);
    // Then it ends with a message on the text screen, and nothing drawn shows a non-number
    EXPECT_EQ(status, 1);
    const std::string transcript = session.transcript();
    EXPECT_NE(transcript.find(c.message), std::string::npos) << transcript;
    for (const auto& drawn : session.drawn)
      EXPECT_FALSE(shows_a_non_number(drawn.text)) << drawn.text;
  }
}

}  // namespace
}  // namespace marvane
