// Tests of the gear model as values: every link of the mechanism closes at every crank degree, and
// sweeps are pure, the same on any thread and in any order, for any number of gears at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "gear/gear_error.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "gear/valve_events.h"

namespace marvane {
namespace {

constexpr double kClosure = 1e-9;  // every link length holds to this, in the record's unit

double distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The cross product of b - a and c - a: zero when the three points stand on one line.
double off_line(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct GearCase {
  const char* what;
  locodata gear;
};

locodata offset_gear() {
  locodata gear = fixtures::straight_demo_gear();
  gear.mn = 0.3;
  return gear;
}

const GearCase kGears[] = {
    {"curved slide", demonstration_gear()},
    {"straight slide", fixtures::straight_demo_gear()},
    {"straight slide with offset top joint", offset_gear()},
};

TEST(GearModel, EveryLinkClosesAtEveryCrankDegree) {
  for (const GearCase& g : kGears) {
    const locodata& r = g.gear;
    const FixedPoints fixed = fixed_points(r);
    const Point a{r.cb, 0};
    for (double w : {-25.0, -10.0, 0.3, 10.0, 25.0}) {
      const SlideSetting slide = slide_setting(w);
      const Point centre{fixed.j.x - r.rs * slide.cos_w, fixed.j.y - r.rs * slide.sin_w};
      for (int crank = -360; crank <= 360; crank++) {
        SCOPED_TRACE(testing::Message() << g.what << ", w " << w << ", crank " << crank);
        const Joints k = calculate(r, fixed, slide, crank).joints;
        ASSERT_NEAR(distance(k.b, a), r.ab, kClosure) << "crank";
        ASSERT_NEAR(k.c.y, 0, kClosure) << "crosshead on the line of stroke";
        ASSERT_NEAR(distance(k.c, k.b), r.cb, kClosure) << "connecting rod";
        ASSERT_NEAR(distance(k.d, k.c), r.cd, kClosure) << "d on the rod";
        ASSERT_NEAR(off_line(k.c, k.b, k.d), 0, kClosure) << "d on the rod's line";
        ASSERT_NEAR(distance(k.e, fixed.f), r.fe, kClosure) << "anchor link";
        ASSERT_NEAR(distance(k.e, k.d), r.de, kClosure) << "drive beam d-e";
        ASSERT_NEAR(distance(k.g1, k.d), r.dg1, kClosure) << "drive beam d-g1";
        ASSERT_NEAR(off_line(k.e, k.d, k.g1), 0, kClosure) << "g1 on the beam line";
        ASSERT_NEAR(distance(k.g, k.g1), r.gg1, kClosure) << "beam arm g1-g";
        ASSERT_NEAR(distance(k.g, k.d), std::hypot(r.dg1, r.gg1), kClosure) << "arm square";
        ASSERT_NEAR(distance(k.h, k.g), r.gh, kClosure) << "lever g-h";
        ASSERT_NEAR(distance(k.h, centre), r.rs, kClosure) << "die block in the slide";
        ASSERT_NEAR(distance(k.m, k.h), r.mh, kClosure) << "lever h-m";
        ASSERT_NEAR(off_line(k.g, k.h, k.m), 0, kClosure) << "m on the lever";
        ASSERT_NEAR(distance(k.n, k.m), std::fabs(r.mn), kClosure) << "offset m-n";
        ASSERT_NEAR(distance(k.n, k.g), std::hypot(r.gh + r.mh, r.mn), kClosure) << "n square";
        ASSERT_NEAR(distance(k.p, k.n), r.pn, kClosure) << "valve rod";
        ASSERT_NEAR(k.p.y, r.aq, kClosure) << "valve spindle on its line";
        ASSERT_LT(k.p.x, k.n.x) << "the valve on the cylinder side";
      }
    }
  }
}

bool same_bits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_sweep(const Sweep& a, const Sweep& b) {
  bool same = a.step == b.step && same_bits(a.maxdie, b.maxdie) &&
              same_bits(a.die_low, b.die_low) && same_bits(a.die_high, b.die_high);
  for (int k = 0; k < kRevolution; k++)
    same = same && same_bits(a.posn_c[k], b.posn_c[k]) && same_bits(a.valtrav[k], b.valtrav[k]);
  return same;
}

TEST(GearModel, SweepsOnManyThreadsEqualASerialRunBitForBit) {
  // Given 64 slide angles of two gears, swept one after another
  const locodata gears[2] = {demonstration_gear(), fixtures::straight_demo_gear()};
  constexpr int kAngles = 64;
  const auto angle = [](int k) { return -25 + 50.0 * k / (kAngles - 1); };
  std::vector<Sweep> serial;
  for (int k = 0; k < kAngles; k++) serial.push_back(sweep(gears[k % 2], angle(k)));
  // When the same sweeps run on four threads, each taking every fourth angle backwards, the two
  // gears mixed on every thread
  std::vector<Sweep> parallel(kAngles);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      for (int k = kAngles - 1 - t; k >= 0; k -= 4) parallel[k] = sweep(gears[k % 2], angle(k));
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Then every sweep is bitwise the serial one
  for (int k = 0; k < kAngles; k++) EXPECT_TRUE(same_sweep(serial[k], parallel[k])) << angle(k);
  // and mid gear is the same in any order
  EXPECT_TRUE(same_bits(mid_gear(gears[1]), mid_gear(fixtures::straight_demo_gear())));
  EXPECT_TRUE(same_bits(mid_gear(gears[0]), mid_gear(demonstration_gear())));
}

TEST(GearModel, TwoGearsInOneProcessDoNotDisturbEachOther) {
  // Given a sweep of the demonstration gear
  const locodata demo = demonstration_gear();
  const Sweep before = sweep(demo, 20);
  // When a different gear is swept, and a gear that cannot be placed fails, in between
  locodata other = fixtures::straight_demo_gear();
  other.jt = 21;
  const Sweep other_sweep = sweep(other, 20);
  locodata broken = demo;
  broken.fs = 100;
  EXPECT_THROW(sweep(broken, 20), GearError);
  // Then the demonstration gear sweeps as before, and the other gear differs from it
  EXPECT_TRUE(same_sweep(sweep(demo, 20), before));
  EXPECT_FALSE(same_sweep(other_sweep, before));
}

TEST(GearModel, SweepTurnsTheCrankBackwardBelowMidGear) {
  // Given the demonstration gear, whose mid gear lies at 0.295 degrees
  const locodata gear = demonstration_gear();
  // When it is swept just below and just above, then the crank turns backward and forward
  EXPECT_EQ(sweep(gear, 0.29).step, -1);
  EXPECT_EQ(sweep(gear, 0.30).step, 1);
  // and the piston entries follow the crank in the direction of running: a quarter turn back
  // stands where a quarter turn forward does
  const Sweep back = sweep(gear, -20), ahead = sweep(gear, 20);
  EXPECT_DOUBLE_EQ(back.posn_c[90], ahead.posn_c[90]);
}

TEST(GearModel, DieSlipIsTheRangeOfTheDieBlockAlongTheSlide) {
  // Given the demonstration gear in mid gear and in full gear
  const locodata gear = demonstration_gear();
  const Sweep mid = sweep(gear, 0.3), full = sweep(gear, 25);
  // Then the die block stands about the slide centre, slips more in full gear, and never
  // further than its largest distance from the centre
  for (const Sweep* s : {&mid, &full}) {
    EXPECT_LT(s->die_low, 0);
    EXPECT_GT(s->die_high, 0);
    EXPECT_LE(std::max(-s->die_low, s->die_high), s->maxdie + 1e-12);
  }
  EXPECT_GT(full.die_high - full.die_low, mid.die_high - mid.die_low);
}

}  // namespace
}  // namespace marvane
