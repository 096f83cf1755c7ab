// The pointer driver on the front end's mouse, and the pointer confined to a box and read in box
// and screen fractions.
#include "boxutil/mouse.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"

namespace marvane {
namespace {

// A mouse that stays where it is put, by the hand (the test) or by the program.
struct HandMouse : HeadlessFrontEnd {
  HandMouse() : HeadlessFrontEnd({}, HeadlessOptions{}) {}
  MouseState mouse() override { return state; }
  void move_pointer(int x, int y) override { state.x = x, state.y = y; }
  void show_pointer(bool on) override { shown = on; }
  MouseState state;
  bool shown = false;
};

// One pixel in fractions of a box half the screen wide and high.
constexpr double kColumnOfBox = 1.0 / (639 * 0.5);
constexpr double kRowOfBox = 1.0 / (479 * 0.5);

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_graphics();
    set_front_end(&hand);
    reset_mouse();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    // A box half the screen each way, from a quarter: columns 159..479, rows 119..359
    drawbox(&box, 0.25, 0.25, 0.5, 0.5, BLUE, WHITE);
  }
  void TearDown() override {
    reset_mouse();
    set_front_end(nullptr);
    max_x = max_y = 0;
  }

  HandMouse hand;
  BOX box;
};

TEST_F(Mouse, TheDriverReportsThePointerAndItsButtons) {
  hand.state = {100, 200, 5};
  int h = 0, v = 0;
  EXPECT_EQ(ms_get_mouse_pos(&h, &v), 5);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(v, 200);
  ms_set_mouse_pos(320, 240);
  EXPECT_EQ(hand.state.x, 320);
  EXPECT_EQ(hand.state.y, 240);
  ms_show_cursor();
  EXPECT_TRUE(hand.shown);
  ms_hide_cursor();
  EXPECT_FALSE(hand.shown);
}

TEST_F(Mouse, RestrictingHoldsThePointerBetweenBoundsGivenInEitherOrder) {
  // Given columns limited with the larger bound first, rows with the smaller
  ms_restrict_horiz(300, 100);
  ms_restrict_vert(50, 60);
  const struct {
    int x, y, seen_x, seen_y;
  } cases[] = {{20, 10, 100, 50}, {500, 400, 300, 60}, {200, 55, 200, 55}};
  for (const auto& c : cases) {
    // When the hand puts the pointer there, the program sees it held inside
    hand.state = {c.x, c.y, 0};
    int h = 0, v = 0;
    ms_get_mouse_pos(&h, &v);
    EXPECT_EQ(h, c.seen_x);
    EXPECT_EQ(v, c.seen_y);
  }
  // And a move outside is held inside too
  ms_set_mouse_pos(0, 479);
  EXPECT_EQ(hand.state.x, 100);
  EXPECT_EQ(hand.state.y, 60);
}

TEST_F(Mouse, DefineWindowRestrictsColumnsThenRows) {
  ms_define_window(10, 300, 20, 200);
  hand.state = {0, 0, 0};
  int h = 0, v = 0;
  ms_get_mouse_pos(&h, &v);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(v, 200);
}

TEST_F(Mouse, MousetrapAndGetBmouseRoundTripTheBoxCorners) {
  // When the pointer is trapped in the box
  mousetrap(&box);
  // Then it stands one pixel inside the lower left corner, shown, and reads about (0, 0)
  EXPECT_EQ(hand.state.x, 160);
  EXPECT_EQ(hand.state.y, 358);
  EXPECT_TRUE(hand.shown);
  double x = -1, y = -1;
  get_bmouse(&box, &x, &y);
  EXPECT_NEAR(x, 0, 2 * kColumnOfBox);
  EXPECT_NEAR(y, 0, 2 * kRowOfBox);
  // And on the upper right corner pixel it reads about (1, 1), not truncated
  hand.state = {479, 119, 2};
  EXPECT_EQ(get_bmouse(&box, &x, &y), 2);
  EXPECT_NEAR(x, 1, kColumnOfBox);
  EXPECT_NEAR(y, 1, kRowOfBox);
  EXPECT_NE(x, 1.0);
  // And a hand that leaves the box is read at the box's edge
  hand.state = {639, 0, 0};
  get_bmouse(&box, &x, &y);
  EXPECT_NEAR(x, 1, kColumnOfBox);
  EXPECT_NEAR(y, 1, kRowOfBox);
}

TEST_F(Mouse, MousetrapMovesAPointerTrappedInAnotherBox) {
  // Given the pointer trapped in the box
  mousetrap(&box);
  // When it is trapped in a box in the screen's top left corner, outside the first
  BOX corner;
  drawbox(&corner, 0, 0.8, 0.1, 0.2, BLUE, WHITE);  // columns 0..63, rows 0..95
  mousetrap(&corner);
  // Then it stands one pixel inside that box's lower left corner
  EXPECT_EQ(hand.state.x, 1);
  EXPECT_EQ(hand.state.y, 94);
  double x = -1, y = -1;
  get_bmouse(&corner, &x, &y);
  EXPECT_NEAR(x, 0, 0.05);
  EXPECT_NEAR(y, 0, 0.05);
}

TEST_F(Mouse, GetBmouseLeavesTheFractionsOfABoxWithoutSize) {
  const BOX flat{0.25, 0.25, 0, 0.5, BLUE, WHITE};
  hand.state = {200, 200, 1};
  double x = 0.3, y = 0.7;
  EXPECT_EQ(get_bmouse(&flat, &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, 0.3);
  EXPECT_DOUBLE_EQ(y, 0.7);
}

TEST_F(Mouse, GetAmouseRefreshesTheScreenSizeAndReadsScreenFractions) {
  // Given a screen size not yet known and a key script that sets the pointer and buttons
  max_x = max_y = 0;
  HeadlessFrontEnd script(parse_key_script("{MOUSE 639 0 1}"), HeadlessOptions{});
  set_front_end(&script);
  double x = -1, y = -1;
  // Then the pointer reads as the screen's upper right corner with the left button down
  EXPECT_EQ(get_amouse(&x, &y), 1);
  EXPECT_EQ(max_x, 639);
  EXPECT_EQ(max_y, 479);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 1);
  set_front_end(&hand);
}

}  // namespace
}  // namespace marvane
