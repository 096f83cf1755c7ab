// Tests of the batched sweep against the solver taken one crank angle at a time: the same bits
// in every result, the same failure, on the AVX-512, AVX2 and fallback paths, and in the
// browser on its WebAssembly SIMD and fallback paths; and digests of sweeps and notches over a
// wide range of slide angles, pinned, that the browser must give as natively.
#include "gear/sweep_batch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "gear/gear_error.h"
#include "gear/notch.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "gear/sweep_digest.h"

namespace marvane {
namespace {

using detail::SweepPath;

// By memcpy rather than std::bit_cast, which the browser build's C++ library lacks: these tests
// also run there.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A revolution's array compared bit for bit; a mismatch names the first entry that differs.
void expect_same_bits(const char* name, const std::array<double, kRevolution>& batched,
                      const std::array<double, kRevolution>& reference) {
  for (int k = 0; k < kRevolution; k++) {
    if (bits(batched[k]) != bits(reference[k])) {
      ADD_FAILURE() << name << "[" << k << "] " << batched[k] << " not " << reference[k];
      return;
    }
  }
}

// Every figure of the two sweeps, compared bit for bit.
void expect_same_bits(const Sweep& batched, const Sweep& reference) {
  EXPECT_EQ(batched.step, reference.step);
  expect_same_bits("posn_c", batched.posn_c, reference.posn_c);
  expect_same_bits("valtrav", batched.valtrav, reference.valtrav);
  EXPECT_EQ(bits(batched.maxdie), bits(reference.maxdie)) << "maxdie";
  EXPECT_EQ(bits(batched.mean), bits(reference.mean)) << "mean";
  EXPECT_EQ(bits(batched.die_low), bits(reference.die_low)) << "die_low";
  EXPECT_EQ(bits(batched.die_high), bits(reference.die_high)) << "die_high";
}

locodata with(locodata gear, const std::function<void(locodata*)>& change) {
  change(&gear);
  return gear;
}

struct GearCase {
  const char* what;
  locodata gear;
  std::vector<double> angles;  // slide angles, degrees
  bool in_lanes;               // the batch places every crank angle itself
};

// Near mid gear (0.295 for the demonstration gear: 0.29 runs backward, 0.3 forward), the usual
// running angles and the large ones.
const std::vector<double> kAngles = {0.29, 0.3, 20, -20, 25, -25, 30, -30};

std::vector<GearCase> gear_cases() {
  const locodata demo = demonstration_gear();
  const locodata straight = fixtures::straight_demo_gear();
  return {
      {"demonstration gear, curved slide", demo, kAngles, true},
      {"straight slide", straight, kAngles, true},
      {"straight slide, valve rod joint offset from the lever",
       with(straight, [](locodata* r) { r->mn = 0.3; }), kAngles, true},
      // At some crank angles the lever cannot reach out to so tight an arc from inside it: the
      // die block is taken at the nearest point, by the one-at-a-time solver.
      {"slide curved tighter than the lever",
       with(demo, [](locodata* r) { r->rs = 3; }),
       {20},
       false},
  };
}

class SweepBatchTest : public testing::TestWithParam<SweepPath> {
 protected:
  void SetUp() override {
    if (!detail::processor_has(GetParam()))
      GTEST_SKIP() << "this processor has no "
                   << (GetParam() == SweepPath::Wide ? "AVX-512" : "AVX2");
  }
};

TEST_P(SweepBatchTest, GivesTheOneAtATimeSweepBitForBit) {
  for (const GearCase& c : gear_cases()) {
    for (double w : c.angles) {
      SCOPED_TRACE(testing::Message() << c.what << ", slide angle " << w);
      // Given a gear that can be swept at the slide angle, when it is swept in lanes and one
      // crank angle at a time
      const Sweep reference = detail::sweep_one_at_a_time(c.gear, w);
      Sweep in_lanes;
      const detail::LaneOutcome outcome = detail::sweep_in_lanes(c.gear, w, GetParam(), in_lanes);
      // Then every figure is the same to the last bit, whichever solver placed it
      EXPECT_EQ(outcome,
                c.in_lanes ? detail::LaneOutcome::Placed : detail::LaneOutcome::ToTheSolver);
      if (outcome == detail::LaneOutcome::Placed) expect_same_bits(in_lanes, reference);
      expect_same_bits(detail::sweep_batched(c.gear, w, GetParam()), reference);
      Sweep if_placed;
      ASSERT_TRUE(detail::sweep_batched_if_placed(c.gear, w, GetParam(), &if_placed));
      expect_same_bits(if_placed, reference);
      // and so it is with the gear's mean valve position found once for all its slide angles,
      // and with the beam's half of the revolution shared by the notches turned the same way,
      // or by those turned the other way (not shared)
      const int step = crank_step(w, mid_gear(c.gear));
      for (const int beam_step : {step, -step}) {
        detail::GearInLanes shared{detail::mean_valve_in_lanes(c.gear, GetParam()), {}, {}};
        (beam_step > 0 ? shared.forward : shared.backward) =
            detail::beam_in_lanes(c.gear, GetParam(), beam_step);
        Sweep with_shared;
        ASSERT_TRUE(
            detail::sweep_batched_if_placed(c.gear, shared, w, GetParam(), step, &with_shared));
        expect_same_bits(with_shared, reference);
      }
    }
  }
}

struct FailingCase {
  const char* what;
  std::function<void(locodata*)> spoil;  // turns the demonstration gear into one that fails
  double w;
  GearError::Kind kind;
  const char* message;
  // The lanes themselves find that it cannot be placed; where not, the solver finds it for them
  // (here at a dead centre with the slide upright, which the batch leaves to the solver)
  bool seen_in_lanes;
};

const FailingCase kFailing[] = {
    {"anchor link too short from crank angle 197",
     [](locodata* r) {
       r->fs = 30;
       r->as = 17.3;
     },
     20, GearError::Kind::Linkage, "anchor link too short", false},
    {"lever misses the slide from -151, valve rod too short from -268",
     [](locodata* r) {
       r->pn = 3;
       r->gh = 8;
     },
     -30, GearError::Kind::Math, "set points too far apart in SEEKER", true},
    {"valve rod too short at -150, lever misses the slide at -151: one block of lanes",
     [](locodata* r) {
       r->pn = 2.7;
       r->gh = 8;
     },
     -30, GearError::Kind::Linkage, "valve rod too short to reach the valve", true},
};

std::string described(GearError::Kind kind, const std::string& message) {
  return (kind == GearError::Kind::Math ? "math: " : "linkage: ") + message;
}

// The failure that a run of the model ends with, described; empty when it does not fail.
template <class Run>
std::string failure_of(Run run) {
  try {
    run();
  } catch (const GearError& failure) {
    return described(failure.kind, failure.what());
  }
  return "";
}

TEST_P(SweepBatchTest, FailsPartWayRoundAsTheOneAtATimeSweepDoes) {
  for (const FailingCase& c : kFailing) {
    SCOPED_TRACE(c.what);
    // Given a gear whose mean valve position and mid gear can be found, but that cannot be
    // placed all the way round
    const locodata gear = with(demonstration_gear(), c.spoil);
    const std::string expected = described(c.kind, c.message);
    ASSERT_EQ(failure_of([&] {
                mean_valve(gear, fixed_points(gear));
                mid_gear(gear);
              }),
              "");
    ASSERT_EQ(failure_of([&] { detail::sweep_one_at_a_time(gear, c.w); }), expected);
    // When it is swept in a batch, then it fails with the first failure in the crank's order
    EXPECT_EQ(failure_of([&] { detail::sweep_batched(gear, c.w, GetParam()); }), expected);
    // and the lanes see for themselves that it cannot be placed, without the solver, where they can
    Sweep in_lanes;
    EXPECT_EQ(
        detail::sweep_in_lanes(gear, c.w, GetParam(), in_lanes),
        c.seen_in_lanes ? detail::LaneOutcome::Unplaceable : detail::LaneOutcome::ToTheSolver);
    Sweep if_placed;
    EXPECT_FALSE(detail::sweep_batched_if_placed(gear, c.w, GetParam(), &if_placed));
    const detail::GearInLanes shared{detail::mean_valve_in_lanes(gear, GetParam()),
                                     detail::beam_in_lanes(gear, GetParam(), 1),
                                     detail::beam_in_lanes(gear, GetParam(), -1)};
    EXPECT_FALSE(detail::sweep_batched_if_placed(gear, shared, c.w, GetParam(),
                                                 crank_step(c.w, mid_gear(gear)), &if_placed));
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, SweepBatchTest,
                         testing::Values(SweepPath::Wide, SweepPath::Vector, SweepPath::Fallback),
                         [](const testing::TestParamInfo<SweepPath>& path) {
                           return path.param == SweepPath::Wide     ? "Wide"
                                  : path.param == SweepPath::Vector ? "Vector"
                                                                    : "Fallback";
                         });

TEST(SweepTest, SweepsOnManyThreadsGiveWhatOneThreadGives) {
  // Given the slide angles of a notch table, swept one after another on this thread
  const locodata gear = demonstration_gear();
  constexpr int kAnglesSwept = 48;
  auto angle = [](int i) { return -30 + 60.0 * i / (kAnglesSwept - 1); };
  std::vector<Sweep> serial;
  for (int i = 0; i < kAnglesSwept; i++) serial.push_back(sweep(gear, angle(i)));
  // When the same angles are swept at once on several threads
  constexpr int kThreads = 4;
  std::vector<Sweep> parallel(kAnglesSwept);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; t++) {
    workers.emplace_back([&, t] {
      for (int i = t; i < kAnglesSwept; i += kThreads) parallel[i] = sweep(gear, angle(i));
    });
  }
  for (std::thread& worker : workers) worker.join();
  // Then every sweep is the same to the last bit
  for (int i = 0; i < kAnglesSwept; i++) {
    SCOPED_TRACE(testing::Message() << "slide angle " << angle(i));
    expect_same_bits(parallel[i], serial[i]);
  }
}

// The demonstration gear with its curved slide, with a straight slide, and straight with the
// valve rod's joint off the lever.
std::vector<locodata> digest_gears() {
  const locodata curved = demonstration_gear();
  const locodata straight = with(curved, [](locodata* g) {
    g->slide = 1;
    g->rs = kStraightSlideRadius;
  });
  return {curved, straight, with(straight, [](locodata* g) { g->mn = 0.3; })};
}

std::uint64_t mixed(std::uint64_t digest, double value) {
  for (int byte = 0; byte < 8; byte++) {
    digest ^= (bits(value) >> (8 * byte)) & 0xffu;
    digest *= 0x100000001b3u;
  }
  return digest;
}

std::uint64_t mixed(std::uint64_t digest, const std::optional<double>& value) {
  return value ? mixed(digest, *value) : mixed(digest, -1e300);
}

std::uint64_t mixed(std::uint64_t digest, const EndEvents& end) {
  for (const auto& v :
       {end.admission, end.release, end.compression, end.release_crank, end.compression_crank})
    digest = mixed(digest, v);
  for (Falls f : {end.falls.cut_off, end.falls.release, end.falls.compression})
    digest = mixed(digest, double(int(f)));
  return mixed(mixed(digest, end.opening), end.over_travel);
}

std::uint64_t mixed(std::uint64_t digest, const NotchRow& row) {
  digest = mixed(mixed(mixed(digest, row.w), double(row.step)), double(row.failure.has_value()));
  const ValveEvents& e = row.events.row;
  for (double v : {e.front_lead, e.front_port, e.back_lead, e.back_port}) digest = mixed(digest, v);
  digest = mixed(mixed(digest, e.front_cut), e.back_cut);
  digest = mixed(mixed(digest, row.events.front), row.events.back);
  digest = mixed(mixed(digest, row.events.valve_travel), row.cut_imbalance);
  return mixed(mixed(digest, row.maxdie), row.die_slip);
}

// What the digests below give natively, where the sines come from the model's own correctly
// rounded ones; the browser must give the same.
constexpr std::uint64_t kWideSweepsDigest = 0x736e58427649d89au;
constexpr std::uint64_t kWideNotchesDigest = 0x456a4edd5f2ccc96u;

TEST(WideDigest, SweepsFromMinus60To60DegreesInTwentiethsGiveThePinnedDigest) {
  // Given the three gears swept at every twentieth of a degree from -60 to 60 on each path
  for (SweepPath path : {SweepPath::Wide, SweepPath::Vector, SweepPath::Fallback}) {
    if (!detail::processor_has(path)) continue;
    std::uint64_t digest = 0xcbf29ce484222325u;
    for (const locodata& gear : digest_gears()) {
      for (int k = -1200; k <= 1200; k++) {
        Sweep s;
        const bool placed = detail::sweep_batched_if_placed(gear, k / 20.0, path, &s);
        digest = placed ? sweep_digest(s, digest) : mixed(digest, double(k));
      }
    }
    // Then the digest of every figure of every sweep is the pinned one
    EXPECT_EQ(digest, kWideSweepsDigest) << "0x" << std::hex << digest;
  }
}

TEST(WideDigest, NotchesFromMinus60To60DegreesInTenthsGiveThePinnedDigest) {
  // Given the three gears' mid gear and notches every tenth of a degree from -60 to 60: the events'
  // crossings read between the whole degrees, the die slip, the way the gear runs
  std::uint64_t digest = 0xcbf29ce484222325u;
  for (const locodata& gear : digest_gears()) {
    const PortFace face = port_face(gear, 0.02, Admission::Outside);
    const RunningRule rule = running_rule(gear, face);
    digest = mixed(digest, rule.w_mid);
    for (int k = -600; k <= 600; k++) digest = mixed(digest, notch_row(gear, face, rule, k / 10.0));
  }
  // Then the digest of every figure is the pinned one
  EXPECT_EQ(digest, kWideNotchesDigest) << "0x" << std::hex << digest;
}

}  // namespace
}  // namespace marvane
