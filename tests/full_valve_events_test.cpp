// The full set of valve events read off one revolution: admission, release, compression,
// opening and over-travel at each end, by the sign of the valve's travel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gear/sweep.h"
#include "gear/valve_events.h"

namespace marvane {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kStroke = 4.0;           // os, half the stroke
constexpr double kCrankTolerance = 0.01;  // degrees: straight lines between whole degrees

double sin_deg(double degrees) {
  return std::sin(degrees * kPi / 180);
}
double asin_deg(double x) {
  return std::asin(x) * 180 / kPi;
}

// A revolution of an ideal gear: the piston follows the crank, the valve runs ahead of it by the
// angle of advance; exactly 361 entries, so that reading beyond them is caught.
struct Revolution {
  std::vector<double> pistrav, valtrav;
};
Revolution ideal_revolution(double amplitude, double advance_deg) {
  Revolution r{std::vector<double>(kRevolution), std::vector<double>(kRevolution)};
  for (int k = 0; k < kRevolution; k++) {
    r.pistrav[k] = -kStroke * std::cos(k * kPi / 180);
    r.valtrav[k] = amplitude * sin_deg(k + advance_deg);
  }
  return r;
}

FullValveEvents events_of(const Revolution& r, const PortFace& face) {
  return full_valve_events(r.pistrav.data(), r.valtrav.data(), kStroke, face);
}

PortFace face(double lap, double pw, double exhaust_lap, Admission admission) {
  return {lap, pw, exhaust_lap, admission};
}

// Sweeps of the demonstration gear forward, in mid gear and backward.
std::vector<Sweep> demo_sweeps() {
  std::vector<Sweep> sweeps;
  for (double w : {-25.0, -20.0, -7.5, 0.0, 0.3, 7.5, 20.0, 25.0})
    sweeps.push_back(sweep(demonstration_gear(), w));
  return sweeps;
}

// Every figure of the two event sets, field by field.
void expect_same(const FullValveEvents& a, const FullValveEvents& b) {
  EXPECT_EQ(a.row.front_lead, b.row.front_lead);
  EXPECT_EQ(a.row.front_port, b.row.front_port);
  EXPECT_EQ(a.row.front_cut, b.row.front_cut);
  EXPECT_EQ(a.row.back_lead, b.row.back_lead);
  EXPECT_EQ(a.row.back_port, b.row.back_port);
  EXPECT_EQ(a.row.back_cut, b.row.back_cut);
  EXPECT_EQ(a.valve_travel, b.valve_travel);
  for (const auto& [x, y] : {std::pair(a.front, b.front), std::pair(a.back, b.back)}) {
    EXPECT_EQ(x.admission, y.admission);
    EXPECT_EQ(x.release, y.release);
    EXPECT_EQ(x.compression, y.compression);
    EXPECT_EQ(x.release_crank, y.release_crank);
    EXPECT_EQ(x.compression_crank, y.compression_crank);
    EXPECT_EQ(x.opening, y.opening);
    EXPECT_EQ(x.over_travel, y.over_travel);
  }
}

TEST(FullValveEvents, IdealValveGivesTheClosedFormAtBothEnds) {
  const struct {
    const char* what;
    double amplitude, advance, lap, exhaust_lap;
  } cases[] = {
      {"lap and lead", 1, 30.25, 0.5, 0},
      {"exhaust lap", 1, 30.25, 0.5, 0.1},
      {"exhaust clearance", 1, 30.25, 0.5, -0.1},
      {"negative lead: admitted after dead centre", 1, 20, 0.5, 0.05},
      {"long travel", 1.5, 40, 0.5, 0},
      // The table ends at degree 359, entry 360 being entry 0 again: crossings between them.
      {"admitted half a degree before the table's end", 1, 30.5, 0.5, 0},
      {"admitted half a degree after dead centre", 1, 29.5, 0.5, 0},
      {"compressed half a degree before the table's end", 1, 30.5, 0.5, -0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Given an ideal valve travel A sin(crank + advance)
    const Revolution r = ideal_revolution(c.amplitude, c.advance);
    // When its events are read off for outside admission
    const FullValveEvents e = events_of(r, face(c.lap, 0.6, c.exhaust_lap, Admission::Outside));
    // Then the front port admits where the travel rises through the lap, is released where it
    // falls through minus the exhaust lap and compressed where it rises through it again; the
    // back port half a turn later
    const double lap_angle = asin_deg(c.lap / c.amplitude);
    const double exhaust_angle = asin_deg(c.exhaust_lap / c.amplitude);
    const double admission = c.advance - lap_angle;
    const double release = 180 + exhaust_angle - c.advance;
    const double compression = 360 - exhaust_angle - c.advance;
    for (const EndEvents* end : {&e.front, &e.back}) {
      const double half_turn = end == &e.back ? 180 : 0;
      ASSERT_TRUE(end->admission && end->release_crank && end->compression_crank);
      EXPECT_NEAR(*end->admission, admission, kCrankTolerance);
      EXPECT_NEAR(*end->release_crank, std::fmod(release + half_turn, 360), kCrankTolerance);
      EXPECT_NEAR(*end->compression_crank, std::fmod(compression + half_turn, 360),
                  kCrankTolerance);
    }
    // and the percentages of the stroke are the piston's at those crank angles, counted from
    // the dead centre that began the stroke each falls in
    const auto from_front = [](double crank) {
      return (1 - std::cos(crank * kPi / 180)) / 2 * 100;
    };
    constexpr double kPercentTolerance = 0.01;
    EXPECT_NEAR(*e.front.release, from_front(release), kPercentTolerance);
    EXPECT_NEAR(*e.front.compression, 100 - from_front(compression), kPercentTolerance);
    EXPECT_NEAR(*e.back.release, 100 - from_front(release + 180), kPercentTolerance);
    EXPECT_NEAR(*e.back.compression, from_front(compression + 180), kPercentTolerance);
    EXPECT_NEAR(e.valve_travel, 2 * c.amplitude, 1e-3);
  }
}

TEST(FullValveEvents, ReadForTheSteamAloneGivesTheSameSteamFiguresAndLeavesTheExhaustUnread) {
  const locodata gear = demonstration_gear();
  for (const Sweep& s : demo_sweeps()) {
    for (const double exhaust_lap : {0.0, 0.05, -0.05}) {
      SCOPED_TRACE(testing::Message() << "w " << s.w << ", exhaust lap " << exhaust_lap);
      // Given a sweep of the demonstration gear and its port face
      const PortFace face = port_face(gear, exhaust_lap, Admission::Outside);
      // When its events are read whole and for the steam edges alone
      const FullValveEvents all = full_valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab,
                                                    face, nullptr, EventsRead::all);
      const FullValveEvents steam = full_valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab,
                                                      face, nullptr, EventsRead::steam);
      // Then lead, opening, cut-off, admission and travel are the same numbers
      EXPECT_EQ(steam.row.front_lead, all.row.front_lead);
      EXPECT_EQ(steam.row.front_port, all.row.front_port);
      EXPECT_EQ(steam.row.front_cut, all.row.front_cut);
      EXPECT_EQ(steam.row.back_lead, all.row.back_lead);
      EXPECT_EQ(steam.row.back_port, all.row.back_port);
      EXPECT_EQ(steam.row.back_cut, all.row.back_cut);
      EXPECT_EQ(steam.valve_travel, all.valve_travel);
      for (const auto& [x, y] :
           {std::pair(steam.front, all.front), std::pair(steam.back, all.back)}) {
        EXPECT_EQ(x.admission, y.admission);
        EXPECT_EQ(x.falls.cut_off, y.falls.cut_off);
        EXPECT_EQ(x.opening, y.opening);
        EXPECT_EQ(x.over_travel, y.over_travel);
        // and release and compression are not read at all
        EXPECT_TRUE(y.release_crank && y.compression_crank);
        EXPECT_FALSE(x.release || x.compression || x.release_crank || x.compression_crank);
        EXPECT_EQ(x.falls.release, Falls::Never);
        EXPECT_EQ(x.falls.compression, Falls::Never);
      }
    }
  }
}

TEST(FullValveEvents, OpeningStopsAtThePortWidthAndTheRestIsOverTravel) {
  const struct {
    double amplitude, lap, pw;
    double opening, over_travel;
  } cases[] = {
      {1.0, 0.3, 0.5, 0.5, 0.2},  // runs 0.2 beyond the full opening
      {0.6, 0.3, 0.5, 0.3, 0.0},  // never fully open
      {0.8, 0.3, 0.5, 0.5, 0.0},  // just full
  };
  for (const auto& c : cases) {
    const Revolution r = ideal_revolution(c.amplitude, 30);
    const FullValveEvents e = events_of(r, face(c.lap, c.pw, 0, Admission::Outside));
    SCOPED_TRACE(c.amplitude);
    for (const EndEvents& end : {e.front, e.back}) {
      EXPECT_NEAR(end.opening, c.opening, 1e-4);
      EXPECT_NEAR(end.over_travel, c.over_travel, 1e-4);
    }
  }
}

TEST(FullValveEvents, EventsThatDoNotHappenAreNeverNotNumbers) {
  // Given a valve whose short travel never reaches the exhaust lap, nor the steam lap
  const Revolution r = ideal_revolution(0.2, 30);
  // When its events are read off
  const FullValveEvents e = events_of(r, face(0.3, 0.5, 0.25, Admission::Outside));
  // Then nothing is admitted, released or compressed
  for (const EndEvents& end : {e.front, e.back}) {
    EXPECT_FALSE(end.admission);
    EXPECT_FALSE(end.release);
    EXPECT_FALSE(end.compression);
    EXPECT_FALSE(end.release_crank);
    EXPECT_FALSE(end.compression_crank);
    EXPECT_TRUE(std::isfinite(end.opening));
  }
}

TEST(FullValveEvents, WithoutAStrokeThereIsNoPartOfItButTheCranksStillTell) {
  Revolution r = ideal_revolution(1, 30);
  for (double& p : r.pistrav) p = 0;
  const FullValveEvents e = full_valve_events(r.pistrav.data(), r.valtrav.data(), 0,
                                              face(0.5, 0.6, 0, Admission::Outside));
  EXPECT_FALSE(e.front.release || e.front.compression || e.row.front_cut);
  EXPECT_TRUE(e.front.release_crank && e.front.compression_crank);
}

TEST(FullValveEvents, OutsideAdmissionGivesTheScreensRowForTheDemonstrationGear) {
  const locodata gear = demonstration_gear();
  for (double w = -25; w <= 25; w += 0.25) {
    // Given a sweep of the demonstration gear, whose valve stands on the steam side of its middle
    // at each dead centre
    const Sweep s = sweep(gear, w);
    // When the full events are read by the sign of the travel
    const FullValveEvents full = full_valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab,
                                                   port_face(gear, 0, Admission::Outside));
    // Then lead, opening and cut-off are exactly the screen's, read by the size of the travel
    const ValveEvents screen = valve_events(s, gear);
    SCOPED_TRACE(w);
    EXPECT_EQ(full.row.front_lead, screen.front_lead);
    EXPECT_EQ(full.row.front_port, screen.front_port);
    EXPECT_EQ(full.row.front_cut, screen.front_cut);
    EXPECT_EQ(full.row.back_lead, screen.back_lead);
    EXPECT_EQ(full.row.back_port, screen.back_port);
    EXPECT_EQ(full.row.back_cut, screen.back_cut);
  }
}

TEST(FullValveEvents, InsideAdmissionOnTheTravelReversedGivesOutsideAdmissionsEvents) {
  std::vector<Revolution> revolutions = {ideal_revolution(1, 30.25), ideal_revolution(1, 20),
                                         ideal_revolution(0.2, 30)};
  for (const Sweep& s : demo_sweeps())
    revolutions.push_back(
        {{s.posn_c.begin(), s.posn_c.end()}, {s.valtrav.begin(), s.valtrav.end()}});
  for (double exhaust_lap : {0.0, 0.05, -0.05}) {
    for (const Revolution& r : revolutions) {
      // Given a revolution and the same with the valve's travel reversed
      Revolution reversed = r;
      for (double& v : reversed.valtrav) v = -v;
      // When the first is read for outside admission and the second for inside admission
      const FullValveEvents outside =
          events_of(r, face(0.43, 0.56, exhaust_lap, Admission::Outside));
      const FullValveEvents inside =
          events_of(reversed, face(0.43, 0.56, exhaust_lap, Admission::Inside));
      // Then every event is the same
      SCOPED_TRACE(exhaust_lap);
      expect_same(inside, outside);
    }
  }
}

TEST(FullValveEvents, InsideAdmissionReadsTheOtherEdgesOfTheSameTravel) {
  // Given the demonstration gear, whose valve is set for outside admission, at 20 forward
  const Sweep s = sweep(demonstration_gear(), 20);
  const auto read = [&](Admission admission) {
    return full_valve_events(s.posn_c.data(), s.valtrav.data(), 4.25,
                             face(0.43, 0.56, 0, admission));
  };
  // When it is read for inside admission
  const FullValveEvents inside = read(Admission::Inside), outside = read(Admission::Outside);
  // Then the front port is far from open at front dead centre: the valve stands towards its
  // exhaust edge
  EXPECT_NEAR(outside.row.front_lead, 0.023, 5e-4);
  EXPECT_NEAR(inside.row.front_lead, -s.valtrav[0] - 0.43, 1e-12);
}

TEST(FullValveEvents, WithoutExhaustLapReleaseAtOneEndIsCompressionAtTheOther) {
  for (const Sweep& s : demo_sweeps()) {
    // Given a sweep read with exhaust lap 0
    const FullValveEvents e = full_valve_events(s.posn_c.data(), s.valtrav.data(), 4.25,
                                                face(0.43, 0.56, 0, Admission::Outside));
    // Then the front exhaust opens at the crank angle where the back one closes, and back
    // release is front compression: the valve passing its middle does both
    SCOPED_TRACE(s.w);
    ASSERT_TRUE(e.front.release_crank && e.back.compression_crank);
    ASSERT_TRUE(e.back.release_crank && e.front.compression_crank);
    EXPECT_EQ(*e.front.release_crank, *e.back.compression_crank);
    EXPECT_EQ(*e.back.release_crank, *e.front.compression_crank);
    EXPECT_EQ(*e.front.release, *e.back.compression);
    EXPECT_EQ(*e.back.release, *e.front.compression);
  }
}

TEST(FullValveEvents, ExhaustLapMakesReleaseLaterAndCompressionEarlierAtBothEnds) {
  for (const Sweep& s : demo_sweeps()) {
    const auto read = [&](double exhaust_lap) {
      return full_valve_events(s.posn_c.data(), s.valtrav.data(), 4.25,
                               face(0.43, 0.56, exhaust_lap, Admission::Outside));
    };
    // Given the sweep read with exhaust clearance, without exhaust lap and with exhaust lap
    const FullValveEvents clearance = read(-0.03), none = read(0), lap = read(0.03);
    SCOPED_TRACE(s.w);
    for (const auto end : {&FullValveEvents::front, &FullValveEvents::back}) {
      const EndEvents &c = clearance.*end, &n = none.*end, &l = lap.*end;
      // Then release comes later in the stroke with lap and earlier with clearance, and
      // compression the other way round; the crank angles agree
      EXPECT_LT(*c.release, *n.release);
      EXPECT_LT(*n.release, *l.release);
      EXPECT_GT(*c.compression, *n.compression);
      EXPECT_GT(*n.compression, *l.compression);
      EXPECT_LT(*c.release_crank, *n.release_crank);
      EXPECT_LT(*n.release_crank, *l.release_crank);
    }
  }
}

TEST(PortOpenings, EachPortOpensToSteamOneWayAndToTheExhaustTheOther) {
  const struct {
    Admission admission;
    double travel;
    PortOpenings expected;
  } cases[] = {
      // front steam past the lap 0.4; back exhaust past the exhaust lap 0.1, capped at 0.5
      {Admission::Outside, 0.7, {0.3, 0, 0, 0.5}},
      {Admission::Outside, -0.45, {0, 0.35, 0.05, 0}},
      {Admission::Outside, 0.05, {0, 0, 0, 0}},
      // inside admission exchanges the edges
      {Admission::Inside, 0.7, {0, 0.5, 0.3, 0}},
      {Admission::Inside, -0.45, {0.05, 0, 0, 0.35}},
  };
  for (const auto& c : cases) {
    const PortOpenings o = port_openings(face(0.4, 0.5, 0.1, c.admission), c.travel);
    SCOPED_TRACE(c.travel);
    EXPECT_NEAR(o.front_steam, c.expected.front_steam, 1e-12);
    EXPECT_NEAR(o.front_exhaust, c.expected.front_exhaust, 1e-12);
    EXPECT_NEAR(o.back_steam, c.expected.back_steam, 1e-12);
    EXPECT_NEAR(o.back_exhaust, c.expected.back_exhaust, 1e-12);
  }
}

}  // namespace
}  // namespace marvane
