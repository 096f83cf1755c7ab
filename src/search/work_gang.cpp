// The work gang: helpers spin briefly between rounds, since the rounds of a search follow each
// other within microseconds, and sleep once the caller has gone quiet.
#include "search/work_gang.h"

#include <algorithm>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#endif

namespace marvane {

namespace {

// Looks for work before a helper sleeps: about a millisecond. After the first few looks each one
// gives the core away, so that on a machine with more threads than cores the thread that holds
// up the round gets to run.
constexpr int kSpins = 1 << 14;
constexpr int kBusySpins = 64;

inline void pause_a_moment(int spins) {
  if (spins < kBusySpins) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  } else {
    std::this_thread::yield();
  }
}

}  // namespace

int WorkGang::cores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, int(std::thread::hardware_concurrency()));
}

WorkGang::WorkGang(int threads) {
  try {
    for (int t = 1; t < threads; t++) helpers_.emplace_back([this] { helper_loop(); });
  } catch (const std::system_error&) {
    // The helpers started so far, and the caller, do the work.
  }
}

WorkGang::~WorkGang() {
  closing_.store(true, std::memory_order_relaxed);
  round_.fetch_add(1, std::memory_order_release);
  round_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void WorkGang::run_job(int count, Call call, void* context) {
  if (count <= 0) return;
  if (helpers_.empty() || count == 1) {
    for (int i = 0; i < count; i++) call(context, i);
    return;
  }
  call_ = call;
  context_ = context;
  failure_ = nullptr;
  done_.store(0, std::memory_order_relaxed);
  ticket_.store(std::uint64_t(count) << 32, std::memory_order_release);
  round_.fetch_add(1, std::memory_order_release);
  round_.notify_all();
  while (do_a_piece()) {
  }
  // The caller never waits for a helper that has not come: it did what was left itself.
  for (int spins = 0; done_.load(std::memory_order_acquire) != count; spins++)
    pause_a_moment(spins);
  if (failure_) std::rethrow_exception(failure_);
}

bool WorkGang::do_a_piece() {
  std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
  for (;;) {
    const std::uint32_t next = std::uint32_t(ticket), count = std::uint32_t(ticket >> 32);
    if (next >= count) return false;
    if (ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
      try {
        call_(context_, int(next));
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failure_mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      done_.fetch_add(1, std::memory_order_release);
      return true;
    }
  }
}

void WorkGang::helper_loop() {
  unsigned seen = 0;
  for (;;) {
    unsigned now = 0;
    for (int spins = 0; (now = round_.load(std::memory_order_acquire)) == seen; spins++) {
      if (spins < kSpins)
        pause_a_moment(spins);
      else
        round_.wait(seen, std::memory_order_acquire);
    }
    seen = now;
    if (closing_.load(std::memory_order_relaxed)) return;
    while (do_a_piece()) {
    }
  }
}

}  // namespace marvane
