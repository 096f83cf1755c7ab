// The labelled gear diagram and the dimension table in the prompt strip below it.
#include "screens/gear_diagram.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gear/solver.h"
#include "platform/graphics.h"
#include "png_compare.h"
#include "screens/program_state.h"
#include "scripted_session.h"

namespace marvane {
namespace {

void start_graphics() {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

TEST(TableLines, ShowTheDemonstrationGear) {
  // Given the demonstration gear with its mid-gear slide angle
  fixtures::use_demo_gear();
  program.w_mid = 0.295;
  // When the table's texts are formatted
  const std::array<std::string, 6> lines = table_lines();
  // Then each value stands right-aligned in its field with three decimals
  const std::array<std::string, 6> expected = {
      "Marvane_demo",
      "ab=   4.250  cb=  40.000  cd=  10.000  fe=  10.056  de=   8.014",
      "dg1=   8.014  gg1=  2.000  gh=  10.056  mh=   1.136  mn=   0.000",
      "pn=  20.000  at=   7.585  jt=  22.000  aq=   8.500  as=   9.585",
      "fs=  38.000  lap=  0.430  port width=   0.560   slide valves",
      "slide radius=  20.000  approx mid gear slide angle= 0.3",
  };
  EXPECT_EQ(lines, expected);
}

TEST(TableLines, StraightSlideGivesNoRadius) {
  fixtures::use_straight_demo_gear();
  program.w_mid = -1.25;
  EXPECT_EQ(table_lines()[5], "straight slide,  approx mid gear slide angle=-1.2");
  // Any slide kind but -1 is straight
  program.x->slide = 7;
  EXPECT_EQ(table_lines()[5], "straight slide,  approx mid gear slide angle=-1.2");
}

TEST(TableLines, WideValuesPushTheLineRightAndLongLinesAreCutAtEighty) {
  // Given a crank radius too wide for its field, and a port width of sixty digits
  fixtures::use_demo_gear();
  program.x->ab = 12345.0;
  program.x->lap = -100.0;
  program.x->pw = 1e60;
  const std::array<std::string, 6> lines = table_lines();
  // Then the wide value pushes the rest of its line to the right
  EXPECT_EQ(lines[1], "ab=12345.000  cb=  40.000  cd=  10.000  fe=  10.056  de=   8.014");
  // And a line longer than eighty characters keeps its first eighty
  EXPECT_EQ(lines[4].size(), std::size_t(kTableLineLength));
  EXPECT_EQ(lines[4].substr(0, 38), "fs=  38.000  lap=-100.000  port width=");
}

TEST(Table, DrawsItsLinesFifteenPixelsApartInTheStrip) {
  // Given the diagram on the screen and the demonstration gear
  ScriptedSession session("");
  fixtures::use_demo_gear();
  program.w_mid = 0.295;
  start_graphics();
  picture();
  session.drawn.clear();
  // When the table is written
  table();
  // Then the title and the five lines stand at x = 50 from y = 20 of the strip, in blue
  const std::array<std::string, 6> lines = table_lines();
  decltype(session.drawn) expected;
  for (int k = 0; k < 6; ++k) expected.push_back({50, kStripTop + 20 + 15 * k, BLUE, lines[k]});
  EXPECT_EQ(session.drawn, expected);
}

TEST(Table, GivesTheSamePictureWhenCalledAgain) {
  // Given a table written over a question left in the strip
  ScriptedSession session("");
  fixtures::use_demo_gear();
  start_graphics();
  picture();
  outtextxy(50, 110, "Any more changes?");
  table();
  const Framebuffer once = screen_frame();
  // When it is written again after the values changed back and forth
  program.x->ab = 99999.0;
  table();
  program.x->ab = 4.25;
  table();
  // Then the strip shows the same as before
  EXPECT_EQ(screen_frame().pixels, once.pixels);
}

TEST(Picture, LeavesTheStripAsViewportInBlueOnLightGreyWithDashes) {
  ScriptedSession session("");
  start_graphics();
  picture();
  const DeviceState& s = device_state();
  EXPECT_EQ(s.colour, BLUE);
  EXPECT_EQ(getbkcolor(), LIGHTGRAY);
  EXPECT_EQ(s.linestyle, DASHED_LINE);
  EXPECT_EQ((std::array{s.vp_left, s.vp_top, s.vp_right, s.vp_bottom}),
            (std::array{0, kStripTop, 639, 479}));
  EXPECT_TRUE(s.vp_clip);
  // And nothing has been drawn in the strip yet
  for (int y = kStripTop; y < 480; ++y)
    for (int xx = 0; xx < 640; ++xx) ASSERT_EQ(screen_frame().at(xx, y), 0) << xx << "," << y;
}

TEST(Picture, DrawsTheMechanismInItsColours) {
  ScriptedSession session("");
  start_graphics();
  picture();
  struct Probe {
    int x, y, colour;
    const char* what;
  };
  const Probe probes[] = {
      {50, 160, BLUE, "crosshead end of the connecting rod"},
      {300, 160, BLUE, "connecting rod"},
      {500, 160, GREEN, "crank"},
      {525, 220, BLUE, "foot of the crank circle, in a gap of the dashes"},
      {585, 160, BLUE, "front of the crank circle"},
      {125, 225, BLUE, "anchor link"},
      {95, 180, GREEN, "drive beam at e"},
      {215, 158, GREEN, "drive beam between d and g"},
      {134, 56, BLUE, "valve end of the valve rod"},
      {329, 86, BLUE, "lower end of the slide"},
      {525, 30, RED, "top of the vertical through a (a dash starts there)"},
      {535, 270, RED, "s end of the level of f"},
      {255, 140, RED, "g1"},
  };
  for (const Probe& p : probes) EXPECT_EQ(screen_frame().at(p.x, p.y), p.colour) << p.what;
}

TEST(Picture, AndTableOfTheDemonstrationGearMatchTheReference) {
  // Given the demonstration gear and its mid-gear slide angle
  ScriptedSession session("");
  fixtures::use_demo_gear();
  start_graphics();
  // When the diagram and the table are drawn, as at start-up
  picture();
  program.w_mid = mid_gear(*program.x);
  table();
  // Then the screen is the reference picture, pixel for pixel
  EXPECT_TRUE(matches_golden(screen_frame(), "gear_diagram_demo"));
}

}  // namespace
}  // namespace marvane
