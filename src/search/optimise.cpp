// The design search. The search works on the varied fields scaled to 0..1 between their bounds;
// every candidate is the gear as the data file would keep it, read at every notch. The global
// stage is a differential evolution whose every generation is judged at once, a candidate to a
// thread; the local polishes (NLopt's COBYLA) run side by side, a polish to a thread, and are then
// counted in their order as if one had followed the other, so that the result does not depend on
// the number of threads. The search keeps its own record of the best feasible gear, so what it
// returns does not depend on what the optimisers report, and is never worse than where it began.
#include "search/optimise.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlopt.hpp>
#include <random>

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

// How far a candidate is from keeping everything: the sum of what its excesses are above 0.
double violation(const Candidate& c) {
  double sum = 0;
  for (double e : c.excess) sum += std::max(e, 0.0);
  return sum;
}

// Works out candidates, on any thread: it keeps nothing between calls.
class Judge {
 public:
  explicit Judge(const SearchSetup& setup) : setup_(setup) {
    // A gear that cannot be placed has no values; it gets as many entries, all neutral.
    MeritReading shape;
    shape.notch.resize(setup.over.w.size());
    shape.full_gear = setup.over.full_gear;
    std::vector<double> excess;
    for (const Constraint& k : setup.keep) add_excess(k, shape, &excess);
    excess_size_ = 1 + excess.size();
    parts_size_ = score_parts(setup.objective, shape).size();
  }

  // The candidate at u; its notches shared over the gang when one is given. The start is told
  // why it cannot be placed, where it cannot; the candidates need only know, and are read for
  // their figures of merit only.
  Candidate at(const double* u, WorkGang* gang) const {
    Candidate c;
    c.u.assign(u, u + setup_.vary.size());
    c.gear = setup_.start;
    for (std::size_t i = 0; i < setup_.vary.size(); i++) {
      const Variable& v = setup_.vary[i];
      c.gear.*v.dimension->field = stored_within(v, v.lo + u[i] * (v.hi - v.lo));
    }
    judge(&c, gang, Why::untold, EventsRead::steam);
    return c;
  }

  Candidate start(WorkGang* gang) const {
    Candidate c;
    c.gear = setup_.start;
    for (const Variable& v : setup_.vary)
      c.u.push_back((setup_.start.*v.dimension->field - v.lo) / (v.hi - v.lo));
    judge(&c, gang, Why::told, EventsRead::all);
    return c;
  }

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

  void judge(Candidate* c, WorkGang* gang, Why why, EventsRead read) const {
    c->reading = read_gear(c->gear, setup_.over, gang, why, read);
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

  const SearchSetup& setup_;
  std::size_t excess_size_ = 0, parts_size_ = 0;
};

// What a polish run on a thread of its own came to: how many evaluations it made, and each
// feasible gear that was better than every one before it in the run, with its evaluation's
// number (from 1).
struct PolishRun {
  int evaluations = 0;
  std::vector<std::pair<int, Candidate>> improvements;
};

// The search's count of evaluations, its best feasible gear and what it tells of its progress:
// every candidate is noted here on the calling thread, in the order the search asked for them.
class Evaluator {
 public:
  Evaluator(const SearchSetup& setup, WorkGang* gang,
            const std::function<void(const SearchProgress&)>& progress)
      : setup_(setup), judge_(setup), gang_(gang), progress_(progress) {}

  // The candidate at u, worked out unless it is the last one asked for: NLopt asks for the
  // objective and the constraints of one point separately.
  const Candidate& at(const double* u) {
    const std::size_t n = setup_.vary.size();
    if (have_last_ && std::equal(u, u + n, last_.u.begin())) return last_;
    if (count_ >= setup_.evaluations) throw nlopt::forced_stop();
    have_last_ = false;  // until the new one is whole
    last_ = judge_.at(u, gang_);
    have_last_ = true;
    count_++;
    note(last_);
    return last_;
  }

  // The candidates at every u into *judged, as many as the evaluations left allow, a candidate a
  // thread. What *judged held before is let go on the threads as they overwrite it, rather than
  // one candidate after another on this one.
  void at_once(const std::vector<std::vector<double>>& us, std::vector<Candidate>* judged) {
    const std::size_t count = std::min(us.size(), std::size_t(std::max(left(), 0)));
    judged->resize(count);
    gang_->run(int(count), [&](int i) { (*judged)[i] = judge_.at(us[i].data(), nullptr); });
    for (const Candidate& c : *judged) {
      count_++;
      note(c);
    }
  }

  // The start as given, counted as an evaluation.
  Candidate judge_start() {
    Candidate start = judge_.start(gang_);
    count_++;
    note(start);
    return start;
  }

  // The first `evaluations` of a polish that ran by itself, counted as if it had run here.
  void count_in(const PolishRun& run, int evaluations) {
    auto next = run.improvements.begin();
    for (int e = 1; e <= evaluations; e++) {
      count_++;
      if (next != run.improvements.end() && next->first == e) {
        note(next->second);
        ++next;
      } else {
        tell();
      }
    }
  }

  int count() const { return count_; }
  int left() const { return setup_.evaluations - count_; }
  const std::optional<Candidate>& best() const { return best_; }
  const Judge& judge() const { return judge_; }
  WorkGang& gang() const { return *gang_; }

  // From now on, the feasible candidate nearest to u0 is kept.
  void look_for_nearest(const std::vector<double>& u0) { target_ = u0; }
  const std::optional<Candidate>& nearest() const { return nearest_; }
  // While on, good gears far enough apart are kept; turning it on starts afresh.
  void keep_archive(bool on) {
    archiving_ = on;
    if (on) archive_.clear();
  }
  const std::vector<Candidate>& archive() const { return archive_; }

 private:
  void note(const Candidate& c) {
    if (c.feasible) {
      if (!best_ || c.score < best_->score) best_ = c;
      if (target_ &&
          (!nearest_ || distance2(*target_, c.u.data()) < distance2(*target_, nearest_->u.data())))
        nearest_ = c;
      if (archiving_) archive(c);
    }
    tell();
  }

  void tell() const {
    if (!progress_) return;
    SearchProgress p;
    p.evaluations = count_;
    p.budget = setup_.evaluations;
    if (best_) p.best = info(setup_.objective).higher_is_better ? -best_->score : best_->score;
    progress_(p);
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
  Judge judge_;
  WorkGang* gang_;
  const std::function<void(const SearchProgress&)>& progress_;
  int count_ = 0;
  Candidate last_;
  bool have_last_ = false;
  std::optional<Candidate> best_, nearest_;
  std::optional<std::vector<double>> target_;
  bool archiving_ = false;
  std::vector<Candidate> archive_;
};

// The random numbers of the global stage: the 64-bit Mersenne twister, whose sequence the C++
// standard fixes, turned into numbers by arithmetic alone, so that a seed gives the same search
// in every build, the browser's included.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  double uniform() { return double(engine_() >> 11) * 0x1p-53; }  // 0 <= x < 1
  std::size_t below(std::size_t n) { return std::min(std::size_t(uniform() * double(n)), n - 1); }

 private:
  std::mt19937_64 engine_;
};

// The global stage: differential evolution (current-to-pbest/1 with binomial crossover), the
// candidates ranked by feasibility first (a feasible gear beats any that is not; of two that are
// not, the one that breaks its constraints less wins), then by `aim`. A trial replaces its
// parent when it is no worse. A generation's trials are made from the random numbers before any
// is judged, and judged together. The stage ends when its evaluations are spent or the
// population has closed up to the smallest step.
constexpr double kMutation = 0.5;        // the least weight of a difference, to which up to
constexpr double kMutationSpread = 0.4;  // this much more is drawn for each trial
constexpr double kCrossover = 0.9;       // the share of a trial's fields taken from its mutant
constexpr double kPBest = 0.2;           // the best share of the population a trial leans toward

template <class Aim>
void evolve(Evaluator& evaluator, const Candidate& first, int evaluations, std::uint64_t seed,
            const Aim& aim) {
  const std::size_t n = first.u.size();
  const std::size_t size = std::clamp<std::size_t>(10 * n, 20, 60);
  const int stop_at = evaluator.count() + evaluations;
  const auto budget = [&] { return std::min(stop_at - evaluator.count(), evaluator.left()); };
  const auto better = [&](const Candidate& a, const Candidate& b) {
    if (a.feasible != b.feasible) return a.feasible;
    return a.feasible ? aim(a) < aim(b) : violation(a) < violation(b);
  };
  Random random(seed);

  // The first generation: where the search stands, and the rest spread over the bounds.
  std::vector<Candidate> population{first};
  for (double& x : population[0].u) x = std::clamp(x, 0.0, 1.0);
  std::vector<std::vector<double>> trials(size - 1, std::vector<double>(n));
  for (std::vector<double>& t : trials)
    for (double& x : t) x = random.uniform();
  trials.resize(std::size_t(std::clamp(budget(), 0, int(trials.size()))));
  std::vector<Candidate> judged;
  evaluator.at_once(trials, &judged);
  for (Candidate& c : judged) population.push_back(std::move(c));

  std::vector<std::size_t> ranked(population.size());
  while (budget() > 0 && population.size() >= 4) {
    const std::size_t p = population.size();
    for (std::size_t i = 0; i < p; i++) ranked[i] = i;
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
      return better(population[a], population[b]);
    });
    const std::size_t leaders = std::max<std::size_t>(2, std::size_t(kPBest * double(p)));

    trials.assign(std::min<std::size_t>(p, std::size_t(budget())), std::vector<double>(n));
    for (std::size_t i = 0; i < trials.size(); i++) {
      const std::vector<double>& x = population[i].u;
      const std::vector<double>& lead = population[ranked[random.below(leaders)]].u;
      std::size_t r1 = random.below(p - 1), r2 = random.below(p - 2);
      r1 += r1 >= i;  // neither the parent nor each other
      for (std::size_t skip : {std::min(i, r1), std::max(i, r1)}) r2 += r2 >= skip;
      const double weight = kMutation + kMutationSpread * random.uniform();
      const std::size_t always = random.below(n);
      for (std::size_t k = 0; k < n; k++) {
        const bool crossed = k == always || random.uniform() < kCrossover;
        double y =
            x[k] + weight * (lead[k] - x[k]) + weight * (population[r1].u[k] - population[r2].u[k]);
        // Beyond a bound, halfway from the parent to it.
        if (y < 0) y = x[k] / 2;
        if (y > 1) y = (x[k] + 1) / 2;
        trials[i][k] = crossed ? y : x[k];
      }
    }
    evaluator.at_once(trials, &judged);
    // A parent replaced goes where its trial was, to be let go on a thread next generation.
    for (std::size_t i = 0; i < judged.size(); i++)
      if (!better(population[i], judged[i])) std::swap(population[i], judged[i]);

    bool closed = true;
    for (std::size_t k = 0; k < n && closed; k++) {
      const auto [lo, hi] = std::minmax_element(
          population.begin(), population.end(),
          [&](const Candidate& a, const Candidate& b) { return a.u[k] < b.u[k]; });
      closed = hi->u[k] - lo->u[k] < kSmallestStep;
    }
    if (closed) break;
  }
}

// What NLopt's callbacks reach: where to ask for a candidate and, for the search for a feasible
// start, the place to stay near.
template <class Asker>
struct Stage {
  Asker* asker;
  std::vector<double> target;
  std::size_t excess_size;
};

template <class Asker>
double distance_callback(unsigned, const double* u, double*, void* data) {
  return distance2(static_cast<Stage<Asker>*>(data)->target, u);
}

template <class Asker>
void excess_callback(unsigned m, double* result, unsigned, const double* u, double*, void* data) {
  const Candidate& c = static_cast<Stage<Asker>*>(data)->asker->at(u);
  std::copy(c.excess.begin(), c.excess.begin() + m, result);
}

// The epigraph of the score: the last variable t stands above every part of the score.
double height_callback(unsigned n, const double* v, double*, void*) {
  return v[n - 1];
}

template <class Asker>
void epigraph_callback(unsigned m, double* result, unsigned n, const double* v, double*,
                       void* data) {
  const Stage<Asker>& stage = *static_cast<Stage<Asker>*>(data);
  const Candidate& c = stage.asker->at(v);
  std::copy(c.excess.begin(), c.excess.end(), result);
  for (std::size_t i = 0; i + stage.excess_size < m; i++)
    result[stage.excess_size + i] = c.parts[i] - v[n - 1];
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

// The feasible gear nearest to the start, when the start is not: first a local search from the
// start, then a global one.
void find_feasible(Evaluator& evaluator, const Candidate& start, int evaluations,
                   std::uint64_t seed) {
  const std::size_t n = start.u.size();
  Stage<Evaluator> stage{&evaluator, start.u, evaluator.judge().excess_size()};
  evaluator.look_for_nearest(stage.target);
  const int first_budget = std::min(evaluator.left(), evaluations / 2 + 1);
  nlopt::opt local(nlopt::LN_COBYLA, unsigned(n));
  local.set_lower_bounds(std::vector<double>(n, 0.0));
  local.set_upper_bounds(std::vector<double>(n, 1.0));
  local.set_min_objective(distance_callback<Evaluator>, &stage);
  local.add_inequality_mconstraint(excess_callback<Evaluator>, &stage,
                                   std::vector<double>(stage.excess_size, 0.0));
  local.set_initial_step(std::vector<double>(n, kFirstStep));
  local.set_xtol_abs(std::vector<double>(n, kSmallestStep));
  local.set_maxeval(std::max(first_budget, 1));
  run(local, clamped(stage.target));
  if (evaluator.nearest() || evaluator.left() <= 0) return;
  evolve(evaluator, start, std::min(evaluator.left(), evaluations - first_budget), seed,
         [&](const Candidate& c) { return distance2(start.u, c.u.data()); });
}

// A polish's own asker, for a polish run on a thread of its own: it judges the candidates
// itself, keeps the better ones, and stops where the polishes before it, counted first, would
// have left it no evaluations. `spent` holds how many each polish made, -1 until known.
class PolishAsker {
 public:
  PolishAsker(const Judge& judge, std::size_t n, int budget,
              const std::vector<std::atomic<int>>& spent, std::size_t index)
      : judge_(judge), n_(n), budget_(budget), spent_(spent), index_(index) {}

  const Candidate& at(const double* u) {
    if (have_last_ && std::equal(u, u + n_, last_.u.begin())) return last_;
    if (run_.evaluations >= budget_ - known_before()) throw nlopt::forced_stop();
    have_last_ = false;
    last_ = judge_.at(u, nullptr);
    have_last_ = true;
    run_.evaluations++;
    if (last_.feasible && (!best_ || last_.score < *best_)) {
      best_ = last_.score;
      run_.improvements.emplace_back(run_.evaluations, last_);
    }
    return last_;
  }

  PolishRun&& result() { return std::move(run_); }

 private:
  // Evaluations the earlier polishes are known to make: at least this many are gone before
  // this one's turn.
  int known_before() const {
    int sum = 0;
    for (std::size_t i = 0; i < index_; i++) sum += std::max(spent_[i].load(), 0);
    return sum;
  }

  const Judge& judge_;
  std::size_t n_;
  int budget_;
  const std::vector<std::atomic<int>>& spent_;
  std::size_t index_;
  Candidate last_;
  bool have_last_ = false;
  std::optional<double> best_;
  PolishRun run_;
};

// A local polish of the score from a candidate, with at most `budget` evaluations: COBYLA on
// the epigraph of the score's parts, within the constraints.
template <class Asker>
void polish(Asker& asker, std::size_t excess_size, std::size_t parts_size, const Candidate& from,
            int budget) {
  Stage<Asker> stage{&asker, {}, excess_size};
  const std::size_t n = from.u.size();
  const std::size_t m = excess_size + parts_size;
  nlopt::opt cobyla(nlopt::LN_COBYLA, unsigned(n + 1));
  std::vector<double> lower(n, 0.0), upper(n, 1.0);
  lower.push_back(-HUGE_VAL);
  upper.push_back(HUGE_VAL);
  cobyla.set_lower_bounds(lower);
  cobyla.set_upper_bounds(upper);
  cobyla.set_min_objective(height_callback, nullptr);
  cobyla.add_inequality_mconstraint(epigraph_callback<Asker>, &stage, std::vector<double>(m, 0.0));
  std::vector<double> step(n, kFirstStep), tolerance(n + 1, kSmallestStep);
  step.push_back(std::max(0.1 * std::fabs(from.score), 1e-3));
  cobyla.set_initial_step(step);
  cobyla.set_xtol_abs(tolerance);
  cobyla.set_maxeval(std::max(budget, 1));
  std::vector<double> v = clamped(from.u);
  v.push_back(from.score);
  run(cobyla, v);
}

// The polishes from every seed, side by side on the gang, then counted one after the other in
// the seeds' order, each with the evaluations the ones before it left: as if they had run in
// turn, whatever the number of threads.
void polish_all(Evaluator& evaluator, const std::vector<Candidate>& seeds) {
  const int budget = evaluator.left();
  const Judge& judge = evaluator.judge();
  std::vector<std::atomic<int>> spent(seeds.size());
  for (std::atomic<int>& s : spent) s.store(-1);
  std::vector<PolishRun> runs(seeds.size());
  evaluator.gang().run(int(seeds.size()), [&](int i) {
    PolishAsker asker(judge, seeds[i].u.size(), budget, spent, std::size_t(i));
    polish(asker, judge.excess_size(), judge.parts_size(), seeds[i], budget);
    runs[i] = asker.result();
    spent[i].store(runs[i].evaluations);
  });
  for (const PolishRun& r : runs) evaluator.count_in(r, std::min(r.evaluations, evaluator.left()));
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
  if (setup.evaluations > kMostEvaluations)
    return joined({"the search may judge at most ", std::to_string(kMostEvaluations),
                   " gears, not ", std::to_string(setup.evaluations)});
  if (double(setup.evaluations) * double(setup.over.w.size()) > kMostNotchReadings)
    return joined({std::to_string(setup.evaluations), " evaluations at ",
                   std::to_string(setup.over.w.size()), " slide angles each are more than the ",
                   std::to_string(std::int64_t(kMostNotchReadings)),
                   " notch readings a search may make: fewer evaluations or slide angles"});
  return std::nullopt;
}

bool feasible(const SearchSetup& setup, const locodata& gear, const MeritReading& reading) {
  if (!reading.placed() || !within_bounds(setup, gear)) return false;
  for (const Constraint& k : setup.keep)
    if (!holds(k, reading)) return false;
  return true;
}

double stored_value(double value) {
  // Six decimals, correctly rounded as the data file's "%f" rounds them, and read back correctly
  // rounded as strtod reads them: the same number either way, by to_chars and from_chars without
  // printf's work for every varied field of every candidate where the C++ library has them for
  // doubles (the browser's has not yet).
  char text[400];  // the largest double in fixed notation, with its decimals
#if defined(__cpp_lib_to_chars)
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  double stored = value;
  std::from_chars(text, written.ptr, stored);
  return stored;
#else
  std::snprintf(text, sizeof text, "%f", value);
  return std::strtod(text, nullptr);
#endif
}

int search_threads(const SearchSetup& setup) {
  const int threads = setup.threads > 0 ? setup.threads : WorkGang::cores();
  return std::max(1, std::min(threads, kMostSearchThreads));
}

SearchOutcome optimise(const SearchSetup& setup,
                       const std::function<void(const SearchProgress&)>& progress) {
  WorkGang gang(search_threads(setup));
  Evaluator evaluator(setup, &gang, progress);
  SearchOutcome outcome;
  outcome.threads = gang.threads();
  const Candidate start = evaluator.judge_start();
  outcome.before = start.reading;

  Candidate from = start;
  if (!start.feasible) {
    find_feasible(evaluator, start, setup.evaluations / 4, setup.seed);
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
  // global stage explores afresh with random numbers of its own.
  std::vector<std::vector<double>> polished;
  for (std::uint64_t round = 0; evaluator.left() > 0; round++) {
    const int left_before = evaluator.left();
    evaluator.keep_archive(true);
    evolve(evaluator, from, std::max(evaluator.left() / 2, 1),
           (std::uint64_t(setup.seed) << 32) + round + 1,
           [](const Candidate& c) { return c.score; });
    evaluator.keep_archive(false);

    // Polish from the best, from where the search began, then from the other good gears.
    std::vector<Candidate> seeds, fresh;
    if (evaluator.best()) seeds.push_back(*evaluator.best());
    seeds.push_back(from);
    for (const Candidate& c : evaluator.archive()) seeds.push_back(c);
    for (const Candidate& seed : seeds) {
      if (std::find(polished.begin(), polished.end(), seed.u) != polished.end()) continue;
      polished.push_back(seed.u);
      fresh.push_back(seed);
    }
    if (evaluator.left() > 0) polish_all(evaluator, fresh);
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
