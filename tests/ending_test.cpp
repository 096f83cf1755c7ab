// The one place where the program ends: each kind of ending, its steps in their order, and its
// exit status.
#include "app/ending.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gear/gear_error.h"
#include "gear/record_format.h"
#include "gear/solver.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/program_end.h"
#include "run_binary.h"
#include "screens/file_menu.h"
#include "screens/program_state.h"

namespace marvane {
namespace {

// Writes down what the ending does, in order.
class StepRecorder : public HeadlessFrontEnd {
 public:
  explicit StepRecorder(const std::string& keys)
      : HeadlessFrontEnd(parse_key_script(keys), HeadlessOptions{}) {}
  int wait_key() override {
    steps.push_back("key");
    return HeadlessFrontEnd::wait_key();
  }
  void text_written(const std::string& text, int, int) override { steps.push_back("text " + text); }
  void graphics_text(int x, int y, int, const std::string& text) override {
    steps.push_back("draw " + std::to_string(x) + "," + std::to_string(y) + " " + text);
  }
  void mode_changed(bool graphics) override {
    steps.push_back(graphics ? "graphics on" : "graphics off");
    HeadlessFrontEnd::mode_changed(graphics);
  }
  std::vector<std::string> steps;
};

struct Case {
  const char* name;
  std::function<void()> failure;
  std::vector<std::string> steps;  // after the graphics screen has started
  int status;
};

TEST(Ending, EachEndingKeepsItsOrderOfSteps) {
  const Case cases[] = {
      {"math failure",
       [] {
         locodata gear = demonstration_gear();
         gear.gh = 1;  // a lever that cannot reach the slide
         gear.rs = 5;
         calculate(gear, fixed_points(gear), 0, 0);
       },
       {"graphics off", "text set points too far apart in SEEKER\nany key to quit", "key"},
       1},
      {"root finder",
       [] {
         throw GearError(GearError::Kind::Math, "Maximum number of iterations exceeded in RTSEC");
       },
       {"graphics off", "text Maximum number of iterations exceeded in RTSEC\nany key to quit",
        "key"},
       1},
      {"linkage",
       [] {
         moveto(30, 40);
         locodata gear = demonstration_gear();
         gear.fs = 100;  // the anchor point out of reach
         calculate(gear, fixed_points(gear), 0, 0);
       },
       {"draw 30,40 anchor link too short, any key to proceed", "key", "graphics off"},
       1},
      {"declined",
       [] { throw ProgramEnd(ProgramEnd::Screen::Quiet, "declined to go on", 0); },
       {"graphics off"},
       0},
  };
  for (const Case& c : cases) {
    StepRecorder front("k");
    fixtures::start_graphics(&front);
    front.steps.clear();
    EXPECT_EQ(run_guarded(c.failure), c.status) << c.name;
    EXPECT_EQ(front.steps, c.steps) << c.name;
    EXPECT_FALSE(graphics_active()) << c.name;
    set_front_end(nullptr);
  }
}

TEST(Ending, AnEndingWithoutItsLastKeyEndsWithStatusThree) {
  StepRecorder front("");
  fixtures::start_graphics(&front);
  EXPECT_EQ(run_guarded([] {
              throw GearError(GearError::Kind::Math,
                              "Root must be bracketed for bisection in RTBIS");
            }),
            3);
  set_front_end(nullptr);
}

TEST(Ending, AGearWhoseAnchorIsOutOfReachStopsAtTheFirstCrankAngle) {
  // Given a data file of one gear whose anchor point lies far from the drive beam
  const TempFolder folder;
  fixtures::use_demo_gear();
  program.x->fs = 200;
  std::ofstream(std::filesystem::path(folder.path()) / "mardata") << format_gear_record(*program.x);
  // When it is analysed without changes
  const BinaryRun run = run_marvane(folder.path(), {"--headless", "--trace", "trace.txt"}, "xNOk");
  // Then the analysis stops before its first question, with the message, a key and status 1
  std::ifstream trace(std::filesystem::path(folder.path()) / "trace.txt");
  std::string line, last;
  bool asked = false;
  while (std::getline(trace, line)) {
    asked |= line.find("oval diagrams (O)") != std::string::npos;
    last = line;
  }
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_FALSE(asked);
  EXPECT_EQ(last, "0 0 1 anchor link too short, any key to proceed");
}

}  // namespace
}  // namespace marvane
