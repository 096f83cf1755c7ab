// The studio's live view: one call with the gear, the reverser, the crank and a range of notches,
// answered with everything the page draws, or why the gear cannot be placed and where.
#include "studio/live_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "gear/solver.h"
#include "gear/sweep.h"

namespace marvane {
namespace {

LiveRequest demo_request(double w) {
  LiveRequest request;
  request.gear = demonstration_gear();
  request.w = w;
  request.crank = 90;
  request.angles = {15, 20, 25};
  return request;
}

const FigureOfMerit* merit_named(const LiveView& view, const std::string& name) {
  for (const FigureOfMerit& f : view.merit)
    if (f.name == name) return &f;
  return nullptr;
}

TEST(LiveView, DemonstrationGearAtTwentyDegreesGivesEveryView) {
  // Given the demonstration gear at slide angle 20, crank 90, notches 15 to 25
  const LiveRequest request = demo_request(20);
  // When the live view is asked for
  const LiveView view = live_view(request);
  // Then the gear is placed, and the notch's row is the events command's
  ASSERT_FALSE(view.failure);
  EXPECT_NEAR(view.w_mid, 0.3, 0.05);
  ASSERT_FALSE(view.row.failure);
  EXPECT_NEAR(view.row.events.row.front_lead, 0.023, 0.0005);
  EXPECT_NEAR(view.row.events.row.front_port, 0.653, 0.0005);
  EXPECT_NEAR(*view.row.events.row.front_cut, 76.9, 0.05);
  EXPECT_NEAR(*view.row.events.row.back_cut, 82.2, 0.05);
  // the oval is the sweep's revolution, a point a crank degree
  const Sweep s = sweep(request.gear, 20);
  ASSERT_EQ(view.oval.size(), std::size_t(kRevolution));
  for (int k : {0, 90, 360}) {
    EXPECT_EQ(view.oval[k].piston, s.posn_c[k]);
    EXPECT_EQ(view.oval[k].valve, s.valtrav[k]);
  }
  // the joints are those of crank 90, and the drawing names every link of the record
  const Joints joints = calculate(request.gear, fixed_points(request.gear), 20, 90).joints;
  EXPECT_EQ(view.joints.p.x, joints.p.x);
  std::set<std::string> names;
  for (const drawing::Mark& mark : view.mechanism.marks) names.insert(mark.name);
  for (const char* link : {"ab", "cb", "fe", "de", "gh", "mh", "pn"})
    EXPECT_TRUE(names.count(link)) << link;
  // and the table has a row for each notch asked for, in order
  ASSERT_EQ(view.table.size(), 3u);
  EXPECT_EQ(view.table[1].w, 20);
  EXPECT_EQ(*view.table[1].events.row.front_cut, *view.row.events.row.front_cut);
  EXPECT_TRUE(view.ghost_oval.empty());
}

TEST(LiveView, WithoutTheWholeViewOnlyWhatTheReverserAndCrankMove) {
  // Given the same input, once whole and once for the reverser and crank only
  LiveRequest request = demo_request(20);
  request.ghost_w = 15;
  const LiveView whole = live_view(request);
  request.whole = false;
  const LiveView part = live_view(request);
  // Then the part has the same gear, ovals and row, and no table, figures or checks
  EXPECT_EQ(part.mechanism.marks.size(), whole.mechanism.marks.size());
  EXPECT_EQ(part.joints.p.x, whole.joints.p.x);
  EXPECT_EQ(part.oval[100].valve, whole.oval[100].valve);
  EXPECT_EQ(part.ghost_oval[100].valve, whole.ghost_oval[100].valve);
  EXPECT_EQ(*part.row.events.row.front_cut, *whole.row.events.row.front_cut);
  EXPECT_TRUE(part.table.empty() && part.merit.empty() && part.checks.empty());
  EXPECT_FALSE(whole.table.empty() || whole.merit.empty() || whole.checks.empty());
}

TEST(LiveView, FiguresOfMeritAreTheStudysOverTheWorkingRange) {
  // Given the demonstration gear with its valve rod pn at 20 and at 21 (marvane study --vary
  // pn=20:21:1 gives imbalances of 6.715 and 6.865)
  for (const auto& [pn, imbalance] : {std::pair{20.0, 6.715}, std::pair{21.0, 6.865}}) {
    LiveRequest request = demo_request(20);
    request.gear.pn = pn;
    // When the live view is asked for
    const LiveView view = live_view(request);
    // Then its figures of merit are the study's, in the study's order
    ASSERT_FALSE(view.merit_failure) << *view.merit_failure;
    ASSERT_EQ(view.merit.size(), shown_figures().size());
    EXPECT_EQ(view.merit.front().name, "imbalance");
    EXPECT_NEAR(merit_named(view, "imbalance")->value, imbalance, 0.0005) << "pn " << pn;
    EXPECT_NEAR(merit_named(view, "swing")->value, 25.001, 0.0005);
  }
}

TEST(LiveView, ChecksAreTheReportsOverTheTablesNotches) {
  // Given the demonstration gear, whose lever swings a hair beyond 25 degrees and whose cut-offs
  // at 25 degrees are 83.1 and 89.8 per cent
  const LiveView view = live_view(demo_request(20));
  // Then the four checks of the report are there with their verdicts
  ASSERT_EQ(view.checks.size(), 4u);
  EXPECT_EQ(view.checks[0].name, "lever swing at dead centre");
  EXPECT_FALSE(view.checks[0].pass);
  EXPECT_EQ(view.checks[1].name, "worst cut-off imbalance");
  EXPECT_EQ(view.checks[1].measured, "6.7 points at 25.0\u00b0");
}

TEST(LiveView, GearThatCannotBePlacedSaysWhyAndAtWhichCrankAngle) {
  struct Case {
    const char* what;
    double locodata::*field;
    double value;
    const char* reason;
    bool crank_known;
  };
  for (const Case& c : {
           Case{"a shallow anchor point", &locodata::as, 2, "valve rod too short", true},
           Case{"a valve rod of 0", &locodata::pn, 0, "pn must not be 0", false},
           Case{"a lever shorter than the crank", &locodata::gh, 3, "vibrating lever shorter",
                false},
       }) {
    // Given the demonstration gear with one dimension that cannot be built
    LiveRequest request = demo_request(20);
    request.gear.*c.field = c.value;
    // When the live view is asked for
    const LiveView view = live_view(request);
    // Then it says why, and where the crank stood when that is known; nothing else is given
    ASSERT_TRUE(view.failure) << c.what;
    EXPECT_NE(view.failure->reason.find(c.reason), std::string::npos) << view.failure->reason;
    EXPECT_EQ(view.failure->crank.has_value(), c.crank_known) << c.what;
    if (view.failure->crank) {
      EXPECT_LE(std::abs(*view.failure->crank), 360);
    }
    EXPECT_TRUE(view.oval.empty());
    EXPECT_TRUE(view.table.empty());
    EXPECT_TRUE(view.mechanism.marks.empty());
  }
}

TEST(LiveView, GhostOvalIsThePreviousNotchsOrNoneWhereItCannotTurn) {
  // Given the reverser moved from 10 to 20, and from -40 (where the lever cannot reach) to 20
  LiveRequest request = demo_request(20);
  request.ghost_w = 10;
  const LiveView from_ten = live_view(request);
  request.ghost_w = -40;
  const LiveView from_beyond = live_view(request);
  // Then the first ghost is the revolution at 10, the second none, and the view itself stands
  const Sweep s = sweep(request.gear, 10);
  ASSERT_EQ(from_ten.ghost_oval.size(), std::size_t(kRevolution));
  EXPECT_EQ(from_ten.ghost_oval[45].valve, s.valtrav[45]);
  EXPECT_TRUE(from_beyond.ghost_oval.empty());
  EXPECT_FALSE(from_beyond.failure);
}

TEST(ReverserRange, ReachesAsFarAsTheGearTurnsARevolution) {
  // Given the demonstration gear, whose lever cannot reach the slide at -40
  const locodata gear = demonstration_gear();
  // When its reverser's range is worked out
  const std::optional<ReverserRange> range = reverser_range(gear);
  // Then it ends within a tenth of a degree of where the gear stops turning
  ASSERT_TRUE(range);
  EXPECT_LT(range->back, -25);
  EXPECT_GT(range->back, -40);
  const PortFace face = port_face(gear, 0, Admission::Outside);
  EXPECT_FALSE(notch_row(gear, face, range->back).failure);
  EXPECT_TRUE(notch_row(gear, face, range->back - 0.2).failure);
  EXPECT_GE(range->forward, 25);
  // A gear that stops turning at some notch ends there, though it may turn again beyond it
  locodata shallow = gear;
  shallow.as = 2;
  const std::optional<ReverserRange> stopped = reverser_range(shallow);
  ASSERT_TRUE(stopped);
  EXPECT_LT(stopped->forward, 20);
  EXPECT_FALSE(notch_row(shallow, face, stopped->forward).failure);
  EXPECT_TRUE(notch_row(shallow, face, stopped->forward + 0.2).failure);
  // and a gear that cannot turn even in mid gear has none
  locodata short_lever = gear;
  short_lever.gh = 3;
  EXPECT_FALSE(reverser_range(short_lever));
}

}  // namespace
}  // namespace marvane
