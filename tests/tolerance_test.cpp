// Tolerance and wear: the slopes of the events, their first-order spread against a Monte Carlo,
// and the Monte Carlo's independence of the threads.
#include "tolerance/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "search/work_gang.h"

namespace marvane::tolerance {
namespace {

// Slide angles in degrees on both sides of zero, with none nearer to it than 10.
const std::vector<double> kRange = {-25, -20, -15, -10, 10, 15, 20, 25};

PortFace demo_face() {
  return port_face(demonstration_gear(), 0, Admission::Outside);
}

// Pin clearance and distribution keep their defaults here. Tests that need others set them on the
// result.
Tolerances all_made(const locodata& gear, double t) {
  Tolerances tol;
  for (int f : made_dimensions(gear)) tol.field[f] = t;
  return tol;
}

// An unknown name gives -1, and the callers use the result as an index at once, so the name must
// be one in kDimensions.
int field(std::string_view name) {
  for (int f = 0; f < kFields; f++)
    if (kDimensions[f].name == name) return f;
  return -1;
}

TEST(Tolerance, LeadFallsOneForOneWithTheLapAtEveryNotch) {
  const locodata gear = demonstration_gear();
  const auto notches = sensitivities(gear, demo_face(), kRange, all_made(gear, 0.005));
  for (const NotchSensitivity& n : notches) {
    // A notch can fail by itself, so this is checked at each angle before its slopes are read.
    ASSERT_FALSE(n.failure) << n.w;
    for (Event lead : {Event::front_lead, Event::back_lead}) {
      // Slopes are indexed by event, then by dimension. The lap has a slope although
      // made_dimensions does not list it and it has no tolerance here. A slope of -1 means that
      // 0.01 more lap gives 0.01 less lead.
      const auto& slope = n.slope[int(lead)][field("lap")];
      ASSERT_TRUE(slope) << n.w;
      EXPECT_NEAR(*slope, -1.0, 1e-6) << "slide angle " << n.w;
    }
  }
}

TEST(Tolerance, NoToleranceGivesTheDrawingsFiguresExactly) {
  const locodata gear = demonstration_gear();
  const Tolerances none;
  const MonteCarlo mc = monte_carlo(gear, demo_face(), kRange, none, 20, 7);
  const auto notches = sensitivities(gear, demo_face(), kRange, none);
  ASSERT_EQ(mc.notch.size(), kRange.size());
  for (std::size_t j = 0; j < kRange.size(); j++) {
    const EventValues nominal = event_values(notch_row(gear, demo_face(), kRange[j]));
    for (int e = 0; e < kEvents; e++) {
      const Spread& s = mc.notch[j].event[e];
      // An event that the drawing's gear lacks at this angle must be lacking in all 20 samples
      // too, which leaves its count at 0.
      if (!nominal[e]) {
        EXPECT_EQ(s.count, 0);
        continue;
      }
      EXPECT_EQ(s.count, 20);
      // The comparison is exact, not near: the mean of 20 equal values must come back to the last
      // bit, so a way of averaging that rounds would fail.
      EXPECT_EQ(s.mean, *nominal[e]) << info(Event(e)).name << " at " << kRange[j];
      EXPECT_EQ(s.least, *nominal[e]);
      EXPECT_EQ(s.greatest, *nominal[e]);
      EXPECT_EQ(s.sd, 0);
      // The first-order spread is optional, and an empty one does not equal 0.0, so this also
      // checks that it was given.
      EXPECT_EQ(notches[j].sd[e], 0.0);
    }
  }
  EXPECT_EQ(mc.unplaced, 0);
}

// Small tolerances keep the events linear in the dimensions, where the first-order spread is the
// spread. 4000 gears estimate a standard deviation to about 1.1 per cent.
TEST(Tolerance, FirstOrderSpreadAgreesWithMonteCarloOfSmallTolerances) {
  const locodata gear = demonstration_gear();
  const std::vector<double> angles = {-20, 15, 25};
  for (Distribution distribution : {Distribution::Uniform, Distribution::Normal}) {
    Tolerances tol = all_made(gear, 0.0005);
    tol.distribution = distribution;
    tol.pin_clearance = 0.0002;
    WorkGang gang(4);
    const auto notches = sensitivities(gear, demo_face(), angles, tol, &gang);
    const MonteCarlo mc = monte_carlo(gear, demo_face(), angles, tol, 4000, 11, &gang);
    for (std::size_t j = 0; j < angles.size(); j++) {
      for (Event e : {Event::front_lead, Event::back_lead, Event::front_cut, Event::back_cut,
                      Event::front_release, Event::back_compression}) {
        const Spread& s = mc.notch[j].event[int(e)];
        ASSERT_TRUE(notches[j].sd[int(e)]);
        const double first_order = *notches[j].sd[int(e)];
        // The next check divides by this figure, so a zero must stop the test here.
        ASSERT_GT(first_order, 0);
        // For normal figures the relative error of the estimate is 1/sqrt(2 * 4000), about 0.011,
        // so 0.05 allows some four and a half times that.
        EXPECT_NEAR(s.sd / first_order, 1.0, 0.05)
            << info(e).name << " at " << angles[j] << (int(distribution) ? " normal" : " uniform");
        // The mean may stray by three of its standard errors, 3/63.2 or about 0.047 of the spread,
        // with a flat 1e-4 on top.
        EXPECT_NEAR(s.mean, *notches[j].nominal[int(e)],
                    3 * first_order / std::sqrt(4000.0) + 1e-4);
      }
    }
  }
}

TEST(Tolerance, SameSeedGivesTheSameFiguresOnAnyNumberOfThreads) {
  const locodata gear = demonstration_gear();
  Tolerances tol = all_made(gear, 0.01);
  tol.pin_clearance = 0.002;
  // The same 700 gears are worked by one thread and by four. The figures are compared for exact
  // equality, so the sums must not depend on how the gears are shared out.
  WorkGang one(1), four(4);
  const MonteCarlo a = monte_carlo(gear, demo_face(), kRange, tol, 700, 42, &one);
  const MonteCarlo b = monte_carlo(gear, demo_face(), kRange, tol, 700, 42, &four);
  // Another seed must change something, or a Monte Carlo that ignored its seed would pass the
  // comparison of a with b.
  const MonteCarlo c = monte_carlo(gear, demo_face(), kRange, tol, 700, 43, &four);
  ASSERT_EQ(a.notch.size(), b.notch.size());
  bool other_seed_differs = false;
  for (std::size_t j = 0; j < a.notch.size(); j++) {
    EXPECT_EQ(a.notch[j].unplaced, b.notch[j].unplaced);
    for (int e = 0; e < kEvents; e++) {
      const Spread &x = a.notch[j].event[e], &y = b.notch[j].event[e];
      EXPECT_EQ(x.count, y.count);
      EXPECT_EQ(x.mean, y.mean);
      EXPECT_EQ(x.sd, y.sd);
      EXPECT_EQ(x.least, y.least);
      EXPECT_EQ(x.greatest, y.greatest);
      // One differing mean is enough, as an event that does not occur at an angle may have equal
      // figures under both seeds.
      if (c.notch[j].event[e].mean != x.mean) other_seed_differs = true;
    }
  }
  EXPECT_TRUE(other_seed_differs);
}

TEST(Tolerance, PerturbedGearStaysWithinItsToleranceAndPlay) {
  const locodata gear = demonstration_gear();
  Tolerances tol;
  tol.field[field("gh")] = 0.01;
  tol.pin_clearance = 0.003;
  for (int k = 0; k < 200; k++) {
    // Seed and number together settle the gear: the same seed 5 with numbers 0 and 1 gives
    // different gh at the end of the test.
    const locodata made = perturbed_gear(gear, tol, 5, k);
    // The play adds to the tolerance and counts twice: 0.01 + 2 * 0.003 allows gh to move by
    // 0.016, while cb, without a tolerance, may move by 0.006.
    EXPECT_LE(std::fabs(made.gh - gear.gh), 0.01 + 2 * 0.003);
    EXPECT_LE(std::fabs(made.cb - gear.cb), 2 * 0.003);  // play only
    EXPECT_EQ(made.lap, gear.lap);                       // no pins, no tolerance
    EXPECT_EQ(made.jt, gear.jt);
  }
  EXPECT_NE(perturbed_gear(gear, tol, 5, 0).gh, perturbed_gear(gear, tol, 5, 1).gh);
}

TEST(Tolerance, MadeDimensionsLeaveOutTheValveAndWhatTheSlideFixes) {
  const auto names = [](const locodata& gear) {
    std::string text;
    // A space follows each name, the last included, so the expected texts end in one. They fix the
    // order of the dimensions as well as the choice.
    for (int f : made_dimensions(gear)) text += std::string(kDimensions[f].name) + " ";
    return text;
  };
  // The curved gear has rs where the straight one has mn, and neither list has the lap.
  EXPECT_EQ(names(demonstration_gear()), "ab cb fe aq de pn at dg1 gg1 gh mh rs cd as fs jt ");
  EXPECT_EQ(names(fixtures::straight_demo_gear()),
            "ab cb fe aq de pn at dg1 gg1 gh mh mn cd as fs jt ");
}

TEST(Tolerance, RefusesANegativeOrNonNumericToleranceNamingIt) {
  Tolerances tol;
  tol.field[field("gh")] = -0.002;
  ASSERT_TRUE(refusal(tol));
  EXPECT_NE(refusal(tol)->find("gh"), std::string::npos);
  EXPECT_NE(refusal(tol)->find("-0.002"), std::string::npos);
  // gh is put right first, so that the next refusal can only be about the pin clearance.
  tol.field[field("gh")] = 0;
  // A NaN compares false with every number, so a plain test for less than zero would let it
  // through.
  tol.pin_clearance = NAN;
  ASSERT_TRUE(refusal(tol));
  EXPECT_NE(refusal(tol)->find("pin clearance"), std::string::npos);
  tol.pin_clearance = 0;
  EXPECT_FALSE(refusal(tol));
}

TEST(Tolerance, RanksTheDimensionsThatCarryTheSpreadFirst) {
  const locodata gear = demonstration_gear();
  Tolerances tol;
  tol.field[field("jt")] = 0.001;
  const auto alone = ranked(sensitivities(gear, demo_face(), kRange, tol), tol);
  // Every dimension gets an entry, even one without a tolerance, whose share is then 0.
  ASSERT_EQ(alone.size(), std::size_t(kFields));
  EXPECT_EQ(kDimensions[alone[0].field].name, "jt");
  EXPECT_NEAR(alone[0].share, 1.0, 1e-12);
  for (std::size_t i = 1; i < alone.size(); i++) EXPECT_EQ(alone[i].share, 0);

  // jt keeps its 0.001, so two dimensions now carry the spread and the third entry must have no
  // share.
  tol.field[field("pn")] = 0.005;
  const auto both = ranked(sensitivities(gear, demo_face(), kRange, tol), tol);
  EXPECT_GE(both[0].share, both[1].share);
  EXPECT_GT(both[1].share, 0);
  // A share is a part of the whole, and 1e-12 leaves room for rounding.
  EXPECT_LE(both[0].share, 1.0 + 1e-12);
  EXPECT_EQ(both[2].share, 0);
}

}  // namespace
}  // namespace marvane::tolerance
