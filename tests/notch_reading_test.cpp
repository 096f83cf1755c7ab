// The valve events of the notch table at every notch, well set or not: each event read in the
// stroke where it falls from the crossings of the valve's travel with its edge, checked against
// the crossings found by bisection on the crank angle of the mechanism itself.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures.h"
#include "gear/notch.h"
#include "gear/solve.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "gear/trace.h"
#include "gear/valve_events.h"

namespace marvane {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPercentTolerance = 0.01;  // points of the stroke, against bisection

// The gear at any crank angle, turned as a notch row turned it.
struct Mechanism {
  locodata gear;
  FixedPoints fixed;
  SlideSetting slide;
  double mean;
  int step;

  Mechanism(const locodata& g, double w, int turning)
      : gear(g),
        fixed(fixed_points(g)),
        slide(slide_setting(w)),
        mean(mean_valve(g, fixed)),
        step(turning) {}
  // `degrees` turned in the direction of running, taken round to one turn.
  Position at(double degrees) const {
    const double turned = std::fmod(std::fmod(degrees, 360) + 360, 360) * step * kPi / 180;
    return detail::solve(gear, fixed, slide, detail::CrankTrig{std::cos(turned), std::sin(turned)});
  }
  double travel(double degrees) const { return at(degrees).joints.p.x - mean; }
  double percent_from(double degrees, int dead_centre) const {
    const double x = at(degrees).joints.c.x;
    const double from_front = (gear.ab + x) / gear.ab / 2 * 100;
    return dead_centre % 360 == 0 ? from_front : 100 - from_front;
  }
};

// A crossing of an edge's lap, found by bisection between whole degrees.
struct TrueCrossing {
  double degree;  // unwrapped, as walked
  bool opening;
};

struct TrueEdge {
  double sign, lap;
};

// Every crossing of the edge from degree `from` over `span` degrees, in order.
std::vector<TrueCrossing> crossings(const Mechanism& m, const TrueEdge& edge, int from, int span) {
  const auto beyond = [&](double d) { return edge.sign * m.travel(d) - edge.lap; };
  std::vector<TrueCrossing> found;
  double before = beyond(from);
  for (int d = from; d < from + span; d++) {
    const double after = beyond(d + 1);
    if ((before > 0) != (after > 0)) {
      double lo = d, hi = d + 1;
      for (int i = 0; i < 60; i++) {
        const double mid = (lo + hi) / 2;
        ((beyond(mid) > 0) == (before > 0) ? lo : hi) = mid;
      }
      found.push_back({(lo + hi) / 2, after > 0});
    }
    before = after;
  }
  return found;
}

const TrueCrossing* first_after(const std::vector<TrueCrossing>& list, double degree,
                                bool opening) {
  for (const TrueCrossing& c : list)
    if (c.degree > degree && c.opening == opening) return &c;
  return nullptr;
}
const TrueCrossing* last_before(const std::vector<TrueCrossing>& list, double degree,
                                bool opening) {
  const TrueCrossing* last = nullptr;
  for (const TrueCrossing& c : list)
    if (c.degree < degree && c.opening == opening) last = &c;
  return last;
}

Falls falls_in(double degree, int begins) {
  return degree < begins ? Falls::Early : degree > begins + 180 ? Falls::Late : Falls::InStroke;
}

// What the counts of the sweep come to.
struct Tally {
  int rows = 0, failed = 0, never = 0, early = 0, late = 0, events = 0, mismatches = 0;
  double worst_percent = 0;
};

// Checks one end of a row against the bisected crossings of the mechanism.
void check_end(const Mechanism& m, const PortFace& face, const EndEvents& end,
               const std::optional<double>& cut, double port, double sign, int dc, Tally* tally) {
  const TrueEdge steam{sign, face.lap}, exhaust{-sign, face.exhaust_lap};
  const std::vector<TrueCrossing> s = crossings(m, steam, dc - 360, 360 * 3);
  const std::vector<TrueCrossing> e = crossings(m, exhaust, dc - 360, 360 * 3);
  const bool open_at_dc = sign * m.travel(dc) > face.lap;
  const TrueCrossing* admitted = open_at_dc ? last_before(s, dc, true) : first_after(s, dc, true);
  if (!open_at_dc && admitted && admitted->degree > dc + 180) admitted = nullptr;

  const auto expect_percent = [&](const std::optional<double>& printed, Falls printed_falls,
                                  const TrueCrossing* truth, int begins, const char* what) {
    SCOPED_TRACE(what);
    const Falls falls = truth ? falls_in(truth->degree, begins) : Falls::Never;
    // A crossing within a hair of a dead centre may be read on either side of it.
    if (truth && std::fabs(std::remainder(truth->degree - begins, 180)) < 1e-3) return;
    EXPECT_EQ(int(printed_falls), int(falls));
    EXPECT_EQ(printed.has_value(), falls == Falls::InStroke);
    tally->events++;
    tally->early += printed_falls == Falls::Early;
    tally->late += printed_falls == Falls::Late;
    if (!printed) return;
    EXPECT_GE(*printed, 0);
    EXPECT_LE(*printed, 100);
    if (falls != Falls::InStroke) return;
    const double off = std::fabs(*printed - m.percent_from(truth->degree, begins));
    tally->worst_percent = std::max(tally->worst_percent, off);
    if (off > kPercentTolerance) tally->mismatches++;
    EXPECT_LE(off, kPercentTolerance);
  };

  EXPECT_GE(port, 0);
  EXPECT_GE(end.opening, 0);
  if (!open_at_dc && !admitted) {
    // The port does not open to steam in this stroke.
    tally->never++;
    EXPECT_FALSE(end.admission);
    EXPECT_FALSE(cut);
    EXPECT_EQ(int(end.falls.cut_off), int(Falls::Never));
    EXPECT_EQ(port, 0);
  } else if (admitted) {
    ASSERT_TRUE(end.admission);
    // Degrees before dead centre; a tenth of a degree is well within 0.01 per cent of the stroke
    // near a dead centre, where admission falls.
    EXPECT_NEAR(*end.admission, dc - admitted->degree, 0.1);
  }
  const TrueCrossing* cut_off = (open_at_dc || admitted)
                                    ? first_after(s, open_at_dc ? dc : admitted->degree, false)
                                    : nullptr;
  if (open_at_dc || admitted) {
    if (cut_off) {
      expect_percent(cut, end.falls.cut_off, cut_off, dc, "cut-off");
    } else {
      EXPECT_EQ(int(end.falls.cut_off), int(Falls::Late));
    }
  }
  if ((open_at_dc || admitted) && !cut_off) return;
  const double from = cut_off ? cut_off->degree : dc;
  const bool exhaust_open = -sign * m.travel(from) > face.exhaust_lap;
  const TrueCrossing* released =
      exhaust_open ? last_before(e, from, true) : first_after(e, from, true);
  expect_percent(end.release, end.falls.release, released, dc, "release");
  const TrueCrossing* compressed = released ? first_after(e, released->degree, false) : nullptr;
  expect_percent(end.compression, end.falls.compression, compressed, dc + 180, "compression");
}

void check_row(const locodata& gear, const PortFace& face, const NotchRow& row, Tally* tally) {
  tally->rows++;
  if (row.failure) {
    tally->failed++;
    return;
  }
  const Mechanism m(gear, row.w, row.step);
  const double sign = face.admission == Admission::Outside ? 1 : -1;
  {
    SCOPED_TRACE("front");
    check_end(m, face, row.events.front, row.events.row.front_cut, row.events.row.front_port, sign,
              0, tally);
  }
  {
    SCOPED_TRACE("back");
    check_end(m, face, row.events.back, row.events.row.back_cut, row.events.row.back_port, -sign,
              180, tally);
  }
  EXPECT_EQ(row.cut_imbalance.has_value(),
            row.events.row.front_cut.has_value() && row.events.row.back_cut.has_value());
}

TEST(NotchReading, EveryEventOfRandomGearsLiesInItsStrokeAndMatchesBisection) {
  // Given a few hundred gears perturbed by up to 10 % from the demonstration gear and its
  // straight-slide and inside-admission kin, each read with one admission and exhaust lap
  std::mt19937 random(26);
  std::uniform_real_distribution<double> perturbation(0.9, 1.1);
  locodata inside = demonstration_gear();
  inside.mh = -inside.mh;
  locodata inside_straight = fixtures::straight_demo_gear();
  inside_straight.mh = -inside_straight.mh;
  const locodata bases[] = {demonstration_gear(), fixtures::straight_demo_gear(), inside,
                            inside_straight};
  const double exhaust_laps[] = {0, 0.03, -0.03};
  Tally tally;
  int gears = 0;
  for (int i = 0; i < 320; i++) {
    locodata gear = bases[i % 4];
    for (const Dimension& d : kDimensions)
      if (d.field != &locodata::rs || gear.slide == -1) gear.*d.field *= perturbation(random);
    const Admission admission =
        (random() % 4 == 0) == (i % 4 < 2) ? Admission::Inside : Admission::Outside;
    const PortFace face = port_face(gear, exhaust_laps[i % 3], admission);
    gears++;
    // When ten notches each way are read
    for (int n = 1; n <= 10; n++) {
      for (double w : {2.5 * n, -2.5 * n}) {
        const NotchRow row = notch_row(gear, face, w);
        SCOPED_TRACE("gear " + std::to_string(i) + " at " + std::to_string(w));
        // Then every event lies in its stroke and is the mechanism's own crossing
        check_row(gear, face, row, &tally);
      }
    }
  }
  std::printf(
      "%d gears, %d rows (%d not placed), %d events checked: %d ports never open in "
      "their stroke, %d early, %d late; worst %.5f points off bisection, %d beyond "
      "%.2f\n",
      gears, tally.rows, tally.failed, tally.events, tally.never, tally.early, tally.late,
      tally.worst_percent, tally.mismatches, kPercentTolerance);
  EXPECT_GT(tally.rows - tally.failed, tally.rows / 2);
}

// A gear of the fixtures: the demonstration gear with one field changed.
locodata demo_with(double locodata::*field, double value) {
  locodata gear = demonstration_gear();
  gear.*field = value;
  return gear;
}

TEST(NotchReading, NotchesThatTheOldReadingGotWrongReadTrueOnEverySweepPath) {
  // The slide centre lowered to at = 6.068 leaves the valve on the far side of mid travel at
  // back dead centre; the top joint between g and h (mh negative) makes a gear for inside
  // admission.
  const locodata low_slide = demo_with(&locodata::at, 6.068);
  const locodata for_inside = demo_with(&locodata::mh, -1.136);
  constexpr double kShown = 0.05;  // the table's last decimal of a per cent
  const struct {
    const char* what;
    locodata gear;
    Admission admission;
    double w;
    std::function<void(const NotchRow&)> expect;
  } cases[] = {
      {"a back port that never opens: never, no imbalance, no opening", low_slide,
       Admission::Outside, -20,
       [](const NotchRow& r) {
         EXPECT_FALSE(r.events.back.admission);
         EXPECT_FALSE(r.events.row.back_cut);
         EXPECT_EQ(int(r.events.back.falls.cut_off), int(Falls::Never));
         EXPECT_EQ(r.events.row.back_port, 0);
         EXPECT_EQ(r.events.back.opening, 0);
         EXPECT_FALSE(r.cut_imbalance);
         EXPECT_LT(r.events.row.back_lead, 0);
       }},
      {"a release after the next dead centre is late, not a per cent of the working stroke",
       low_slide, Admission::Outside, -20,
       [](const NotchRow& r) {
         ASSERT_TRUE(r.events.row.front_cut);
         EXPECT_NEAR(*r.events.row.front_cut, 97.6, kShown);
         EXPECT_FALSE(r.events.front.release);
         EXPECT_EQ(int(r.events.front.falls.release), int(Falls::Late));
         ASSERT_TRUE(r.events.front.release_crank);
         EXPECT_GT(*r.events.front.release_crank, 180);
       }},
      {"a back port admitted after dead centre cuts off in its stroke", low_slide,
       Admission::Inside, 10,
       [](const NotchRow& r) {
         ASSERT_TRUE(r.events.back.admission);
         EXPECT_NEAR(*r.events.back.admission, -104.5, kShown);
         ASSERT_TRUE(r.events.row.back_cut);
         EXPECT_NEAR(*r.events.row.back_cut, 91.9, kShown);
         EXPECT_GT(r.events.row.back_port, 0);
         // the front port, open at back dead centre still, cuts off late
         EXPECT_EQ(int(r.events.front.falls.cut_off), int(Falls::Late));
         EXPECT_FALSE(r.cut_imbalance);
       }},
      {"inside admission turned the way it runs", for_inside, Admission::Inside, -20,
       [](const NotchRow& r) {
         EXPECT_EQ(r.step, 1);
         EXPECT_NEAR(r.events.row.front_lead, 0.038, 5e-4);
         EXPECT_NEAR(r.events.row.back_lead, 0.035, 5e-4);
         ASSERT_TRUE(r.events.row.front_cut && r.events.row.back_cut);
         EXPECT_NEAR(*r.events.row.front_cut, 61.0, kShown);
         EXPECT_NEAR(*r.events.row.back_cut, 53.4, kShown);
       }},
      {"outside admission keeps the screen's figures", demonstration_gear(), Admission::Outside,
       -20,
       [](const NotchRow& r) {
         const ValveEvents screen =
             valve_events(sweep(demonstration_gear(), -20), demonstration_gear());
         EXPECT_EQ(r.step, -1);
         EXPECT_EQ(r.events.row.front_lead, screen.front_lead);
         EXPECT_EQ(r.events.row.front_port, screen.front_port);
         EXPECT_EQ(r.events.row.front_cut, screen.front_cut);
         EXPECT_EQ(r.events.row.back_cut, screen.back_cut);
       }},
  };
  for (const auto& c : cases) {
    for (const detail::SweepPath path :
         {detail::SweepPath::Wide, detail::SweepPath::Vector, detail::SweepPath::Fallback}) {
      SCOPED_TRACE(std::string(c.what) + (path == detail::SweepPath::Wide     ? " (wide)"
                                          : path == detail::SweepPath::Vector ? " (vector)"
                                                                              : " (fallback)"));
      // Given the gear of the case, read for its admission along each path of the sweep
      const PortFace face = port_face(c.gear, 0, c.admission);
      const NotchRow row = notch_row(c.gear, face, c.w, path);
      // Then the row reads as the gear behaves, and as bisection on the mechanism finds it
      ASSERT_FALSE(row.failure) << *row.failure;
      c.expect(row);
      Tally tally;
      check_row(c.gear, face, row, &tally);
    }
  }
}

TEST(NotchReading, DieSlipIsTheDieBlocksRunAlongTheArcOfTheSlide) {
  for (const locodata& gear : {demonstration_gear(), fixtures::straight_demo_gear()}) {
    // Given the gear at 20 forward, and the die block's angle about the slide's centre of
    // curvature at every crank degree
    const double w = 20;
    const SlideSetting slide = slide_setting(w);
    const FixedPoints fixed = fixed_points(gear);
    const double x13 = fixed.j.x - gear.rs * slide.cos_w, y13 = fixed.j.y - gear.rs * slide.sin_w;
    double low = INFINITY, high = -INFINITY;
    for (const TraceRow& r : trace(gear, port_face(gear, 0, Admission::Outside), w)) {
      const double angle = std::atan2(r.joints.h.y - y13, r.joints.h.x - x13);
      low = std::min(low, angle);
      high = std::max(high, angle);
    }
    // When its notch is read
    const NotchRow row = notch_row(gear, port_face(gear, 0, Admission::Outside), w);
    // Then the die slip is the arc between the die block's extreme places
    SCOPED_TRACE(gear.rs);
    EXPECT_NEAR(row.die_slip, gear.rs * (high - low), 1e-9 * gear.rs);
  }
}

TEST(NotchReading, GearsTurnTheWayTheirOpeningLeads) {
  const locodata outside = demonstration_gear(), inside = demo_with(&locodata::mh, -1.136);
  const RunningRule for_outside = running_rule(outside, port_face(outside, 0, Admission::Outside));
  const RunningRule for_inside = running_rule(inside, port_face(inside, 0, Admission::Inside));
  const RunningRule mismatched = running_rule(outside, port_face(outside, 0, Admission::Inside));
  for (double w = -25; w <= 25; w += 2.5) {
    SCOPED_TRACE(w);
    // A gear built for outside admission turns as the screens turn it: backward below mid gear
    EXPECT_EQ(running_step(for_outside, w), crank_step(w, mid_gear(outside)));
    // and one built for inside admission, or read for the admission it was not built for, the
    // other way
    EXPECT_EQ(running_step(for_inside, w), -crank_step(w, mid_gear(inside)));
    EXPECT_EQ(running_step(mismatched, w), -crank_step(w, mid_gear(outside)));
  }
  // and each rule is the same when the gear is swept with what the lanes work out once for all
  // its notches, as the search sweeps its candidates
  for (const auto& [gear, face, rule] :
       {std::tuple(outside, port_face(outside, 0, Admission::Outside), for_outside),
        std::tuple(inside, port_face(inside, 0, Admission::Inside), for_inside),
        std::tuple(outside, port_face(outside, 0, Admission::Inside), mismatched)}) {
    const detail::SweepPath path = detail::fastest_path();
    const detail::GearInLanes shared{
        detail::mean_valve_in_lanes(gear, path), detail::beam_in_lanes(gear, path, 1), {}};
    const RunningRule in_lanes = running_rule(gear, face, shared);
    EXPECT_EQ(in_lanes.w_mid, rule.w_mid);
    EXPECT_EQ(in_lanes.orientation, rule.orientation);
  }
}

}  // namespace
}  // namespace marvane
