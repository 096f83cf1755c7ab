// The analysis loop in-process: the direction the crank turns and the frame a user sees while the
// gear moves.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "gear/solver.h"
#include "platform/graphics.h"
#include "screens/analysis.h"
#include "screens/program_state.h"
#include "scripted_session.h"

namespace marvane {
namespace {

// A session that keeps the picture as it stands at the first pause of the moving picture.
class FrameCatcher : public ScriptedSession {
 public:
  using ScriptedSession::ScriptedSession;
  void pause(int ms) override {
    if (!caught) {
      frame = screen_frame();
      caught = true;
    }
    ScriptedSession::pause(ms);
  }
  Framebuffer frame;
  bool caught = false;
};

TEST(Core, BelowMidGearTheCrankTurnsBackward) {
  struct Case {
    const char* angle;
    bool crank_pin_above;  // where the pin stands at the second frame, 2 degrees from front dead
                           // centre
  } cases[] = {{"0", true}, {"20", false}};
  for (const Case& c : cases) {
    // Given the moving picture, stopped by a key 30 ms of program time after the angle
    FrameCatcher session(std::string("M") + c.angle + "\n{WAIT 30}k99\nq");
    fixtures::start_demo_analysis(&session);
    core();
    // Then two frames were drawn, and the last solution is 2 degrees backward or forward
    EXPECT_EQ(session.now_ms(), 40) << c.angle;
    const double yb = program.joints.b.y;
    EXPECT_EQ(yb > 0, c.crank_pin_above) << c.angle << " yb " << yb;
    EXPECT_NEAR(std::abs(yb), 4.25 * std::sin(2 * 3.141592653589793 / 180), 1e-9);
  }
}

TEST(Core, AFrameHeldShowsTheGearTheSlideAndTheValveOverItsPorts) {
  FrameCatcher session("M20\n{WAIT 100}k99\nq");
  fixtures::start_demo_analysis(&session);
  core();
  ASSERT_TRUE(session.caught);
  const Framebuffer& f = session.frame;
  int mechanism = 0, slide = 0;
  for (int y = 0; y < 300; ++y)
    for (int xx = 0; xx < kScreenWidth; ++xx) {
      mechanism += f.at(xx, y) == BLUE;
      slide += f.at(xx, y) == RED;
    }
  EXPECT_GT(mechanism, 300);  // crank, rods, beam and lever
  EXPECT_GT(slide, 100);      // the line of stroke, the valve rod's line, the slide and its mark
  // The port face on row 403 with the two ports, and the valve's lower face on row 400
  EXPECT_EQ(f.at(140, 403), BLUE);
  EXPECT_EQ(f.at(500, 403), BLUE);
  EXPECT_EQ(f.at(230, 420), BLUE);
  EXPECT_EQ(f.at(410, 420), BLUE);
  int valve_face = 0;
  for (int xx = 140; xx <= 500; ++xx) valve_face += f.at(xx, 400) == BLUE;
  EXPECT_GT(valve_face, 100);
  // And between frames only the port face is left: the last frame was erased
  int blue_left = 0;
  for (int y = 0; y < 400; ++y)
    for (int xx = 0; xx < kScreenWidth; ++xx) blue_left += screen_frame().at(xx, y) == BLUE;
  EXPECT_LT(blue_left, 200);  // the texts of the end screen only
}

}  // namespace
}  // namespace marvane
