// Speed of the design search: one candidate's notch table (14 slide angles, the working range)
// on one and more threads, and a whole search of 20,000 evaluations on the demonstration gear on
// 1, 2, 4 and 8 threads (pin it with taskset to as many cores; tools/time_search.sh times whole
// runs that way).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "search/optimise.h"
#include "search/work_gang.h"

namespace marvane {
namespace {

void BM_NotchTable(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  const Notches range = notches(working_range());
  WorkGang gang(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(read_gear(gear, range, &gang));
}
BENCHMARK(BM_NotchTable)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A candidate of the search read as the search reads it, on one thread: not told why a notch
// cannot be placed, and only the events the figures of merit are made of.
void BM_CandidateReading(benchmark::State& state) {
  const locodata gear = demonstration_gear();
  const Notches range = notches(working_range());
  for (auto _ : state)
    benchmark::DoNotOptimize(read_gear(gear, range, nullptr, Why::untold, EventsRead::steam));
}
BENCHMARK(BM_CandidateReading)->Unit(benchmark::kMicrosecond);

// aq, jt, at, pn and cd within 15 %, the lead kept within 0.01 to 0.10, on as many threads as
// the argument says.
void BM_Search20000(benchmark::State& state) {
  SearchSetup setup;
  setup.start = demonstration_gear();
  std::string error;
  for (const char* field : {"aq", "jt", "at", "pn", "cd"})
    setup.vary.push_back(*parse_variable(field, setup.start, &error));
  setup.over = notches(working_range());
  setup.keep = {*parse_constraint("lead>=0.01", &error), *parse_constraint("lead<=0.10", &error)};
  setup.evaluations = 20000;
  setup.threads = int(state.range(0));
  int evaluations = 0;
  for (auto _ : state) evaluations = optimise(setup).evaluations;
  state.counters["evaluations"] = evaluations;
  state.counters["cores"] = WorkGang::cores();
}
BENCHMARK(BM_Search20000)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace marvane
