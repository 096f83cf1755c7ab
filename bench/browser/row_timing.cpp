// One row of the analysis (the sweep at slide angle 20 and its valve events) timed over and over,
// built both natively and for the browser so that the two figures can stand side by side; and a
// digest of every bit of the sweeps over the slide angles, the same wherever the arithmetic is.
// For the browser it is linked with the studio's gear model (src/web/bridge), built as the studio
// runs it: WebAssembly SIMD and WebAssembly's own exceptions.
// Usage: row_timing [wide|vector|fallback]   (default: the quickest path this machine has)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gear/gear_error.h"
#include "gear/locodata.h"
#include "gear/sweep_batch.h"
#include "gear/valve_events.h"

namespace {

using marvane::Sweep;
using marvane::detail::SweepPath;

constexpr const char* kPathNames[] = {"wide", "vector", "fallback"};

// FNV-1a over the bytes given.
void mix(std::uint64_t* digest, const void* bytes, std::size_t size) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; i++) *digest = (*digest ^ b[i]) * 0x100000001b3ULL;
}

std::uint64_t sweep_digest(const marvane::locodata& gear, SweepPath path) {
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (int k = -120; k <= 120; k++) {
    const double w = k * 0.25;
    try {
      const Sweep s = marvane::detail::sweep_batched(gear, w, path);
      mix(&digest, s.posn_c.data(), sizeof s.posn_c);
      mix(&digest, s.valtrav.data(), sizeof s.valtrav);
      for (double v : {s.maxdie, s.die_low, s.die_high}) mix(&digest, &v, sizeof v);
    } catch (const marvane::GearError& failure) {
      mix(&digest, failure.what(), std::strlen(failure.what()));
    }
  }
  return digest;
}

// One round of rows, in microseconds a row, the leads summed into sink. A function of its own,
// entered afresh each round, as the studio enters the model at each input: the browser's engine
// first compiles a function quickly, and puts its optimised code in place only for the calls that
// enter it after that, never into a call already running. A round inside main would run on the
// quick code throughout.
double rows(const marvane::locodata& gear, SweepPath path, int count, double* sink) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; i++) {
    const Sweep s = marvane::detail::sweep_batched(gear, 20, path);
    *sink += marvane::valve_events(s, gear).front_lead;
  }
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / count;
}

}  // namespace

int main(int argc, char** argv) {
  SweepPath path = marvane::detail::fastest_path();
  if (argc > 1) {
    const auto named =
        std::find_if(std::begin(kPathNames), std::end(kPathNames),
                     [&](const char* name) { return std::strcmp(name, argv[1]) == 0; });
    if (named == std::end(kPathNames)) {
      std::fprintf(stderr, "row_timing: no path called %s (wide, vector or fallback)\n", argv[1]);
      return 2;
    }
    path = SweepPath(named - std::begin(kPathNames));
  }
  if (!marvane::detail::processor_has(path)) {
    std::fprintf(stderr, "row_timing: this processor has no %s path\n", kPathNames[int(path)]);
    return 1;
  }
  const marvane::locodata gear = marvane::demonstration_gear();
  // Many short rounds, so that the least of them is one the other work of a shared machine left
  // alone.
  constexpr int kRounds = 101, kRows = 2000;
  std::vector<double> per_row;
  double sink = 0;
  // Through a pointer read afresh, which the optimiser of the linked module cannot fold into main.
  double (*const volatile round_of_rows)(const marvane::locodata&, SweepPath, int, double*) = rows;
  for (int round = 0; round < kRounds; round++)
    per_row.push_back(round_of_rows(gear, path, kRows, &sink));
  std::sort(per_row.begin(), per_row.end());
  std::printf("row %.3f us min, %.3f us median, %s path (lead sum %.3f)\n", per_row.front(),
              per_row[kRounds / 2], kPathNames[int(path)], sink / (kRounds * kRows));
  std::printf("digest %016llx\n", static_cast<unsigned long long>(sweep_digest(gear, path)));
  return 0;
}
