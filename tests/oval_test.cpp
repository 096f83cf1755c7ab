// The oval diagram, its grid and the row of valve events under it, for the demonstration gear
// swept by the mechanism solver as the analysis loop sweeps it.
#include "display/oval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/summary.h"
#include "fixtures.h"
#include "gear/sweep.h"
#include "platform/frontend.h"
#include "platform/graphics.h"
#include "png_compare.h"
#include "screens/program_state.h"
#include "text_recorder.h"

namespace marvane {
namespace {

class OvalScreen : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::start_demo_analysis(&screen); }
  void TearDown() override {
    set_front_end(nullptr);
    reset_graphics();
  }
  static bool red(int x, int y) { return screen_frame().at(x, y) == RED; }
  // The rows between the first two grid columns where a horizontal line was drawn.
  static std::vector<int> rows_with_red_between_columns() {
    std::vector<int> rows;
    for (int y = 0; y < kScreenHeight; y++) {
      bool any = false;
      for (int x = 64; x < 114; x++) any = any || red(x, y);
      if (any) rows.push_back(y);
    }
    return rows;
  }

  TextRecorder screen;
};

constexpr int kGridColumns[] = {63, 114, 165, 216, 267, 318, 369, 420, 471, 522, 573};

TEST_F(OvalScreen, GridHasElevenColumnsAndFiveRowsForTheDemoGear) {
  // When the grid is drawn for the lap and port width of the demonstration gear
  grid(program.x->lap, program.x->pw);

  // Then the eleven dashed columns run from row 47 to row 239 and nowhere else
  std::vector<int> columns;
  for (int xx = 0; xx < kScreenWidth; xx++)
    if (red(xx, 50) && red(xx, 70)) columns.push_back(xx);
  EXPECT_EQ(columns, std::vector<int>(std::begin(kGridColumns), std::end(kGridColumns)));
  for (int column : kGridColumns) {
    EXPECT_TRUE(red(column, 47) && red(column, 239)) << column;
    EXPECT_FALSE(red(column, 46) || red(column, 240)) << column;
  }
  // And the five lines lie on rows 239, 185, 143, 102 and 47, reaching from 63 to column 575
  EXPECT_EQ(rows_with_red_between_columns(), (std::vector<int>{47, 102, 143, 185, 239}));
  for (int row : {239, 185, 143, 102, 47}) {
    EXPECT_TRUE(red(63, row) && red(575, row)) << row;
    EXPECT_FALSE(red(62, row) || red(576, row)) << row;
  }
  // And the heading of the table is written in blue; the colour stays blue, the style dashed
  ASSERT_EQ(screen.texts.size(), 2u);
  EXPECT_EQ(screen.texts[0].text,
            "slide    front    front    front     back     back     back     max");
  EXPECT_EQ(screen.texts[1].text,
            "angle     lead     port      cut     lead     port      cut   diedisp");
  EXPECT_EQ(screen.texts[0].x, 50);
  EXPECT_EQ(screen.texts[0].y, 300);
  EXPECT_EQ(screen.texts[1].y, 315);
  EXPECT_EQ(screen.texts[1].colour, BLUE);
  EXPECT_EQ(getcolor(), BLUE);
  EXPECT_EQ(device_state().linestyle, DASHED_LINE);
  EXPECT_EQ(getbkcolor(), LIGHTGRAY);
}

TEST_F(OvalScreen, WithoutLapTheLapLinesFallOnTheMiddle) {
  for (double pw : {program.x->pw, 0.0}) {
    cleardevice();
    grid(0, pw);
    EXPECT_EQ(rows_with_red_between_columns(), (std::vector<int>{47, 143, 239})) << pw;
  }
}

TEST_F(OvalScreen, WithoutAScaleNoOvalIsDrawn) {
  // Given a sweep, and a stroke or a port opening of 0
  double pistrav[kRevolution] = {}, valtrav[kRevolution] = {};
  for (int k = 0; k < kRevolution; k++) valtrav[k] = 0.1 * k;
  const struct { double ab, lap, pw; } cases[] = {{0, 0.43, 0.56}, {4.25, 0, 0}};
  for (const auto& c : cases) {
    // When the oval is plotted
    plot(pistrav, valtrav, c.ab, c.lap, c.pw);
    // Then the screen stays blank
    for (auto pixel : screen_frame().pixels) ASSERT_EQ(pixel, 0);
  }
}

TEST(OvalScale, MapsTheStrokeAndTheFullOpeningToTheGrid) {
  constexpr double kTolerance = 1e-9;
  const double ab = 4.25, lap = 0.43, pw = 0.56;
  EXPECT_NEAR(xscale(-ab, ab), 63.9, kTolerance);
  EXPECT_NEAR(xscale(0, ab), 319.5, kTolerance);
  EXPECT_NEAR(xscale(ab, ab), 575.1, kTolerance);
  EXPECT_NEAR(yscale(lap + pw, lap, pw), 47.9, kTolerance);
  EXPECT_NEAR(yscale(lap, lap, pw), 479 * (0.3 - 0.2 * lap / (lap + pw)), kTolerance);
  EXPECT_NEAR(yscale(0, lap, pw), 143.7, kTolerance);
  EXPECT_NEAR(yscale(-(lap + pw), lap, pw), 239.5, kTolerance);
}

TEST_F(OvalScreen, TravelBeyondTheFullOpeningIsDrawnOutsideTheGrid) {
  // Given an oval whose travel reaches 1.2 times lap + port width
  const double ab = program.x->ab, lap = program.x->lap, pw = program.x->pw;
  double pistrav[kRevolution], valtrav[kRevolution];
  for (int k = 0; k < kRevolution; k++) {
    pistrav[k] = -ab * std::cos(k * 3.141592653589793 / 180);
    valtrav[k] = 1.2 * (lap + pw) * std::sin(k * 3.141592653589793 / 180);
  }
  // When it is plotted
  plot(pistrav, valtrav, ab, lap, pw);
  // Then at mid stroke it stands on row 28 above the grid's top line and on row 258 below its
  // bottom line, in solid blue
  EXPECT_EQ(screen_frame().at(319, 28), BLUE);
  EXPECT_EQ(screen_frame().at(319, 258), BLUE);
  EXPECT_EQ(screen_frame().at(to_pixel(xscale(pistrav[0], ab)), 143), BLUE);
  EXPECT_EQ(getcolor(), BLUE);
  EXPECT_EQ(device_state().linestyle, SOLID_LINE);
}

// The rows of the valve-event table for three slide angles of the demonstration gear.
struct DemoRow {
  double w;
  const char* row;
};
constexpr DemoRow kDemoRows[] = {
    {0.3, "         0.050    0.051      7.1    0.050    0.051      5.9    2.129"},
    {20, "         0.023    0.653     76.9    0.032    0.505     82.2    2.302"},
    {-20, "         0.070    0.498     81.4    0.076    0.611     75.5    2.290"},
};

TEST_F(OvalScreen, SummaryRowsOfTheDemoGearReadAsTheTableGives) {
  int run = 1;
  for (const DemoRow& expected : kDemoRows) {
    // Given a sweep at the slide angle
    const Sweep s = sweep(*program.x, expected.w);
    screen.texts.clear();
    // When the row is written for this run
    summary(s.posn_c.data(), s.valtrav.data(), s.maxdie, program.x->ab, program.x->lap, run);
    // Then it reads character for character as the table gives, on the run's row
    ASSERT_EQ(screen.texts.size(), 1u);
    EXPECT_EQ(screen.texts[0].text, expected.row) << "slide angle " << expected.w;
    EXPECT_EQ(screen.texts[0].x, 50);
    EXPECT_EQ(screen.texts[0].y, 320 + 15 * run);
    EXPECT_EQ(screen.texts[0].colour, BLUE);
    run++;
  }
}

TEST_F(OvalScreen, WithoutLapTheCutOffIsWhereTheValvePassesItsMiddle) {
  // Given the demonstration gear's sweep at slide angle 20, read as if the valve had no lap
  const Sweep s = sweep(*program.x, 20);
  // When the events are read off
  const ValveEvents events = valve_events(s.posn_c.data(), s.valtrav.data(), program.x->ab, 0);
  // Then both ports cut off late in the stroke, where the travel changes sign, not in garbage
  ASSERT_TRUE(events.front_cut && events.back_cut);
  for (double cut : {*events.front_cut, *events.back_cut}) {
    EXPECT_GT(cut, 90);
    EXPECT_LE(cut, 100);
  }
}

TEST_F(OvalScreen, ScreenOfThreeSlideAnglesMatchesItsReference) {
  // Given the grid and, for slide angles 0.3, 20 and -20, the oval and the row of each
  grid(program.x->lap, program.x->pw);
  int run = 1;
  for (const DemoRow& r : kDemoRows) {
    const Sweep s = sweep(*program.x, r.w);
    plot(s.posn_c.data(), s.valtrav.data(), program.x->ab, program.x->lap, program.x->pw);
    summary(s.posn_c.data(), s.valtrav.data(), s.maxdie, program.x->ab, program.x->lap, run++);
  }
  // Then the screen is, pixel for pixel, the reference picture
  EXPECT_TRUE(matches_golden(screen_frame(), "oval_screen"));
}

}  // namespace
}  // namespace marvane
