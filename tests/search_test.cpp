// The design search: figures of merit over the notches, the options' values, studies, the work
// gang and the optimiser.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gear/record_format.h"
#include "run_binary.h"
#include "search/arguments.h"
#include "search/constraint.h"
#include "search/merit.h"
#include "search/optimise.h"
#include "search/study.h"
#include "search/work_gang.h"

namespace marvane {
namespace {

constexpr double kShownCut = 0.06;     // cut-offs as the screen shows them, one decimal
constexpr double kShownLength = 6e-4;  // leads and die displacements, three decimals
constexpr double kQuotedPoints = 0.005;

Notches over(std::vector<double> angles) {
  return notches(std::move(angles));
}

Constraint keep(const char* text) {
  std::string error;
  const std::optional<Constraint> c = parse_constraint(text, &error);
  EXPECT_TRUE(c) << text << ": " << error;
  return c.value_or(Constraint{});
}

Variable vary(const char* text, const locodata& gear = demonstration_gear()) {
  std::string error;
  const std::optional<Variable> v = parse_variable(text, gear, &error);
  EXPECT_TRUE(v) << text << ": " << error;
  return v.value_or(Variable{});
}

// The demonstration gear's search: aq, jt, at, pn and cd within 15 %, the lead at both ends of
// every notch within 0.01 to 0.10.
SearchSetup demo_search(int evaluations) {
  SearchSetup setup;
  setup.start = demonstration_gear();
  for (const char* field : {"aq", "jt", "at", "pn", "cd"}) setup.vary.push_back(vary(field));
  setup.over = notches(working_range());
  setup.keep = {keep("lead>=0.01"), keep("lead<=0.10")};
  setup.evaluations = evaluations;
  setup.threads = 2;
  return setup;
}

double field(const locodata& gear, const char* name) {
  return gear.*dimension_named(name)->field;
}

TEST(Merit, FiguresAtTwentyForwardAndBackAreTheScreensEventRows) {
  // Given the demonstration gear at 20 and -20, whose rows the oval diagram screen shows as
  // front cut 76.9 / back cut 82.2 and 81.4 / 75.5, leads 0.023 to 0.076, die 2.302 and 2.290
  const MeritReading r = read_gear(demonstration_gear(), over({20, -20}));
  ASSERT_TRUE(r.placed());
  // Then the figures are those rows' worst
  EXPECT_NEAR(figure(Quantity::imbalance, r), 81.4 - 75.5, kShownCut * 2);
  EXPECT_NEAR(figure(Quantity::leadspread, r), 0.076 - 0.023, 2 * kShownLength);
  EXPECT_NEAR(figure(Quantity::diedisp, r), 2.302, kShownLength);
  EXPECT_NEAR(figure(Quantity::fullcut, r), 75.5, kShownCut);
  EXPECT_NEAR(least(Quantity::lead, r), 0.023, kShownLength);
  EXPECT_NEAR(greatest(Quantity::lead, r), 0.076, kShownLength);
  EXPECT_NEAR(figure(Quantity::swing, r), 25.001, 5e-4);
  // And the valve's whole travel at 20 is the lap twice and both greatest openings, 0.653 and 0.505
  EXPECT_NEAR(figure(Quantity::travel, r), 2 * 0.43 + 0.653 + 0.505, 2 * kShownLength);
}

TEST(Merit, WorstImbalanceOverTheWorkingRangeAndFullGear) {
  const Notches range = notches(working_range());
  ASSERT_EQ(range.w.size(), 14u);
  EXPECT_EQ(range.w[range.full_gear[0]], 25);
  EXPECT_EQ(range.w[range.full_gear[1]], -25);
  EXPECT_NEAR(figure(Quantity::imbalance, read_gear(demonstration_gear(), range)), 6.715,
              kQuotedPoints);
}

TEST(Merit, GearThatCannotBePlacedSaysWhereAndWhy) {
  const struct {
    const char* what;
    const char* dimension;
    double value;
    const char* why;
  } cases[] = {
      {"anchor point out of reach", "fs", 44, "anchor link too short"},
      {"lever too short for the slide", "gh", 6, "set points too far apart in SEEKER"},
      {"a port that never closes", "fs", 30, "never closes"},
      {"a port that never opens in its stroke", "gh", 8, "back port never opens"},
  };
  for (const auto& c : cases) {
    locodata gear = demonstration_gear();
    gear.*dimension_named(c.dimension)->field = c.value;
    const MeritReading r = read_gear(gear, notches(working_range()));
    EXPECT_FALSE(r.placed()) << c.what;
    ASSERT_NE(r.first_failure(), nullptr) << c.what;
    const std::string why = why_not_judged(*r.first_failure()).value_or("");
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(why.back() != '\n') << c.what;
    // Untold, the same notches fail, for the same reasons where the linkage can be placed
    const MeritReading untold = read_gear(gear, notches(working_range()), nullptr, Why::untold);
    ASSERT_EQ(untold.notch.size(), r.notch.size());
    for (std::size_t i = 0; i < r.notch.size(); i++) {
      const std::optional<std::string> told_why = why_not_judged(r.notch[i]);
      const std::optional<std::string> untold_why = why_not_judged(untold.notch[i]);
      const bool unplaced = r.notch[i].failure.has_value();
      EXPECT_EQ(untold_why, unplaced ? std::optional<std::string>(kUnplaced) : told_why)
          << c.what << ", notch " << i;
    }
  }
}

TEST(Merit, UntoldReadingOfAGearThatCanBePlacedIsTheToldOne) {
  const locodata gear = demonstration_gear();
  const MeritReading told = read_gear(gear, notches(working_range()));
  const MeritReading untold = read_gear(gear, notches(working_range()), nullptr, Why::untold);
  ASSERT_TRUE(told.placed());
  ASSERT_EQ(untold.notch.size(), told.notch.size());
  for (std::size_t i = 0; i < told.notch.size(); i++) {
    EXPECT_FALSE(why_not_judged(untold.notch[i]));
    EXPECT_EQ(untold.notch[i].events.row.front_lead, told.notch[i].events.row.front_lead);
    EXPECT_EQ(untold.notch[i].events.row.back_cut, told.notch[i].events.row.back_cut);
    EXPECT_EQ(untold.notch[i].maxdie, told.notch[i].maxdie);
    EXPECT_EQ(untold.notch[i].events.valve_travel, told.notch[i].events.valve_travel);
  }
}

TEST(Merit, ReadingForTheSteamAloneComesToTheSameFigures) {
  for (const auto& [field, value] :
       {std::pair("lap", 0.0), std::pair("lap", 0.9), std::pair("aq", 8.5), std::pair("jt", 15.0),
        std::pair("pn", 30.0)}) {
    SCOPED_TRACE(testing::Message() << field << " = " << value);
    // Given the demonstration gear with one field changed
    locodata gear = demonstration_gear();
    std::string error;
    gear.*parse_variable(field, gear, &error)->dimension->field = value;
    // When it is read whole and as the search reads its candidates
    const MeritReading whole = read_gear(gear, notches(working_range()));
    const MeritReading steam =
        read_gear(gear, notches(working_range()), nullptr, Why::untold, EventsRead::steam);
    // Then the figures of merit, and where and why it cannot be judged, are the same
    const MeritSummary a = summarise(whole), b = summarise(steam);
    EXPECT_EQ(a.placed, b.placed);
    EXPECT_EQ(whole.failed, steam.failed);
    for (const ShownFigure& f : shown_figures()) EXPECT_EQ(a.*f.value, b.*f.value) << f.name;
    for (std::size_t i = 0; i < whole.notch.size(); i++) {
      if (whole.notch[i].failure) continue;  // untold, a notch not placed is only marked so
      EXPECT_EQ(why_not_judged(whole.notch[i]), why_not_judged(steam.notch[i])) << i;
    }
  }
}

TEST(Search, StoredValueIsWhatTheDataFileGivesBack) {
  // Six decimals, ties to even as the binary value lies (1/128 = 0.0078125 exactly), a value
  // just past a tie, negative values, a large one and a small one.
  for (const double value : {0.0078125, 0.0234375, 0.12345650000001, 8.5, -3.0000004999, -0.0000004,
                             123456789.1234567, 1e-9, 22.0000005}) {
    SCOPED_TRACE(value);
    // Given a gear with the value in a field, written as the data file writes it and read back
    locodata gear = demonstration_gear();
    gear.aq = value;
    const GearReading back = parse_gear_records(format_gear_record(gear), 1);
    ASSERT_EQ(back.records.size(), 1u);
    // Then the value the search judges is the one read back, to the last bit
    EXPECT_EQ(stored_value(value), back.records[0].aq);
    EXPECT_EQ(std::signbit(stored_value(value)), std::signbit(back.records[0].aq));
  }
}

TEST(Constraint, ReadsBoundsAndRefusesWhatDoesNotRead) {
  const struct {
    const char* text;
    bool reads;
    const char* shown_or_error;
  } cases[] = {
      {"lead>=0.02", true, "lead>=0.02"},
      {" swing <= 25 ", true, "swing<=25"},
      {"fullcut>=75", true, "fullcut>=75"},
      {"imbalance<=3.5", true, "imbalance<=3.5"},
      {"lead=0.02", false, "is not NAME<=VALUE or NAME>=VALUE"},
      {"lead<0.02", false, "is not NAME<=VALUE or NAME>=VALUE"},
      {"", false, "is not NAME<=VALUE"},
      {"speed<=3", false, "unknown quantity 'speed'"},
      {"lead>=abc", false, "'abc' is not a number"},
      {"lead>=", false, "'' is not a number"},
      {"lead>=nan", false, "'nan' is not a number"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<Constraint> k = parse_constraint(c.text, &error);
    ASSERT_EQ(bool(k), c.reads) << c.text;
    if (k)
      EXPECT_EQ(describe(*k), c.shown_or_error);
    else
      EXPECT_NE(error.find(c.shown_or_error), std::string::npos) << error;
  }
}

TEST(Constraint, HoldsForEveryValueOfItsQuantity) {
  // Given the demonstration gear, whose leads over the working range run from 0.0127 to 0.0858
  const MeritReading r = read_gear(demonstration_gear(), notches(working_range()));
  // Then a bound holds only when every lead keeps it, and the excess says by how much
  EXPECT_TRUE(holds(keep("lead>=0.01"), r));
  EXPECT_FALSE(holds(keep("lead>=0.02"), r));
  EXPECT_TRUE(holds(keep("lead<=0.10"), r));
  EXPECT_FALSE(holds(keep("lead<=0.08"), r));
  EXPECT_FALSE(holds(keep("swing<=25"), r));
  std::vector<double> excess;
  add_excess(keep("lead>=0.02"), r, &excess);
  ASSERT_EQ(excess.size(), 28u);
  EXPECT_NEAR(*std::max_element(excess.begin(), excess.end()), (0.02 - 0.0127) / 0.02, 0.01);
}

TEST(SearchArguments, FieldsToVary) {
  const locodata demo = demonstration_gear();
  const struct {
    const char* text;
    bool reads;
    double lo, hi;
    const char* error;
  } cases[] = {
      {"pn", true, 17, 23, ""},
      {"pn=18:22.5", true, 18, 22.5, ""},
      {"pn=22:18", false, 0, 0, "'pn=22:18': LO must be below HI"},
      {"pn=18:18", false, 0, 0, "LO must be below HI"},
      {"pn=18", false, 0, 0, "the bounds are not LO:HI"},
      {"pn=a:b", false, 0, 0, "the bounds are not LO:HI"},
      {"xy", false, 0, 0, "unknown field 'xy'"},
      {"slide=1:2", false, 0, 0, "unknown field 'slide'"},
      {"mn", false, 0, 0, "the field is 0"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<Variable> v = parse_variable(c.text, demo, &error);
    ASSERT_EQ(bool(v), c.reads) << c.text << ": " << error;
    if (v) {
      EXPECT_NEAR(v->lo, c.lo, 1e-12) << c.text;
      EXPECT_NEAR(v->hi, c.hi, 1e-12) << c.text;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(SearchArguments, StudyAxesAndSlideAngles) {
  std::string error;
  const std::optional<Axis> pn = parse_axis("pn=18:22:1", &error);
  ASSERT_TRUE(pn) << error;
  EXPECT_EQ(pn->values, (std::vector<double>{18, 19, 20, 21, 22}));
  // A step that lands on TO only to a rounding error still reaches it.
  EXPECT_EQ(parse_axis("at=7:7.3:0.1", &error)->values.size(), 4u);

  const struct {
    const char* text;
    const char* error;
  } bad_axes[] = {
      {"pn", "is not FIELD=FROM:TO:STEP"},     {"pn=18:22", "is not FROM:TO:STEP"},
      {"pn=22:18:1", "FROM is above TO"},      {"pn=18:22:0", "STEP must be above 0"},
      {"pn=18:22:-1", "STEP must be above 0"}, {"pn=0:1:1e-9", "holds more than"},
      {"zz=1:2:1", "unknown field 'zz'"},
  };
  for (const auto& c : bad_axes) {
    EXPECT_FALSE(parse_axis(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }

  EXPECT_EQ(parse_angles("+-10:25:2.5", &error).value(), working_range());
  EXPECT_EQ(parse_angles("20,-20,+-0:5:5", &error).value(),
            (std::vector<double>{20, -20, 0, 5, -5}));
  for (const char* bad : {"", "20,,10", "abc", "95", "10:5:1"})
    EXPECT_FALSE(parse_angles(bad, &error)) << bad;
}

TEST(WorkGang, EveryPieceOnceOverManyRounds) {
  for (int threads : {1, 2, 4}) {
    WorkGang gang(threads);
    std::vector<std::atomic<int>> hits(14);
    for (int round = 0; round < 2000; round++)
      gang.run(int(hits.size()), [&](int i) { hits[i].fetch_add(1, std::memory_order_relaxed); });
    for (const std::atomic<int>& h : hits) EXPECT_EQ(h.load(), 2000) << threads << " threads";
  }
}

TEST(WorkGang, ThreadsTheSystemWillNotStartMeanASmallerGangNotAnEnd) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer reserves more address space than any limit";
  // Given an address space with room for little more than the process already holds: not for
  // seven more threads' stacks
  const ChildRun run = run_in_child([] {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(12) << 20);
    const rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    // When a gang of eight is asked for and given a job
    WorkGang gang(8);
    std::atomic<int> sum{0};
    gang.run(100, [&](int i) { sum += i; });
    return std::to_string(gang.threads()) + " " + std::to_string(sum.load());
  });
  // Then the gang is smaller, and the job is done whole all the same
  ASSERT_EQ(run.status, 0) << run.shown;
  std::istringstream shown(run.shown);
  int threads = 0, sum = 0;
  shown >> threads >> sum;
  EXPECT_GE(threads, 1);
  EXPECT_LT(threads, 8);
  EXPECT_EQ(sum, 4950);
}

TEST(WorkGang, ExceptionReachesTheCallerAfterTheOthersEnd) {
  WorkGang gang(3);
  std::atomic<int> done{0};
  EXPECT_THROW(gang.run(10,
                        [&](int i) {
                          if (i == 4) throw std::runtime_error("piece 4");
                          done++;
                        }),
               std::runtime_error);
  EXPECT_EQ(done.load(), 9);
  // And the gang still works afterwards.
  gang.run(5, [&](int) { done++; });
  EXPECT_EQ(done.load(), 14);
}

TEST(Study, ValveRodLengthsGiveTheQuotedWorstImbalances) {
  std::string error;
  const std::vector<StudyRow> rows =
      study(demonstration_gear(), {*parse_axis("pn=18:22:1", &error)}, notches(working_range()), 2);
  const double quoted[] = {8.66, 7.20, 6.72, 6.87, 7.00};
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(rows[i].at[0], 18 + i);
    EXPECT_NEAR(rows[i].figures.imbalance, quoted[i], kQuotedPoints) << i;
  }
}

TEST(Study, TwoAxesTheLastTurningFastestAndFailedRowsKept) {
  std::string error;
  const std::vector<StudyRow> rows =
      study(demonstration_gear(),
            {*parse_axis("fs=38:44:6", &error), *parse_axis("pn=19:21:2", &error)}, over({20}), 3);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].at, (std::vector<double>{38, 21}));
  EXPECT_EQ(rows[2].at, (std::vector<double>{44, 19}));
  EXPECT_TRUE(rows[1].figures.placed);
  EXPECT_FALSE(rows[2].figures.placed);
  EXPECT_EQ(rows[2].figures.failed_w, 20);
  EXPECT_NE(rows[2].figures.why, "");
  // Each row is the gear with its values set, nothing else changed.
  locodata gear = demonstration_gear();
  gear.pn = 21;
  const MeritReading alone = read_gear(gear, over({20}));
  EXPECT_EQ(rows[1].figures.imbalance, figure(Quantity::imbalance, alone));
  EXPECT_EQ(rows[1].figures.lead_most, greatest(Quantity::lead, alone));
  EXPECT_EQ(rows[1].figures.swing, alone.swing);
}

TEST(Optimise, DemonstrationGearBalancedWithinItsLeads) {
  // Given the demonstration gear's search with a small budget
  const SearchSetup setup = demo_search(400);
  // When the search runs
  const SearchOutcome o = optimise(setup);
  // Then the worst imbalance falls from 6.7 to the constrained optimum, 3.94 points: aq at its
  // upper bound, the lead 0.10 at the back in full gear forward and at the front backward
  EXPECT_EQ(o.start_state, StartState::feasible);
  EXPECT_NEAR(figure(Quantity::imbalance, o.before), 6.715, kQuotedPoints);
  EXPECT_LT(figure(Quantity::imbalance, o.after), 3.95);
  EXPECT_NEAR(field(o.result, "aq"), 9.775, 1e-6);
  EXPECT_NEAR(greatest(Quantity::lead, o.after), 0.10, 1e-4);
  EXPECT_LE(o.evaluations, 400);
  // And the record saved and read back again meets every constraint at every notch
  const GearReading saved = parse_gear_records(format_gear_record(o.result), 1);
  ASSERT_EQ(saved.records.size(), 1u);
  const MeritReading again = read_gear(saved.records[0], setup.over);
  EXPECT_TRUE(feasible(setup, saved.records[0], again));
  EXPECT_EQ(figure(Quantity::imbalance, again), figure(Quantity::imbalance, o.after));
  for (const Variable& v : setup.vary) {
    EXPECT_GE(saved.records[0].*v.dimension->field, v.lo);
    EXPECT_LE(saved.records[0].*v.dimension->field, v.hi);
  }
}

TEST(Optimise, SameSeedSameSearchWhateverTheThreads) {
  // Given searches through every stage: a few generations and one polish; many generations and
  // rounds of polishes cut short by the budget; a start repaired with gh free; and a start no
  // local step can repair, left to the global stage
  SearchSetup many = demo_search(3000);
  SearchSetup repaired = demo_search(600);
  repaired.vary.push_back(vary("gh"));
  repaired.keep.push_back(keep("swing<=25"));
  SearchSetup hopeless = demo_search(300);
  hopeless.keep.push_back(keep("swing<=25"));
  for (SearchSetup setup : {demo_search(150), many, repaired, hopeless}) {
    // When each runs on 1, 2, 4 and 8 threads
    std::vector<std::string> told[4];
    SearchOutcome outcome[4];
    const int threads[4] = {1, 2, 4, 8};
    for (int t = 0; t < 4; t++) {
      setup.threads = threads[t];
      outcome[t] = optimise(setup, [&](const SearchProgress& p) {
        told[t].push_back(std::to_string(p.evaluations) + " " +
                          (p.best ? std::to_string(*p.best) : "-"));
      });
    }
    // Then the gear, the count and every step of the progress are the same
    for (int t = 1; t < 4; t++) {
      for (const Dimension& d : kDimensions)
        EXPECT_EQ(outcome[0].result.*d.field, outcome[t].result.*d.field)
            << d.name << " on " << threads[t] << " threads, " << setup.evaluations;
      EXPECT_EQ(outcome[0].start_state, outcome[t].start_state);
      EXPECT_EQ(outcome[0].evaluations, outcome[t].evaluations);
      EXPECT_EQ(told[0], told[t]) << threads[t] << " threads, " << setup.evaluations;
    }
    EXPECT_EQ(int(told[0].size()), outcome[0].evaluations);
  }
}

TEST(Optimise, NeverWorseThanTheStartInEitherSense) {
  // Given starts where a few evaluations cannot find better: the optimum itself, and a figure
  // that grows better upward
  SearchSetup at_optimum = demo_search(400);
  at_optimum.start = optimise(at_optimum).result;
  at_optimum.vary = {};
  for (const char* f : {"aq", "jt", "at", "pn", "cd"})
    at_optimum.vary.push_back(vary(f, demonstration_gear()));
  at_optimum.evaluations = 30;
  SearchSetup fullcut = demo_search(30);
  fullcut.objective = Quantity::fullcut;
  for (const SearchSetup& setup : {at_optimum, fullcut}) {
    const SearchOutcome o = optimise(setup);
    const double before = figure(setup.objective, o.before),
                 after = figure(setup.objective, o.after);
    if (info(setup.objective).higher_is_better)
      EXPECT_GE(after, before);
    else
      EXPECT_LE(after, before);
    EXPECT_TRUE(feasible(setup, o.result, o.after));
  }
}

TEST(Optimise, StartBreakingAConstraintSearchesFromTheNearestFeasibleGear) {
  // Given the demonstration gear, whose lever swings 25.001 degrees, kept to 25 with gh varied
  SearchSetup setup = demo_search(300);
  setup.vary.push_back(vary("gh"));
  setup.keep.push_back(keep("swing<=25"));
  const SearchOutcome o = optimise(setup);
  // Then the search began at a gear a hair from the start with the swing kept
  EXPECT_EQ(o.start_state, StartState::repaired);
  EXPECT_LE(figure(Quantity::swing, read_gear(o.from, setup.over)), 25);
  EXPECT_NEAR(o.from.gh, 10.056, 0.01);
  EXPECT_NEAR(o.from.pn, 20, 0.01);
  EXPECT_TRUE(feasible(setup, o.result, o.after));
  // And with the lever's length free as well the worst imbalance falls under 3.5 points
  EXPECT_LT(figure(Quantity::imbalance, o.after), 3.5);
}

TEST(Optimise, NoFeasibleGearIsSaidAndTheStartReturned) {
  // Given a swing that no varied field can change
  SearchSetup setup = demo_search(80);
  setup.keep.push_back(keep("swing<=25"));
  const SearchOutcome o = optimise(setup);
  EXPECT_EQ(o.start_state, StartState::none);
  EXPECT_EQ(o.result.pn, setup.start.pn);
  EXPECT_LE(o.evaluations, 80);
}

TEST(Optimise, GearsThatCannotBePlacedAreOnlyInfeasible) {
  // Given bounds of fs where much of the range cannot be placed or a port never closes
  SearchSetup setup;
  setup.start = demonstration_gear();
  setup.vary = {vary("fs=30:46")};
  setup.over = notches(working_range());
  setup.evaluations = 120;
  setup.threads = 2;
  const SearchOutcome o = optimise(setup);
  EXPECT_TRUE(o.after.placed());
  EXPECT_LE(figure(Quantity::imbalance, o.after), figure(Quantity::imbalance, o.before));
}

TEST(Optimise, SetupFaults) {
  SearchSetup setup = demo_search(10);
  EXPECT_FALSE(setup_fault(setup));
  SearchSetup twice = setup;
  twice.vary.push_back(vary("pn=1:2"));
  EXPECT_EQ(setup_fault(twice).value_or(""), "pn is varied twice");
  SearchSetup nothing = setup;
  nothing.vary.clear();
  EXPECT_TRUE(setup_fault(nothing));
  SearchSetup lead = setup;
  lead.objective = Quantity::lead;
  EXPECT_NE(setup_fault(lead).value_or("").find("not a figure of merit"), std::string::npos);
}

}  // namespace
}  // namespace marvane
