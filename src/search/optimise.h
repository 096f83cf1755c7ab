// The design search: dimensions of a gear that improve a figure of merit over the working range
// while every constraint holds and every notch can still be placed.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "gear/locodata.h"
#include "search/arguments.h"
#include "search/constraint.h"
#include "search/merit.h"

namespace marvane {

struct SearchSetup {
  locodata start{};
  std::vector<Variable> vary;
  Notches over;
  Quantity objective = Quantity::imbalance;
  std::vector<Constraint> keep;
  unsigned seed = 1;
  int evaluations = 20000;  // notch tables the search may work out, the start's included
  int threads = 0;          // 0: every usable core
};

// The most gears a search may judge (and at most kMostNotchReadings in all): more is surely a
// mistyped budget, not a search anyone waits for.
inline constexpr int kMostEvaluations = 1000000;

// The search's setup checked: a budget beyond the caps above, nothing to vary, a field varied
// twice, the lead or swing as the objective (they have no better side; keep them with a
// constraint). Empty when sound.
std::optional<std::string> setup_fault(const SearchSetup& setup);

// Whether a gear read at the setup's notches is one the search may return: placed at every
// notch, every varied field within its bounds, every constraint holding.
bool feasible(const SearchSetup& setup, const locodata& gear, const MeritReading& reading);

// A dimension as the data file keeps it, with six decimals: the search judges only such gears,
// so that what it saves keeps its constraints when it is read back.
double stored_value(double value);

// The threads the search works on: every usable core (or as many as the setup says), at most
// kMostSearchThreads. The search shares out whole candidates (a generation of the global stage's
// 50 or so, the ten or fewer polishes of a round); past eight threads the round's longest polish
// sets the time, and more threads only wait for it.
inline constexpr int kMostSearchThreads = 8;
int search_threads(const SearchSetup& setup);

struct SearchProgress {
  int evaluations = 0, budget = 0;
  std::optional<double> best;  // the objective figure of the best feasible gear so far
};

enum class StartState {
  feasible,  // the search began at the start
  repaired,  // the start broke a constraint; the search began at the nearest feasible gear found
  none,      // no feasible gear was found: nothing to return
};

struct SearchOutcome {
  StartState start_state = StartState::feasible;
  locodata from{};             // where the search began
  locodata result{};           // the best gear found; `from` itself when nothing better was
  MeritReading before, after;  // the start's reading and the result's (its figures of merit)
  int evaluations = 0;
  int threads = 1;  // those it worked on: fewer than search_threads when the system refused some
};

// The search, in rounds until the evaluations are spent: a global stage over the bounds (a
// differential evolution), then local polishes (COBYLA) from the best gear found, from where the
// search began and from other good gears of the global stage. A start that breaks a constraint
// is first replaced by the nearest feasible gear found. The same setup gives the same result for
// the same seed, whatever the number of threads. `progress` is told after every evaluation.
SearchOutcome optimise(const SearchSetup& setup,
                       const std::function<void(const SearchProgress&)>& progress = {});

}  // namespace marvane
