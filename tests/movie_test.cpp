// The moving picture: what one frame shows while it is held, and that wiping it leaves only the
// port face.
#include "screens/movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "gear/solver.h"
#include "platform/frontend.h"
#include "platform/graphics.h"
#include "screens/program_state.h"

namespace marvane {
namespace {

// A screen that keeps a copy of the picture each time the program pauses.
class FrameCatcher : public FrontEnd {
 public:
  bool graphics_available() const override { return true; }
  int wait_key() override { return '\r'; }
  bool key_waiting() override { return false; }
  void pause(int ms) override {
    pauses.push_back(ms);
    held = screen_frame();
  }
  std::vector<int> pauses;
  Framebuffer held;
};

// The port face on row 403 from column 140 to 500, with the walls of the two ports.
bool on_port_face(int x, int y) {
  const bool face =
      y == 403 && ((x >= 140 && x <= 230) || (x >= 260 && x <= 380) || (x >= 410 && x <= 500));
  const bool wall = (x == 230 || x == 260 || x == 380 || x == 410) && y >= 403 && y <= 420;
  return face || wall;
}

// Counts the pixels whose shown colour is not that of a screen holding only the port face; index
// 0 shows as the background colour, so both it and the background colour itself show alike.
int pixels_off_the_port_face(const Framebuffer& frame) {
  static const std::vector<std::uint8_t> face = [] {
    std::vector<std::uint8_t> shown(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; y++)
      for (int x = 0; x < kScreenWidth; x++)
        shown[y * kScreenWidth + x] = on_port_face(x, y) ? BLUE : LIGHTGRAY;
    return shown;
  }();
  const std::uint8_t* pixel = frame.pixels.data();
  const std::uint8_t* expected = face.data();
  int off = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i++) {
    const int shown = pixel[i] == 0 ? frame.background : pixel[i];
    off += shown != expected[i];
  }
  return off;
}

class Movie : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::start_demo_analysis(&screen); }
  void TearDown() override {
    set_front_end(nullptr);
    reset_graphics();
  }

  // One step of the animation as the analysis loop takes it: solve, then draw the frame.
  void frame(double w, int crank, double mean = 0) {
    const Joints joints = place(w, crank);
    valtrav[std::abs(crank)] = joints.p.x - mean;
    movie(w, valtrav, joints, crank);
  }
  // The joints of the current gear at the slide angle and crank angle.
  static Joints place(double w, int crank) {
    return calculate(*program.x, fixed_points(*program.x), w, crank).joints;
  }
  // Pixel column and row of a point of the gear's plane.
  static int column(double xx) { return int((2 * program.x->ab + xx) * scale()); }
  static int row(double yy) { return int(200 - yy * scale()); }
  static double scale() { return 640 / (4 * program.x->ab + program.x->cb); }

  FrameCatcher screen;
  double valtrav[kRevolution] = {};
};

TEST_F(Movie, EveryFrameIsHeldTwentyMillisecondsAndWipedDownToThePortFace) {
  const struct {
    const char* what;
    bool straight;
    double w;
    int step;
  } cases[] = {
      {"curved slide, forward", false, 20, 2},
      {"curved slide, backward", false, -20, -2},
      {"straight slide at mid gear", true, 0.3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.straight) fixtures::use_straight_demo_gear();
    screen.pauses.clear();
    for (int crank = 0; std::abs(crank) <= 360; crank += c.step) {
      // When a frame is drawn for the crank angle
      frame(c.w, crank);
      // Then it was on the screen while the program paused, and only the port face is left
      ASSERT_EQ(screen.held.at(20, 200), RED) << crank;
      ASSERT_EQ(pixels_off_the_port_face(screen_frame()), 0) << crank;
    }
    EXPECT_EQ(screen.pauses, std::vector<int>(181, 20));
    // And the device is left blue and solid for the next frame's port face
    EXPECT_EQ(getcolor(), BLUE);
    EXPECT_EQ(device_state().linestyle, SOLID_LINE);
  }
}

TEST_F(Movie, HeldFrameShowsTheCentreLinesAndTheJoints) {
  // Given the demonstration gear at crank 90
  frame(20, 90);
  const Joints joints = place(20, 90);
  const Framebuffer& held = screen.held;
  // Then the line of stroke runs dashed and red on row 200 from column 20 to 620
  EXPECT_EQ(held.at(20, 200), RED);
  EXPECT_EQ(held.at(19, 200), 0);
  EXPECT_EQ(held.at(29, 200), RED);
  EXPECT_EQ(held.at(30, 200), 0);  // the first gap of the dashes
  // And the crank pin, the die-block pin and the valve spindle carry joint circles of 2 pixels
  EXPECT_EQ(held.at(column(joints.h.x) + 2, row(joints.h.y)), BLUE);
  EXPECT_EQ(held.at(column(program.x->cb), 200), BLUE);  // the crank reaches the axle
  // And the valve's back runs on row 350, its lower face on row 400, and nothing of it lower
  const auto blue_on_row = [&](int y) {
    int n = 0;
    for (int xx = 0; xx < kScreenWidth; xx++) n += held.at(xx, y) == BLUE;
    return n;
  };
  EXPECT_EQ(blue_on_row(350), 227);  // (6 * pw + 2 * lap) * 30 / pw, truncated, and its end
  EXPECT_GT(blue_on_row(400), 100);
  EXPECT_EQ(blue_on_row(401), 0);
}

TEST_F(Movie, ValveCavityStandsOverTheInnerPortEdgesAtZeroTravel) {
  const struct {
    double lap, pw;
    int left_edge, right_edge;
  } cases[] = {
      {0.25, 0.5, 260, 380},
      {0.2, 0.8, 260, 380},
      {1.0, 0.75, 260, 380},
      // Each step of the outline is truncated by itself: 206.96 + 226.07 - 53.04 comes out as
      // 206 + 226 - 53, one column short of the port edge.
      {0.43, 0.56, 259, 379},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lap " << c.lap << " port width " << c.pw);
    program.x->lap = c.lap;
    program.x->pw = c.pw;
    // Given the valve at its mean position
    const Joints joints = place(20, 0);
    valtrav[0] = 0;
    // When the frame is drawn
    movie(20, valtrav, joints, 0);
    // Then the cavity's walls, 20 pixels high above the lower face, stand on the edges
    for (int edge : {c.left_edge, c.right_edge}) {
      for (int y = 381; y < 400; y++) EXPECT_EQ(screen.held.at(edge, y), BLUE) << edge << "," << y;
      EXPECT_NE(screen.held.at(edge - 1, 390), BLUE) << edge;
      EXPECT_NE(screen.held.at(edge + 1, 390), BLUE) << edge;
    }
  }
}

TEST_F(Movie, StraightSlideIsALineAndCurvedSlideAnArc) {
  // The slide's top, from 28 to 34 pixels above j, at slide angle 0
  const auto red_on_j_column = [&](const Framebuffer& held) {
    int on = 0;
    const int j_column = column(program.x->cb - program.x->jt), j_row = row(program.x->at);
    for (int y = j_row - 34; y <= j_row - 28; y++) on += held.at(j_column, y) == RED;
    return on;
  };
  // Given a straight slide, it runs up the column of j
  fixtures::use_straight_demo_gear();
  const Joints joints = place(0, 0);
  movie(0, valtrav, joints, 0);
  const Framebuffer straight = screen.held;
  EXPECT_EQ(red_on_j_column(straight), 7);
  // Given a curved slide too large in pixels for the device, at the same joints, it is drawn
  // as its tangent
  program.x->slide = -1;
  program.x->rs = 1e9;
  movie(0, valtrav, joints, 0);
  int differing = 0;
  for (int y = 0; y < kScreenHeight; y++)
    for (int xx = 0; xx < kScreenWidth; xx++)
      differing += screen.held.shown(xx, y) != straight.shown(xx, y);
  EXPECT_EQ(differing, 0);
  // Given the curved slide of radius 20, it bends away from that column
  fixtures::use_demo_gear();
  frame(0, 0);
  EXPECT_EQ(red_on_j_column(screen.held), 0);
}

TEST_F(Movie, SlideOfRadiusBelowItsHalfLengthIsDrawnAsThreeQuartersOfItsCircle) {
  // Given joints of the demonstration gear, and then a curved slide of radius 1, shorter than
  // the slide's drawn half-length of 2.125
  const Joints joints = place(0, 0);
  program.x->rs = 1;
  // When the frame is drawn
  movie(0, valtrav, joints, 0);
  // Then the arc spans 135 degrees either side of the slide angle: round through the top and
  // the bottom of its circle but open on the far side from j; and the frame is wiped as before
  const int radius = int(program.x->rs * scale());
  const int centre_column =
      int((2 * program.x->ab + program.x->cb - program.x->jt - program.x->rs) * scale());
  const int centre_row = row(program.x->at);
  EXPECT_EQ(screen.held.at(centre_column, centre_row - radius), RED);
  EXPECT_EQ(screen.held.at(centre_column, centre_row + radius), RED);
  EXPECT_EQ(screen.held.at(centre_column - radius, centre_row), 0);
  EXPECT_EQ(pixels_off_the_port_face(screen_frame()), 0);
}

}  // namespace
}  // namespace marvane
