// The oval diagram's grid and curve and the valve-event rows drawn inside a box.
#include "display/box_diagrams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/oval.h"
#include "display/summary.h"
#include "fixtures.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "screens/program_state.h"
#include "text_recorder.h"

namespace marvane {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAb = 4.25, kLap = 0.43, kPw = 0.56;  // the demonstration gear's
// The box variant and the screen variant work out a row by algebraically equal formulas whose
// truncations may part by one pixel.
constexpr int kRowTolerance = 1;

// One revolution of an ideal gear, in arrays of exactly 361 entries: the piston follows the
// crank, the valve runs ahead of it by the angle of advance about a mean position `offset`.
struct Sweep {
  std::vector<double> pistrav = std::vector<double>(kRevolution);
  std::vector<double> valtrav = std::vector<double>(kRevolution);
};
Sweep ideal_sweep(double amplitude, double advance_deg, double offset = 0) {
  Sweep s;
  for (int k = 0; k < kRevolution; ++k) {
    s.pistrav[k] = -kAb * std::cos(k * kPi / 180);
    s.valtrav[k] = offset + amplitude * std::sin((k + advance_deg) * kPi / 180);
  }
  return s;
}

class BoxDiagrams : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::start_graphics(&front);
    drawbox(&screen, 0, 0, 1, 1, BLACK, BLACK);
    setcolor(MAGENTA);
  }
  void TearDown() override {
    set_front_end(nullptr);
    max_x = max_y = 0;
  }

  static int px(int x, int y) { return screen_frame().at(x, y); }
  static int count(int colour) {
    int n = 0;
    for (auto p : screen_frame().pixels) n += p == colour;
    return n;
  }
  static std::vector<int> columns_in_row(int y, int colour) {
    std::vector<int> found;
    for (int x = 0; x < kScreenWidth; ++x)
      if (px(x, y) == colour) found.push_back(x);
    return found;
  }
  static std::vector<int> rows_in_column(int x, int colour) {
    std::vector<int> found;
    for (int y = 0; y < kScreenHeight; ++y)
      if (px(x, y) == colour) found.push_back(y);
    return found;
  }

  BOX screen;
  TextRecorder front;
};

TEST_F(BoxDiagrams, BplotOnTheWholeScreenIsTheOvalStretchedToTwiceItsHeight) {
  const Sweep s = ideal_sweep(0.9 * (kLap + kPw), 30);
  // Given the screen variant's oval of a sweep
  plot(s.pistrav.data(), s.valtrav.data(), kAb, kLap, kPw);
  for (int k = 0; k < kRevolution; ++k)
    ASSERT_EQ(px(to_pixel(xscale(s.pistrav[k], kAb)), to_pixel(yscale(s.valtrav[k], kLap, kPw))),
              BLUE)
        << k;
  // When the same arrays are drawn by the box variant in a box covering the screen
  reset_graphics();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  setcolor(MAGENTA);
  bplot(&screen, s.pistrav.data(), s.valtrav.data(), kAb, kLap, kPw);
  // Then every point stands in the same column, twice as far from the middle row, which moves
  // from 0.3 to 0.5 of the screen's height; in the current colour, not blue
  EXPECT_EQ(count(BLUE), 0);
  for (int k = 0; k < kRevolution; ++k) {
    SCOPED_TRACE(k);
    const int col = to_pixel(xscale(s.pistrav[k], kAb));
    const double plot_row = yscale(s.valtrav[k], kLap, kPw);
    const double stretched = 0.5 * getmaxy() + 2 * (plot_row - 0.3 * getmaxy());
    bool found = false;
    for (int d = -kRowTolerance; d <= kRowTolerance; ++d)
      found = found || px(col, to_pixel(stretched) + d) == MAGENTA;
    EXPECT_TRUE(found);
  }
}

TEST_F(BoxDiagrams, BplotWithoutAScaleDrawsNothing) {
  const Sweep s = ideal_sweep(0.5, 30);
  bplot(&screen, s.pistrav.data(), s.valtrav.data(), 0, kLap, kPw);
  bplot(&screen, s.pistrav.data(), s.valtrav.data(), kAb, 0, 0);
  EXPECT_EQ(count(MAGENTA), 0);
}

TEST_F(BoxDiagrams, BgridDrawsElevenColumnsAndFiveRows) {
  // Given the demonstration gear's lap and port width on the whole screen
  bgrid(&screen, kLap, kPw);
  // Then the columns stand from 0.1 to 0.9 of the width, 0.08 apart, the last included
  EXPECT_EQ(columns_in_row(100, MAGENTA),
            (std::vector<int>{63, 115, 166, 217, 268, 319, 370, 421, 472, 523, 575}));
  // And the rows are the frame at 0.1, 0.5 and 0.9 of the height and the lap lines at
  // 0.5 -+ 0.4 * 0.43 / 0.99 between them
  EXPECT_EQ(rows_in_column(100, MAGENTA), (std::vector<int>{47, 156, 239, 322, 431}));
  // And nothing reaches past the frame
  EXPECT_TRUE(rows_in_column(63, MAGENTA).front() == 47 &&
              rows_in_column(63, MAGENTA).back() == 431);
  EXPECT_TRUE(columns_in_row(239, MAGENTA).front() == 63 &&
              columns_in_row(239, MAGENTA).back() == 575);
}

TEST_F(BoxDiagrams, BgridWithoutLapAndPortWidthPutsTheLapLinesOnTheMiddle) {
  bgrid(&screen, 0, 0);
  EXPECT_EQ(rows_in_column(100, MAGENTA), (std::vector<int>{47, 239, 431}));
}

TEST_F(BoxDiagrams, BsumryWritesTheSummaryRowWithoutItsAngleColumn) {
  const struct {
    const char* what;
    Sweep sweep;
    double lap;
  } cases[] = {
      {"both ports close", ideal_sweep(1, 30), 0.5},
      {"the valve never comes back to the lap", ideal_sweep(0.3, 30, 0.8), 0.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    front.texts.clear();
    // Given the row that the table under the oval diagram shows for the sweep
    summary(c.sweep.pistrav.data(), c.sweep.valtrav.data(), 2.129, kAb, c.lap, 1);
    // When the box variant writes the same sweep
    bsumry(&screen, c.sweep.pistrav.data(), c.sweep.valtrav.data(), 2.129, kAb, c.lap, 1);
    // Then its text is that row without the five blanks of the slide angle's column
    ASSERT_EQ(front.texts.size(), 2u);
    ASSERT_EQ(front.texts[0].text.substr(0, 5), "     ");
    EXPECT_EQ(front.texts[1].text, front.texts[0].text.substr(5));
  }
  EXPECT_NE(front.texts[1].text.find("never"), std::string::npos);
}

TEST_F(BoxDiagrams, BsumryRowsFallOneTextLineApartBelowTheHeading) {
  // Given a table box from 0.05 to 0.35 of the screen's height, 0.1 to 0.9 of its width
  BOX table;
  drawbox(&table, 0.1, 0.05, 0.8, 0.3, BLACK, BLACK);
  const Sweep s = ideal_sweep(1, 30);
  // When rows 1 to 5 are written
  for (int run = 1; run <= 5; ++run)
    bsumry(&table, s.pistrav.data(), s.valtrav.data(), 2.0, kAb, 0.5, run);
  // Then they start four lines of 8 pixels below 0.95 of the box (row 318.5 + 32) and fall
  // 8 pixels apart, at 0.1 of the box's width (column 115)
  ASSERT_EQ(front.texts.size(), 5u);
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(front.texts[run - 1].x, 115);
    EXPECT_EQ(front.texts[run - 1].y, 350 + 8 * (run - 1));
  }
}

}  // namespace
}  // namespace marvane
