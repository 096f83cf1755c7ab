// Charts in a box: axes, ticks and legends, and curves added point by point.
#include "boxutil/axes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "text_recorder.h"

namespace marvane {
namespace {

class Axes : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::start_graphics(&front);
    drawbox(&screen, 0, 0, 1, 1, BLACK, BLACK);
    setcolor(RED);
  }
  void TearDown() override {
    set_front_end(nullptr);
    max_x = max_y = 0;
  }

  static int px(int x, int y) { return screen_frame().at(x, y); }
  static int red_in_row(int y) {
    int n = 0;
    for (int x = 0; x < kScreenWidth; ++x) n += px(x, y) == RED;
    return n;
  }
  static int red_in_column(int x) {
    int n = 0;
    for (int y = 0; y < kScreenHeight; ++y) n += px(x, y) == RED;
    return n;
  }
  static int red_pixels() {
    int n = 0;
    for (auto p : screen_frame().pixels) n += p == RED;
    return n;
  }

  BOX screen;
  AXIS axis;
  TextRecorder front;
};

// On the whole-screen box, data ranges of -1..1 put both axes through the middle: the x axis on
// row 239 from column 31 to 607, the y axis on column 319 from row 455 to 23.

TEST_F(Axes, TicksRunFromFiveToNinetyFivePercentOfTheBox) {
  // Given five x ticks and three y ticks
  axes(&screen, &axis, -1, 1, 5, "", -1, 1, 3, "");
  // Then the x ticks hang below the axis at 0.05, 0.275, 0.5, 0.725 and 0.95 of the width
  EXPECT_EQ(red_in_row(248), 5);
  for (int col : {31, 175, 319, 463, 607}) EXPECT_EQ(px(col, 248), RED) << col;
  EXPECT_EQ(px(31, 251), RED);  // 2.5 percent of the box height below the axis
  EXPECT_NE(px(31, 252), RED);
  // And the y ticks reach left of the axis at 0.05, 0.5 and 0.95 of the height
  EXPECT_EQ(red_in_column(310), 3);  // the middle one lies on the x axis
  for (int row : {455, 239, 23}) EXPECT_EQ(px(310, row), RED) << row;
  EXPECT_EQ(px(303, 23), RED);
  EXPECT_NE(px(302, 23), RED);
  // And the ranges are kept for graph
  EXPECT_DOUBLE_EQ(axis.x_min, -1);
  EXPECT_DOUBLE_EQ(axis.y_max, 1);
}

TEST_F(Axes, TickCountsBelowTwoDrawNoTicks) {
  for (int ticks : {1, 0, -3}) {
    SCOPED_TRACE(ticks);
    reset_graphics();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    setcolor(RED);
    axes(&screen, &axis, -1, 1, ticks, "", -1, 1, ticks, "");
    // Only the axes themselves cross the row below the x axis and the column left of the y axis
    EXPECT_EQ(red_in_row(248), 1);
    EXPECT_EQ(red_in_column(310), 1);
  }
}

TEST_F(Axes, ARangeWithoutZeroPutsTheAxisOutsideThePlotArea) {
  // Given a small box in the middle of the screen and an x range of 1..3
  BOX box;
  drawbox(&box, 0.4, 0.4, 0.2, 0.2, BLACK, BLACK);
  setcolor(RED);
  axes(&box, &axis, 1, 3, 0, "", -1, 1, 0, "");
  // Then the y axis stands at box x -0.4, column 204, left of the box (which starts at 255),
  // from box y 0.05 to 0.95 (rows 282 to 196)
  EXPECT_EQ(px(204, 239), RED);
  EXPECT_EQ(px(204, 282), RED);
  EXPECT_EQ(px(204, 196), RED);
  EXPECT_NE(px(204, 283), RED);
  EXPECT_NE(px(255, 260), RED);
}

TEST_F(Axes, LegendsAreDrawnAsTheyStandBesideTheirAxes) {
  // Given legends holding conversion introducers
  axes(&screen, &axis, -1, 1, 0, "time %s", -1, 1, 0, "100%d");
  // Then the y legend is drawn upward 12 pixels right of the y axis at 0.9 of the height, the
  // x legend across 12 pixels above the x axis at 0.7 of the width, both as written
  ASSERT_EQ(front.texts.size(), 2u);
  EXPECT_EQ(front.texts[0].text, "100%d");
  EXPECT_EQ(front.texts[0].direction, VERT_DIR);
  EXPECT_EQ(front.texts[0].x, 331);
  EXPECT_EQ(front.texts[0].y, 47);
  EXPECT_EQ(front.texts[1].text, "time %s");
  EXPECT_EQ(front.texts[1].direction, HORIZ_DIR);
  EXPECT_EQ(front.texts[1].x, 447);
  EXPECT_EQ(front.texts[1].y, 227);
  EXPECT_EQ(device_state().textdirection, HORIZ_DIR);
}

TEST_F(Axes, AnEmptyRangeDrawsNothing) {
  const struct { double x_min, x_max, y_min, y_max; } ranges[] = {{2, 2, -1, 1}, {-1, 1, 0, 0}};
  for (const auto& r : ranges) {
    axes(&screen, &axis, r.x_min, r.x_max, 5, "x", r.y_min, r.y_max, 5, "y");
    EXPECT_EQ(red_pixels(), 0);
    EXPECT_TRUE(front.texts.empty());
    EXPECT_DOUBLE_EQ(axis.x_max, r.x_max);
    // And graph on that chart draws and keeps nothing
    GRAPH curve{0, 0.5, 0.5};
    graph(&screen, &axis, &curve, 1, 1);
    EXPECT_EQ(red_pixels(), 0);
    EXPECT_EQ(curve.first_time, 0);
    EXPECT_DOUBLE_EQ(curve.old_xx, 0.5);
  }
}

TEST_F(Axes, GraphStartsACurveWithoutDrawingAndJoinsTheNextPoint) {
  axes(&screen, &axis, 0, 10, 0, "", 0, 10, 0, "");
  setcolor(GREEN);
  GRAPH curve;
  curve.first_time = 1;
  // When the first point (5, 5) is given: box point (0.5, 0.5)
  graph(&screen, &axis, &curve, 5, 5);
  // Then nothing is drawn, the curve has begun, and its point is kept
  int green = 0;
  for (auto p : screen_frame().pixels) green += p == GREEN;
  EXPECT_EQ(green, 0);
  EXPECT_EQ(curve.first_time, 0);
  EXPECT_DOUBLE_EQ(curve.old_xx, 0.5);
  EXPECT_DOUBLE_EQ(curve.old_yy, 0.5);
  // When the second point (10, 5) is given: box point (0.95, 0.5)
  graph(&screen, &axis, &curve, 10, 5);
  // Then a line joins them along row 239, from column 319 to 607
  EXPECT_EQ(px(319, 239), GREEN);
  EXPECT_EQ(px(607, 239), GREEN);
  EXPECT_NE(px(608, 239), GREEN);
  EXPECT_DOUBLE_EQ(curve.old_xx, 0.95);
}

TEST_F(Axes, AFirstTimeOtherThanOneDrawsFromTheStoredPointAtOnce) {
  axes(&screen, &axis, 0, 10, 0, "", 0, 10, 0, "");
  setcolor(GREEN);
  // Given a curve whose first_time holds 2 and whose last point is the box's lower left
  GRAPH curve{2, 0, 0};
  // When a point is given at data (0, 0), box point (0.05, 0.05)
  graph(&screen, &axis, &curve, 0, 0);
  // Then a line is drawn from (0, 479) to (31, 455)
  EXPECT_EQ(px(0, 479), GREEN);
  EXPECT_EQ(px(31, 455), GREEN);
  EXPECT_EQ(curve.first_time, 2);
}

}  // namespace
}  // namespace marvane
