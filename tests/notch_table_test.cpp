// The rows of the notch table, worked out one by one or on many threads, and the revolution
// degree by degree that the trace prints.
#include "app/commands/notch_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/commands/events_output.h"
#include "app/commands/parallel.h"
#include "gear/gear_error.h"
#include "gear/notch.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "gear/trace.h"

namespace marvane {
namespace {

const PortFace kDemoFace = port_face(demonstration_gear(), 0, Admission::Outside);

TEST(NotchRow, CarriesTheSweepsDieFiguresAndTheCutOffImbalance) {
  // Given the demonstration gear at slide angle 20
  const locodata gear = demonstration_gear();
  const Sweep s = sweep(gear, 20);
  // When its row is worked out
  const NotchRow row = notch_row(gear, kDemoFace, 20);
  // Then it holds the sweep's largest die displacement and the die block's range along the
  // slide, and front minus back cut-off
  ASSERT_FALSE(row.failure);
  EXPECT_EQ(row.maxdie, s.maxdie);
  EXPECT_EQ(row.die_slip, s.die_high - s.die_low);
  ASSERT_TRUE(row.cut_imbalance);
  EXPECT_DOUBLE_EQ(*row.cut_imbalance, *row.events.row.front_cut - *row.events.row.back_cut);
  EXPECT_NEAR(*row.cut_imbalance, 76.9 - 82.2, 0.1);
}

TEST(NotchRow, AngleWhereTheLinkageCannotBePlacedGivesTheReason) {
  // Given a slide angle at which the lever cannot reach the slide
  const NotchRow row = notch_row(demonstration_gear(), kDemoFace, -40);
  // Then the row says why, and holds no events
  ASSERT_TRUE(row.failure);
  EXPECT_NE(row.failure->find("set points too far apart in SEEKER"), std::string::npos);
  EXPECT_FALSE(row.cut_imbalance);
}

TEST(NotchTable, ManyRowsOnManyThreadsAreTheRowsOneByOneInTheirOrder) {
  // Given 401 slide angles, some of which cannot be placed
  std::vector<double> angles;
  for (int i = 0; i <= 400; i++) angles.push_back(-45 + i * 0.175);
  // When the table is worked out (on several threads where the machine has the cores)
  const std::vector<NotchRow> rows = notch_table(demonstration_gear(), kDemoFace, angles);
  // Then each row is the one worked out alone, in the order of the angles
  ASSERT_EQ(rows.size(), angles.size());
  int failed = 0;
  for (std::size_t i = 0; i < angles.size(); i++) {
    const NotchRow alone = notch_row(demonstration_gear(), kDemoFace, angles[i]);
    ASSERT_EQ(rows[i].w, angles[i]);
    EXPECT_EQ(rows[i].failure, alone.failure);
    EXPECT_EQ(rows[i].events.row.front_cut, alone.events.row.front_cut);
    EXPECT_EQ(rows[i].events.back.release, alone.events.back.release);
    EXPECT_EQ(rows[i].die_slip, alone.die_slip);
    failed += rows[i].failure.has_value();
  }
  EXPECT_GT(failed, 0);
  EXPECT_LT(failed, int(angles.size()));
}

TEST(ParallelMap, AFailureOnAnyThreadReachesTheCaller) {
  // Given work of which one piece throws
  const auto make = [](std::size_t i) -> int {
    if (i == 777) throw std::runtime_error("piece 777");
    return int(i);
  };
  // Then the caller gets the exception, whichever thread met it
  EXPECT_THROW(parallel_map<int>(1000, make), std::runtime_error);
  // and without it every result is in its place
  const std::vector<int> squares =
      parallel_map<int>(1000, [](std::size_t i) { return int(i * i); });
  for (std::size_t i = 0; i < squares.size(); i++) ASSERT_EQ(squares[i], int(i * i));
}

TEST(ParallelInOrder, TextsComeInTheirOrderAndAFailureOnEitherSideReachesTheCaller) {
  for (std::size_t count : {0, 5, 1000, 20001}) {
    SCOPED_TRACE(count);
    // Given pieces whose texts name them, on several threads where the machine has the cores
    std::string all, expected;
    parallel_in_order(
        count, [](std::size_t i) { return std::to_string(i) + ","; },
        [&](const std::string& text) { all += text; });
    for (std::size_t i = 0; i < count; i++) expected += std::to_string(i) + ",";
    // Then they arrive whole and in order
    EXPECT_EQ(all, expected);
  }
  // A piece that throws, or a taker that throws (standard output closed), ends the work
  const auto failing_make = [](std::size_t i) -> std::string {
    if (i == 4321) throw std::runtime_error("piece 4321");
    return "x";
  };
  EXPECT_THROW(parallel_in_order(10000, failing_make, [](const std::string&) {}),
               std::runtime_error);
  int taken = 0;
  const auto failing_take = [&](const std::string&) {
    if (++taken == 3) throw std::runtime_error("cannot write");
  };
  EXPECT_THROW(parallel_in_order(
                   10000, [](std::size_t) { return std::string("x"); }, failing_take),
               std::runtime_error);
}

TEST(EventsOutput, RowsWrittenAsTheyAreDoneAreTheWholeTable) {
  // Given 401 slide angles, some of which cannot be placed
  std::vector<double> angles;
  for (int i = 0; i <= 400; i++) angles.push_back(-45 + i * 0.175);
  ChosenGear gear;
  gear.gear = demonstration_gear();
  const std::vector<NotchRow> rows = notch_table(gear.gear, kDemoFace, angles);
  for (const std::string format : {"table", "csv", "json"}) {
    SCOPED_TRACE(format);
    // When the events are written a block of rows at a time
    std::string written;
    const bool failed = write_events(gear, kDemoFace, angles, format,
                                     [&](std::string_view text) { written += text; });
    // Then the text is the whole table's, and the failed rows are told
    const std::string whole = format == "csv"    ? events_csv(rows)
                              : format == "json" ? events_json(gear, kDemoFace, rows)
                                                 : events_table(gear, kDemoFace, rows);
    EXPECT_EQ(written, whole);
    EXPECT_TRUE(failed);
  }
}

TEST(Trace, IsTheRevolutionTheAnalysisTurns) {
  const locodata gear = demonstration_gear();
  for (double w : {20.0, -20.0}) {
    // Given the sweep of the analysis at the slide angle
    const Sweep s = sweep(gear, w);
    // When the revolution is traced
    const std::vector<TraceRow> rows = trace(gear, kDemoFace, w);
    // Then it runs the same way, through the same piston positions and valve travels, and its
    // joints are the solver's
    SCOPED_TRACE(w);
    ASSERT_EQ(rows.size(), std::size_t(kRevolution));
    const FixedPoints fixed = fixed_points(gear);
    for (int k = 0; k < kRevolution; k++) {
      ASSERT_EQ(rows[k].crank, k * s.step);
      EXPECT_EQ(rows[k].piston, s.posn_c[k]);
      EXPECT_EQ(rows[k].valve_travel, s.valtrav[k]);
      EXPECT_EQ(rows[k].joints.h.y, calculate(gear, fixed, w, k * s.step).joints.h.y);
      EXPECT_EQ(rows[k].openings.front_steam, port_openings(kDemoFace, s.valtrav[k]).front_steam);
    }
    EXPECT_EQ(rows[0].piston_pct, 0);
    EXPECT_NEAR(rows[180].piston_pct, 100, 1e-9);
  }
}

TEST(Trace, AngleWhereTheLinkageCannotBePlacedThrows) {
  EXPECT_THROW(trace(demonstration_gear(), kDemoFace, -40), GearError);
}

}  // namespace
}  // namespace marvane
