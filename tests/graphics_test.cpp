// The graphics device's rasterising: line ends, dashes, thickness, clipping, viewports, curves,
// text and the current position.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/font8x8.h"
#include "platform/headless.h"

namespace marvane {
namespace {

class GraphicsDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::start_graphics(&front);
    setbkcolor(LIGHTGRAY);
    setcolor(BLUE);
  }
  void TearDown() override { set_front_end(nullptr); }

  static int px(int x, int y) { return screen_frame().at(x, y); }
  static int count(int colour) {
    int n = 0;
    for (auto p : screen_frame().pixels) n += p == colour;
    return n;
  }

  HeadlessFrontEnd front{{}, HeadlessOptions{}};
};

TEST_F(GraphicsDevice, SolidLineDrawsBothEnds) {
  // Given a solid line from (10, 20) to (30, 20)
  line(10, 20, 30, 20);
  // Then both end pixels and nothing beyond them are drawn
  EXPECT_EQ(px(10, 20), BLUE);
  EXPECT_EQ(px(30, 20), BLUE);
  EXPECT_EQ(px(9, 20), 0);
  EXPECT_EQ(px(31, 20), 0);
  EXPECT_EQ(count(BLUE), 21);
}

TEST_F(GraphicsDevice, DiagonalAndSinglePointLines) {
  line(5, 5, 9, 9);
  for (int i = 5; i <= 9; ++i) EXPECT_EQ(px(i, i), BLUE);
  line(100, 100, 100, 100);
  EXPECT_EQ(px(100, 100), BLUE);
  EXPECT_EQ(count(BLUE), 6);
}

TEST_F(GraphicsDevice, DashedLineRepeatsItsSixteenPixelPattern) {
  // Given the dashed style
  setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
  line(0, 10, 63, 10);
  // Then ten pixels are drawn and six left out, from the line's first pixel, every 16 pixels
  for (int xx = 0; xx <= 63; ++xx) EXPECT_EQ(px(xx, 10), (xx % 16) < 10 ? BLUE : 0) << xx;
  // And the pattern starts again with each line
  line(3, 20, 12, 20);
  for (int xx = 3; xx <= 12; ++xx) EXPECT_EQ(px(xx, 20), BLUE);
}

TEST_F(GraphicsDevice, ThickLinesAreThreePixelsAcross) {
  setlinestyle(SOLID_LINE, 1, THICK_WIDTH);
  line(10, 50, 20, 50);
  line(100, 10, 100, 20);
  for (int dy = -1; dy <= 1; ++dy) EXPECT_EQ(px(15, 50 + dy), BLUE);
  EXPECT_EQ(px(15, 52), 0);
  for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(px(100 + dx, 15), BLUE);
  EXPECT_EQ(px(102, 15), 0);
}

TEST_F(GraphicsDevice, ViewportOffsetsAndClips) {
  // Given a viewport from (100, 300) to (200, 350) with clipping
  setviewport(100, 300, 200, 350, 1);
  line(-10, 10, 500, 10);
  // Then the line is offset by the viewport's corner and cut at its edges
  EXPECT_EQ(px(100, 310), BLUE);
  EXPECT_EQ(px(200, 310), BLUE);
  EXPECT_EQ(px(99, 310), 0);
  EXPECT_EQ(px(201, 310), 0);
  EXPECT_EQ(getpixel(0, 10), BLUE);
  // And clearing it wipes only the viewport
  setviewport(0, 0, 639, 479, 1);
  line(0, 0, 639, 0);
  setviewport(100, 300, 200, 350, 1);
  clearviewport();
  EXPECT_EQ(px(150, 310), 0);
  EXPECT_EQ(px(150, 0), BLUE);
}

TEST_F(GraphicsDevice, DrawingOutsideTheScreenIsSafe) {
  setviewport(0, 0, 639, 479, 0);
  line(-1000000, -5, 1000000, 5000);
  circle(-50, -50, 100);
  outtextxy(630, 475, "clipped text");
  // Then only what falls on the screen is drawn: the arc of the circle in the top left corner and
  // the top of the text's first letters in the bottom right; the line passes below the screen
  int corner = 0, text = 0, elsewhere = 0;
  for (int y = 0; y < kScreenHeight; y++) {
    for (int x = 0; x < kScreenWidth; x++) {
      if (px(x, y) != BLUE) continue;
      if (x < 40 && y < 40)
        corner++;
      else if (x >= 630 && y >= 475)
        text++;
      else
        elsewhere++;
    }
  }
  EXPECT_GT(corner, 40) << "the circle of radius 100 about (-50, -50) crosses the corner";
  EXPECT_GT(text, 0);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(GraphicsDevice, CurrentPositionRules) {
  moveto(10, 10);
  lineto(20, 10);
  EXPECT_EQ(getx(), 20);
  line(0, 0, 5, 5);  // line leaves the position where it was
  EXPECT_EQ(getx(), 20);
  moverel(0, 5);
  linerel(10, 0);
  EXPECT_EQ(getx(), 30);
  EXPECT_EQ(gety(), 15);
  EXPECT_EQ(px(25, 15), BLUE);
  outtext("ab");  // outtext moves the position right by the text's width
  EXPECT_EQ(getx(), 46);
  clearviewport();
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
}

TEST_F(GraphicsDevice, CircleIsRoundAndArcKeepsToItsQuadrant) {
  circle(200, 200, 50);
  EXPECT_EQ(px(250, 200), BLUE);
  EXPECT_EQ(px(150, 200), BLUE);
  EXPECT_EQ(px(200, 150), BLUE);
  EXPECT_EQ(px(200, 250), BLUE);
  cleardevice();
  // An arc from 0 to 90 degrees runs anticlockwise from 3 o'clock to 12 o'clock: the upper right
  arc(200, 200, 0, 90, 50);
  EXPECT_EQ(px(250, 200), BLUE);
  EXPECT_EQ(px(200, 150), BLUE);
  EXPECT_EQ(px(150, 200), 0);
  EXPECT_EQ(px(200, 250), 0);
  int upper_right = 0, elsewhere = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int xx = 0; xx < kScreenWidth; ++xx)
      if (px(xx, y) == BLUE) (xx >= 200 && y <= 200 ? upper_right : elsewhere)++;
  EXPECT_GT(upper_right, 60);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(GraphicsDevice, ArcAcrossThreeOClockAndNegativeAngles) {
  arc(300, 300, -30, 30, 40);
  EXPECT_EQ(px(340, 300), BLUE);
  EXPECT_EQ(px(260, 300), 0);
  EXPECT_EQ(px(300, 260), 0);
}

TEST_F(GraphicsDevice, CurvesTakeThicknessButNotDashes) {
  setlinestyle(DASHED_LINE, 1, THICK_WIDTH);
  circle(100, 100, 20);
  // Continuous round the circle although the style is dashed, three pixels across
  for (int dy = -20; dy <= 20; ++dy) {
    bool hit = false;
    for (int xx = 100; xx <= 125; ++xx) hit |= px(xx, 100 + dy) == BLUE;
    EXPECT_TRUE(hit) << dy;
  }
  EXPECT_EQ(px(119, 100), BLUE);
  EXPECT_EQ(px(121, 100), BLUE);
}

TEST_F(GraphicsDevice, FillsUseTheFillColour) {
  setfillstyle(SOLID_FILL, RED);
  bar(10, 10, 20, 15);
  EXPECT_EQ(px(10, 10), RED);
  EXPECT_EQ(px(20, 15), RED);
  EXPECT_EQ(px(21, 15), 0);
  const int square[] = {50, 50, 60, 50, 60, 60, 50, 60};
  fillpoly(4, square);
  EXPECT_EQ(px(55, 55), RED);   // inside filled
  EXPECT_EQ(px(50, 55), BLUE);  // outline in the drawing colour
  pieslice(200, 200, 0, 90, 30);
  EXPECT_EQ(px(210, 190), RED);
  EXPECT_EQ(px(190, 210), 0);
}

TEST_F(GraphicsDevice, BackgroundIsTheColourOfIndexZero) {
  // Given a drawn line on a light grey background
  line(0, 0, 10, 0);
  EXPECT_EQ(screen_frame().shown(50, 50), palette_colour(LIGHTGRAY));
  // When it is drawn again in the background colour, it is gone to the eye
  setcolor(getbkcolor());
  line(0, 0, 10, 0);
  EXPECT_EQ(screen_frame().shown(5, 0), screen_frame().shown(50, 50));
  // And a new background recolours the screen at once
  setbkcolor(GREEN);
  EXPECT_EQ(screen_frame().shown(50, 50), palette_colour(GREEN));
}

TEST_F(GraphicsDevice, TextIsDrawnFromItsTopLeftCorner) {
  outtextxy(100, 50, "H");
  // The glyph's pixels match the font, placed at (100, 50)
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(px(100 + c, 50 + r) == BLUE, bool(font_row('H', r) & (0x80 >> c))) << r << "," << c;
  EXPECT_EQ(textheight("anything"), 8);
}

TEST_F(GraphicsDevice, UpwardTextReadsFromTheBottom) {
  // Given the vertical direction, a two-letter text at (10, 10)
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  outtextxy(10, 10, "HI");
  // Then the first letter stands at the bottom of the text's box, turned a quarter turn
  // anticlockwise: glyph row r becomes column r, glyph column c becomes row 7 - c
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(px(10 + r, 18 + 7 - c) == BLUE, bool(font_row('H', r) & (0x80 >> c)));
      EXPECT_EQ(px(10 + r, 10 + 7 - c) == BLUE, bool(font_row('I', r) & (0x80 >> c)));
    }
}

TEST_F(GraphicsDevice, EveryPrintableCharacterHasItsOwnGlyph) {
  std::vector<std::string> seen;
  for (int c = 33; c < 127; ++c) {
    std::string rows;
    for (int r = 0; r < 8; ++r) rows += char(font_row(static_cast<unsigned char>(c), r));
    EXPECT_NE(rows, std::string(8, '\0')) << char(c);
    for (const auto& other : seen) EXPECT_NE(rows, other) << char(c);
    seen.push_back(rows);
  }
}

TEST_F(GraphicsDevice, GraphicsTextIsReportedWithItsScreenPosition) {
  struct Recorder : HeadlessFrontEnd {
    Recorder() : HeadlessFrontEnd({}, HeadlessOptions{}) {}
    void graphics_text(int x, int y, int colour, const std::string& text) override {
      lines.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(colour) +
                      " " + text);
    }
    std::vector<std::string> lines;
  } recorder;
  set_front_end(&recorder);
  setviewport(0, 325, 639, 479, 1);
  outtextxy(50, 20, "Marvane_demo");
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_EQ(recorder.lines[0], "50 345 1 Marvane_demo");
}

TEST_F(GraphicsDevice, DefaultsRestoreTheWholeScreen) {
  setviewport(0, 325, 639, 479, 1);
  setcolor(RED);
  setlinestyle(DASHED_LINE, 1, 1);
  moveto(5, 5);
  graphdefaults();
  EXPECT_EQ(device_state().vp_top, 0);
  EXPECT_EQ(device_state().linestyle, SOLID_LINE);
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
}

TEST(GraphicsStart, FailsWithTheReasonWhenThereIsNoGraphicsScreen) {
  reset_graphics();
  HeadlessOptions options;
  options.graphics = false;
  HeadlessFrontEnd front({}, options);
  set_front_end(&front);
  EXPECT_GE(registerbgidriver(&EGAVGA_driver), 0);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  const int result = graphresult();
  EXPECT_NE(result, grOk);
  EXPECT_NE(std::string(grapherrormsg(result)).find("--no-graphics"), std::string::npos);
  EXPECT_FALSE(graphics_active());
  set_front_end(nullptr);
}

}  // namespace
}  // namespace marvane

namespace marvane {
namespace {

TEST_F(GraphicsDevice, FarReachingLineKeepsItsPixelsAndDashes) {
  // Given a dashed line whose ends lie far beyond the screen
  setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
  line(-1000000 + 5, 30, 1000000 + 5, 30);
  // Then on the screen it has the pattern it would have had drawn pixel by pixel from its start
  for (int xx = 0; xx < 64; ++xx)
    EXPECT_EQ(px(xx, 30), ((xx + 1000000 - 5) % 16) < 10 ? BLUE : 0) << xx;
  // And huge curves and fills finish and stay on the screen
  circle(320, 240, 2000000000);
  arc(320, 240, 0, 360, 900000000);
  setfillstyle(SOLID_FILL, RED);
  bar(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(px(0, 0), RED);
  pieslice(0, 0, 0, 360, 2000000000);
}

}  // namespace
}  // namespace marvane
