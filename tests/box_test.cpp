// The box toolkit's mappings, drawing and formatted text.
#include "boxutil/box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "text_recorder.h"

namespace marvane {
namespace {

class Box : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::start_graphics(&front);
    max_x = max_y = 0;
  }
  void TearDown() override {
    set_front_end(nullptr);
    max_x = max_y = 0;
  }

  static int px(int x, int y) { return screen_frame().at(x, y); }
  static std::pair<int, int> position() { return {device_state().cp_x, device_state().cp_y}; }

  TextRecorder front;
};

TEST_F(Box, BeforeAnyRefreshEveryBoxPointIsPixelZero) {
  // Given a box record filled by hand, with no refreshing call yet
  const BOX box{0.2, 0.3, 0.4, 0.5, BLUE, WHITE};
  moveto(50, 60);
  // When a box point is moved to
  bmov(&box, 0.7, 0.9);
  // Then it lands on pixel (0, 0)
  EXPECT_EQ(position(), std::make_pair(0, 0));
}

TEST_F(Box, DrawboxStoresTheBoxAndDrawsItFilledAndOutlined) {
  // Given a box a quarter of the screen high, half as wide, from (0.25, 0.5)
  BOX box;
  // When it is drawn in blue on white
  drawbox(&box, 0.25, 0.5, 0.5, 0.25, BLUE, WHITE);
  // Then the record holds it, the screen size is known, and the device keeps its colours
  EXPECT_DOUBLE_EQ(box.ox, 0.25);
  EXPECT_DOUBLE_EQ(box.h, 0.25);
  EXPECT_EQ(box.fgcol, BLUE);
  EXPECT_EQ(box.bgcol, WHITE);
  EXPECT_EQ(max_x, 639);
  EXPECT_EQ(max_y, 479);
  EXPECT_EQ(device_state().colour, BLUE);
  EXPECT_EQ(device_state().fillstyle, SOLID_FILL);
  EXPECT_EQ(device_state().fillcolour, WHITE);
  // And the corners (159, 119) and (479, 239) are outlined, the inside filled, outside untouched
  EXPECT_EQ(px(159, 119), BLUE);
  EXPECT_EQ(px(479, 239), BLUE);
  EXPECT_EQ(px(300, 180), WHITE);
  EXPECT_EQ(px(158, 180), 0);
  EXPECT_EQ(px(300, 240), 0);
}

TEST_F(Box, BoxAndScreenPointsMapToTheirPixels) {
  BOX box;
  drawbox(&box, 0.25, 0.5, 0.5, 0.25, BLUE, WHITE);
  struct Case {
    const char* what;
    double x, y;
    bool screen;
    int col, row;
  };
  const Case cases[] = {
      {"box lower left", 0, 0, false, 159, 239},
      {"box upper right", 1, 1, false, 479, 119},
      {"outside the box, not clipped", 2, -1, false, 798, 359},
      {"screen lower left", 0, 0, true, 0, 479},
      {"screen upper right", 1, 1, true, 639, 0},
      {"screen middle, 319.5 and 239.5 truncated", 0.5, 0.5, true, 319, 239},
      // -0.639 and 479.479: toward zero, not down
      {"just left of the screen", -0.001, -0.001, true, 0, 479},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.screen)
      amov(c.x, c.y);
    else
      bmov(&box, c.x, c.y);
    EXPECT_EQ(position(), std::make_pair(c.col, c.row));
  }
}

TEST_F(Box, AColumnOf99Point9IsColumn99) {
  // Given a box whose left edge falls at column 99.9
  BOX box;
  drawbox(&box, 99.9 / 639, 0, 0.5, 0.5, BLUE, WHITE);
  // When its left edge is moved to
  bmov(&box, 0, 0);
  // Then the column is truncated
  EXPECT_EQ(device_state().cp_x, 99);
}

TEST_F(Box, BdrawAndAdrawDrawInTheCurrentColour) {
  BOX box;
  drawbox(&box, 0, 0, 1, 1, BLUE, BLACK);
  setcolor(RED);
  bmov(&box, 0.1, 0.5);
  bdraw(&box, 0.2, 0.5);  // columns 63 to 127 on row 239
  amov(0.5, 0.9);
  adraw(0.5, 0.8);  // column 319, rows 47 to 95
  EXPECT_EQ(px(63, 239), RED);
  EXPECT_EQ(px(127, 239), RED);
  EXPECT_EQ(px(128, 239), 0);
  EXPECT_EQ(px(319, 47), RED);
  EXPECT_EQ(px(319, 95), RED);
  EXPECT_EQ(position(), std::make_pair(319, 95));
}

TEST_F(Box, RadiusIsAFractionOfTheBoxWidth) {
  // Given a box half the screen wide: a radius of 0.25 is 639 * 0.5 * 0.25 = 79.875 -> 79 pixels
  BOX box;
  drawbox(&box, 0.25, 0.25, 0.5, 0.5, BLUE, BLACK);
  setcolor(RED);
  // When a circle is drawn at the box's middle (319, 239)
  bcircle(&box, 0.5, 0.5, 0.25);
  // Then it passes 79 pixels right of the centre and 79 above, not 80
  EXPECT_EQ(px(319 + 79, 239), RED);
  EXPECT_NE(px(319 + 80, 239), RED);
  EXPECT_EQ(px(319, 239 - 79), RED);
  EXPECT_NE(px(319, 239 - 80), RED);
}

TEST_F(Box, ArcAnglesAreTruncatedAndPiesliceFills) {
  BOX box;
  drawbox(&box, 0, 0, 1, 1, BLUE, BLACK);
  setcolor(RED);
  // A radius of 0.05 is 31 pixels; 89.9 degrees is truncated to 89, which leaves the top out
  barc(&box, 0.5, 0.5, 0.0, 89.9, 0.05);
  EXPECT_EQ(px(319 + 31, 239), RED);
  EXPECT_NE(px(319, 239 - 31), RED);
  EXPECT_NE(px(319 - 31, 239), RED);
  // The quarter pie from 9 to 6 o'clock round (127, 239), in the fill set before
  setfillstyle(SOLID_FILL, GREEN);
  bpieslice(&box, 0.2, 0.5, 180, 270, 0.05);
  EXPECT_EQ(px(127 - 10, 239 + 10), GREEN);
  EXPECT_NE(px(127 + 10, 239 + 10), GREEN);
}

TEST_F(Box, BbarFillsBetweenBoxPointsWithoutOutline) {
  BOX box;
  drawbox(&box, 0, 0, 1, 1, BLUE, BLACK);
  setcolor(RED);
  // From box point (0.1, 0.1) over 0.1 by 0.1 of the box: columns 63..127, rows 383..431
  bbar(&box, 0.1, 0.1, 0.1, 0.1, YELLOW);
  EXPECT_EQ(device_state().fillcolour, YELLOW);
  EXPECT_EQ(px(63, 431), YELLOW);
  EXPECT_EQ(px(127, 383), YELLOW);
  EXPECT_EQ(px(128, 400), 0);
  EXPECT_EQ(px(100, 382), 0);
}

TEST_F(Box, BoxborderIsInsetByAHundredthOfTheScreen) {
  BOX box;
  drawbox(&box, 0.25, 0.25, 0.5, 0.5, BLUE, BLACK);
  // When the border is drawn in red: corners (166, 354) and (472, 124)
  boxborder(&box, RED);
  EXPECT_EQ(device_state().colour, RED);
  EXPECT_EQ(px(166, 354), RED);
  EXPECT_EQ(px(472, 124), RED);
  EXPECT_EQ(px(166, 200), RED);
  EXPECT_NE(px(165, 200), RED);
}

TEST_F(Box, BprintfAndAprintfWriteAtTheirPointsAndReturnTheCount) {
  BOX box;
  drawbox(&box, 0.25, 0.5, 0.5, 0.25, BLUE, WHITE);
  EXPECT_EQ(bprintf(&box, 0, 1, "%d lines", 12), 8);
  EXPECT_EQ(aprintf(0.5, 0.5, "%s", "mid"), 3);
  ASSERT_EQ(front.texts.size(), 2u);
  EXPECT_EQ(front.texts[0].text, "12 lines");
  EXPECT_EQ(front.texts[0].x, 159);
  EXPECT_EQ(front.texts[0].y, 119);
  EXPECT_EQ(front.texts[1].text, "mid");
  EXPECT_EQ(front.texts[1].x, 319);
  EXPECT_EQ(front.texts[1].y, 239);
}

TEST_F(Box, FormattedTextLongerThanTheBufferIsCut) {
  // Given a text of 300 characters
  BOX box;
  drawbox(&box, 0, 0, 1, 1, BLUE, BLACK);
  const std::string longer(300, 'w');
  double xloc = 0, yloc = 1;
  int gx = 0, gy = 400;
  // When each formatting routine is handed it
  const int counts[] = {
      bprintf(&box, 0, 0, "%s", longer.c_str()), aprintf(0, 0, "%s", longer.c_str()),
      gprintf(&gx, &gy, "%s", longer.c_str()), rprintf(&xloc, &yloc, "%s", longer.c_str())};
  // Then each returns the full length and draws the first 139 characters
  for (int count : counts) EXPECT_EQ(count, 300);
  ASSERT_EQ(front.texts.size(), 4u);
  for (const DrawnText& t : front.texts) EXPECT_EQ(t.text, std::string(139, 'w'));
}

TEST_F(Box, GprintfPrintsSuccessiveLinesDownwardPastTheBottom) {
  // Given a position 15 pixels above the bottom row: lines of "H" height 8 and 2 pixels
  int xloc = 40, yloc = 15;
  // When three lines are printed
  for (int line = 0; line < 3; ++line) gprintf(&xloc, &yloc, "line %d", line);
  // Then they fall 10 pixels apart, the last below the screen, and the position keeps falling
  ASSERT_EQ(front.texts.size(), 3u);
  const int rows[] = {464, 474, 484};
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(front.texts[line].x, 40);
    EXPECT_EQ(front.texts[line].y, rows[line]);
  }
  EXPECT_EQ(yloc, -15);
  EXPECT_EQ(xloc, 40);
}

TEST_F(Box, RprintfLinesStandEquallySpaced) {
  // Given a position at 0.9 of the screen's height (row 47)
  double xloc = 0.25, yloc = 0.9;
  // When a run of lines down the whole screen is printed
  for (int line = 0; line < 45; ++line) rprintf(&xloc, &yloc, "%d", line);
  // Then each line stands exactly 10 pixels below the one before
  ASSERT_EQ(front.texts.size(), 45u);
  for (int line = 0; line < 45; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(front.texts[line].x, 159);
    EXPECT_EQ(front.texts[line].y, 47 + 10 * line);
  }
  EXPECT_DOUBLE_EQ(xloc, 0.25);
}

}  // namespace
}  // namespace marvane
