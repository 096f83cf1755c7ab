// The design search. NLopt works on the varied fields scaled to 0..1 between their bounds; every
// candidate is the gear as the data file would keep it, read at every notch with the notches
// shared over a work gang. The search keeps its own record of the best feasible gear, so what it
// returns does not depend on what the optimisers report, and is never worse than where it began.
#include "search/optimise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlopt.hpp>

#include "search/work_gang.h"

namespace marvane {

namespace {

constexpr double kUnplaceable = 1e6;  // the score of a gear that cannot be placed
constexpr int kArchived = 8;          // good gears of the global stage kept to polish from
constexpr double kApart = 0.1;        // how far apart (of the bounds' widths) they must lie
constexpr double kFirstStep = 0.05;   // the local polish's first steps, of the bounds' widths
constexpr double kSmallestStep = 1e-7;

// The score the search makes smaller: the objective figure, turned round where higher is better.
double score_of(Quantity objective, const MeritReading& reading) {
  const double value = figure(objective, reading);
  return info(objective).higher_is_better ? -value : value;
}

// The values whose greatest is the score: a local optimiser follows each of them smoothly,
// where the greatest alone turns a corner wherever the worst notch changes.
std::vector<double> score_parts(Quantity objective, const MeritReading& reading) {
  std::vector<double> parts;
  if (objective == Quantity::leadspread) {
    const std::vector<double> leads = values(Quantity::lead, reading);
    for (double a : leads)
      for (double b : leads) parts.push_back(a - b);
    return parts;
  }
  parts = values(objective, reading);
  if (info(objective).higher_is_better)
    for (double& p : parts) p = -p;
  return parts;
}

double distance2(const std::vector<double>& a, const double* b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); i++) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

bool within_bounds(const SearchSetup& setup, const locodata& gear) {
  for (const Variable& v : setup.vary) {
    const double x = gear.*v.dimension->field;
    if (!(x >= v.lo && x <= v.hi)) return false;
  }
  return true;
}

// A candidate: where it lies and what it gives.
struct Candidate {
  std::vector<double> u;  // the varied fields, 0 to 1 between their bounds
  locodata gear{};
  MeritReading reading;
  bool feasible = false;
  double score = kUnplaceable;
  std::vector<double> excess;  // placed, then each constraint's values: at most 0 where kept
  std::vector<double> parts;   // score_parts
};

class Evaluator {
 public:
  Evaluator(const SearchSetup& setup, WorkGang* gang,
            const std::function<void(const SearchProgress&)>& progress)
      : setup_(setup), gang_(gang), progress_(progress) {
    // A gear that cannot be placed has no values; it gets as many entries, all neutral.
    MeritReading shape;
    shape.notch.resize(setup.over.w.size());
    shape.full_gear = setup.over.full_gear;
    std::vector<double> excess;
    for (const Constraint& k : setup.keep) add_excess(k, shape, &excess);
    excess_size_ = 1 + excess.size();
    parts_size_ = score_parts(setup.objective, shape).size();
  }

  // The candidate at u, worked out unless it is the last one asked for: NLopt asks for the
  // objective and the constraints of one point separately.
  const Candidate& at(const double* u) {
    const std::size_t n = setup_.vary.size();
    if (have_last_ && std::equal(u, u + n, last_.u.begin())) return last_;
    if (count_ >= setup_.evaluations) throw nlopt::forced_stop();
    have_last_ = false;  // until the new one is whole
    last_.u.assign(u, u + n);
    last_.gear = setup_.start;
    for (std::size_t i = 0; i < n; i++) {
      const Variable& v = setup_.vary[i];
      last_.gear.*v.dimension->field = stored_within(v, v.lo + u[i] * (v.hi - v.lo));
    }
    judge(&last_);
    have_last_ = true;
    note(last_);
    return last_;
  }

  // The start as given, counted as an evaluation.
  Candidate judge_start() {
    Candidate start;
    start.gear = setup_.start;
    for (const Variable& v : setup_.vary)
      start.u.push_back((setup_.start.*v.dimension->field - v.lo) / (v.hi - v.lo));
    judge(&start, Why::told);
    note(start);
    return start;
  }

  int count() const { return count_; }
  int left() const { return setup_.evaluations - count_; }
  const std::optional<Candidate>& best() const { return best_; }

  // From now on, the feasible candidate nearest to u0 is kept.
  void look_for_nearest(const std::vector<double>& u0) { target_ = u0; }
  const std::optional<Candidate>& nearest() const { return nearest_; }
  // While on, good gears far enough apart are kept; turning it on starts afresh.
  void keep_archive(bool on) {
    archiving_ = on;
    if (on) archive_.clear();
  }
  const std::vector<Candidate>& archive() const { return archive_; }

  std::size_t excess_size() const { return excess_size_; }
  std::size_t parts_size() const { return parts_size_; }

 private:
  // The value as the data file keeps it, moved a step inward when rounding put it outside.
  static double stored_within(const Variable& v, double x) {
    double s = stored_value(x);
    if (s < v.lo) s = stored_value(s + 1e-6);
    if (s > v.hi) s = stored_value(s - 1e-6);
    return s;
  }

  // The start is told why it cannot be placed, where it cannot; the candidates need only know.
  void judge(Candidate* c, Why why = Why::untold) {
    count_++;
    c->reading = read_gear(c->gear, setup_.over, gang_, why);
    // A gear that cannot be placed everywhere is the further from feasible the more notches fail.
    c->excess.assign(1, c->reading.placed()
                            ? -1.0
                            : 1.0 + 10.0 * c->reading.failed / double(c->reading.notch.size()));
    if (c->reading.placed()) {
      for (const Constraint& k : setup_.keep) add_excess(k, c->reading, &c->excess);
      c->parts = score_parts(setup_.objective, c->reading);
      c->score = score_of(setup_.objective, c->reading);
    } else {
      c->excess.resize(excess_size_, 0.0);
      c->parts.assign(parts_size_, 0.0);
      c->score = kUnplaceable;
    }
    c->feasible = feasible(setup_, c->gear, c->reading);
  }

  void note(const Candidate& c) {
    if (c.feasible) {
      if (!best_ || c.score < best_->score) best_ = c;
      if (target_ &&
          (!nearest_ || distance2(*target_, c.u.data()) < distance2(*target_, nearest_->u.data())))
        nearest_ = c;
      if (archiving_) archive(c);
    }
    if (progress_) {
      SearchProgress p;
      p.evaluations = count_;
      p.budget = setup_.evaluations;
      if (best_) p.best = info(setup_.objective).higher_is_better ? -best_->score : best_->score;
      progress_(p);
    }
  }

  void archive(const Candidate& c) {
    const auto close = [&](const Candidate& a) {
      for (std::size_t i = 0; i < c.u.size(); i++)
        if (std::fabs(a.u[i] - c.u[i]) > kApart) return false;
      return true;
    };
    const auto near = std::find_if(archive_.begin(), archive_.end(), close);
    if (near != archive_.end()) {
      if (c.score < near->score) *near = c;
    } else {
      archive_.push_back(c);
    }
    std::stable_sort(archive_.begin(), archive_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    if (archive_.size() > kArchived) archive_.resize(kArchived);
  }

  const SearchSetup& setup_;
  WorkGang* gang_;
  const std::function<void(const SearchProgress&)>& progress_;
  int count_ = 0;
  Candidate last_;
  bool have_last_ = false;
  std::optional<Candidate> best_, nearest_;
  std::optional<std::vector<double>> target_;
  bool archiving_ = false;
  std::vector<Candidate> archive_;
  std::size_t excess_size_ = 0, parts_size_ = 0;
};

// What NLopt's callbacks reach: the evaluator and, for the search for a feasible start, the
// place to stay near.
struct Stage {
  Evaluator* evaluator;
  std::vector<double> target;
};

double score_callback(unsigned, const double* u, double*, void* data) {
  return static_cast<Stage*>(data)->evaluator->at(u).score;
}

double distance_callback(unsigned, const double* u, double*, void* data) {
  return distance2(static_cast<Stage*>(data)->target, u);
}

void excess_callback(unsigned m, double* result, unsigned, const double* u, double*, void* data) {
  const Candidate& c = static_cast<Stage*>(data)->evaluator->at(u);
  std::copy(c.excess.begin(), c.excess.begin() + m, result);
}

// The epigraph of the score: the last variable t stands above every part of the score.
double height_callback(unsigned n, const double* v, double*, void*) {
  return v[n - 1];
}

void epigraph_callback(unsigned m, double* result, unsigned n, const double* v, double*,
                       void* data) {
  Evaluator* evaluator = static_cast<Stage*>(data)->evaluator;
  const Candidate& c = evaluator->at(v);
  const std::size_t excess = evaluator->excess_size();
  std::copy(c.excess.begin(), c.excess.end(), result);
  for (std::size_t i = 0; i + excess < m; i++) result[excess + i] = c.parts[i] - v[n - 1];
}

// Runs an optimiser to its end or to the end of the evaluations. What it returns does not
// matter, the evaluator keeps the best it met; nor does how it stopped: NLopt says the end of
// the evaluations (forced_stop), a search grown too fine (roundoff_limited) or any other end it
// did not choose as runtime_errors.
void run(nlopt::opt& optimiser, std::vector<double> x) {
  double value = 0;
  try {
    optimiser.optimize(x, value);
  } catch (const std::runtime_error&) {
  }
}

std::vector<double> clamped(std::vector<double> u) {
  for (double& x : u) x = std::clamp(x, 0.0, 1.0);
  return u;
}

nlopt::opt global_stage(std::size_t n, int evaluations) {
  nlopt::opt isres(nlopt::GN_ISRES, unsigned(n));
  isres.set_lower_bounds(std::vector<double>(n, 0.0));
  isres.set_upper_bounds(std::vector<double>(n, 1.0));
  isres.set_maxeval(std::max(evaluations, 1));
  return isres;
}

// The feasible gear nearest to the start, when the start is not: first a local search from the
// start, then a global one.
void find_feasible(Evaluator& evaluator, Stage& stage, int evaluations, unsigned seed) {
  const std::size_t n = stage.target.size();
  evaluator.look_for_nearest(stage.target);
  const int first_budget = std::min(evaluator.left(), evaluations / 2 + 1);
  nlopt::opt local(nlopt::LN_COBYLA, unsigned(n));
  local.set_lower_bounds(std::vector<double>(n, 0.0));
  local.set_upper_bounds(std::vector<double>(n, 1.0));
  local.set_min_objective(distance_callback, &stage);
  local.add_inequality_mconstraint(excess_callback, &stage,
                                   std::vector<double>(evaluator.excess_size(), 0.0));
  local.set_initial_step(std::vector<double>(n, kFirstStep));
  local.set_xtol_abs(std::vector<double>(n, kSmallestStep));
  local.set_maxeval(std::max(first_budget, 1));
  run(local, clamped(stage.target));
  if (evaluator.nearest() || evaluator.left() <= 0) return;

  nlopt::srand(seed);
  nlopt::opt isres = global_stage(n, std::min(evaluator.left(), evaluations - first_budget));
  isres.set_min_objective(distance_callback, &stage);
  isres.add_inequality_mconstraint(excess_callback, &stage,
                                   std::vector<double>(evaluator.excess_size(), 0.0));
  run(isres, clamped(stage.target));
}

void polish(Evaluator& evaluator, Stage& stage, const Candidate& from) {
  const std::size_t n = from.u.size();
  const std::size_t m = evaluator.excess_size() + evaluator.parts_size();
  nlopt::opt cobyla(nlopt::LN_COBYLA, unsigned(n + 1));
  std::vector<double> lower(n, 0.0), upper(n, 1.0);
  lower.push_back(-HUGE_VAL);
  upper.push_back(HUGE_VAL);
  cobyla.set_lower_bounds(lower);
  cobyla.set_upper_bounds(upper);
  cobyla.set_min_objective(height_callback, nullptr);
  cobyla.add_inequality_mconstraint(epigraph_callback, &stage, std::vector<double>(m, 0.0));
  std::vector<double> step(n, kFirstStep), tolerance(n + 1, kSmallestStep);
  step.push_back(std::max(0.1 * std::fabs(from.score), 1e-3));
  cobyla.set_initial_step(step);
  cobyla.set_xtol_abs(tolerance);
  cobyla.set_maxeval(std::max(evaluator.left(), 1));
  std::vector<double> v = clamped(from.u);
  v.push_back(from.score);
  run(cobyla, v);
}

}  // namespace

std::optional<std::string> setup_fault(const SearchSetup& setup) {
  if (setup.vary.empty()) return "nothing to vary: give a field with --vary";
  for (std::size_t i = 0; i < setup.vary.size(); i++)
    for (std::size_t k = 0; k < i; k++)
      if (setup.vary[i].dimension == setup.vary[k].dimension)
        return joined({setup.vary[i].dimension->name, " is varied twice"});
  if (setup.objective == Quantity::lead || setup.objective == Quantity::swing)
    return joined({info(setup.objective).name,
                   " is not a figure of merit; keep it with --keep (objectives: ",
                   quantity_names(true), ")"});
  if (setup.over.w.empty()) return "no slide angles to judge the gear at";
  if (setup.evaluations < 1) return "the search needs at least 1 evaluation";
  return std::nullopt;
}

bool feasible(const SearchSetup& setup, const locodata& gear, const MeritReading& reading) {
  if (!reading.placed() || !within_bounds(setup, gear)) return false;
  for (const Constraint& k : setup.keep)
    if (!holds(k, reading)) return false;
  return true;
}

double stored_value(double value) {
  char text[400];  // the largest double in fixed notation, with its decimals
  std::snprintf(text, sizeof text, "%f", value);
  return std::strtod(text, nullptr);
}

int search_threads(const SearchSetup& setup) {
  const int threads = setup.threads > 0 ? setup.threads : WorkGang::cores();
  constexpr int kMostThreads = 4;
  return std::max(1, std::min({threads, int(setup.over.w.size()), kMostThreads}));
}

SearchOutcome optimise(const SearchSetup& setup,
                       const std::function<void(const SearchProgress&)>& progress) {
  WorkGang gang(search_threads(setup));
  Evaluator evaluator(setup, &gang, progress);
  SearchOutcome outcome;
  const Candidate start = evaluator.judge_start();
  outcome.before = start.reading;

  Stage stage{&evaluator, start.u};
  Candidate from = start;
  if (!start.feasible) {
    find_feasible(evaluator, stage, setup.evaluations / 4, setup.seed);
    if (!evaluator.nearest()) {
      outcome.start_state = StartState::none;
      outcome.from = outcome.result = setup.start;
      outcome.after = start.reading;
      outcome.evaluations = evaluator.count();
      return outcome;
    }
    from = *evaluator.nearest();
    outcome.start_state = StartState::repaired;
  }
  outcome.from = from.gear;

  // Rounds of a global stage and its polishes, until the evaluations are spent: each round's
  // global stage explores afresh with a seed of its own.
  std::vector<std::vector<double>> polished;
  for (unsigned round = 0; evaluator.left() > 0; round++) {
    const int left_before = evaluator.left();
    nlopt::srand(setup.seed + round);
    nlopt::opt isres = global_stage(setup.vary.size(), std::max(evaluator.left() / 2, 1));
    isres.set_min_objective(score_callback, &stage);
    isres.add_inequality_mconstraint(excess_callback, &stage,
                                     std::vector<double>(evaluator.excess_size(), 0.0));
    evaluator.keep_archive(true);
    run(isres, clamped(from.u));
    evaluator.keep_archive(false);

    // Polish from the best, from where the search began, then from the other good gears.
    std::vector<Candidate> seeds;
    if (evaluator.best()) seeds.push_back(*evaluator.best());
    seeds.push_back(from);
    for (const Candidate& c : evaluator.archive()) seeds.push_back(c);
    for (const Candidate& seed : seeds) {
      if (evaluator.left() <= 0) break;
      if (std::find(polished.begin(), polished.end(), seed.u) != polished.end()) continue;
      polished.push_back(seed.u);
      polish(evaluator, stage, seed);
    }
    if (evaluator.left() == left_before) break;
  }

  const std::optional<Candidate>& best = evaluator.best();
  const bool better = best && best->score < from.score;
  outcome.result = better ? best->gear : from.gear;
  outcome.after = better ? best->reading : from.reading;
  outcome.evaluations = evaluator.count();
  return outcome;
}

}  // namespace marvane
