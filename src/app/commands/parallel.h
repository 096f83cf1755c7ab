// Independent pieces of work shared out over the cores the process may run on.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace marvane {

// The cores this process may run on (its affinity, as taskset sets it), at least 1.
unsigned usable_cores();

// results[i] = make(i) for every i below count, in order. Worked out on several threads once
// there is enough work to pay for starting them; make must not share state between calls.
template <class Result, class Make>
std::vector<Result> parallel_map(std::size_t count, const Make& make) {
  constexpr std::size_t kPerThread = 8;  // fewer pieces than this are not worth a thread
  constexpr std::size_t kBatch = 4;      // pieces a thread takes at a time
  std::vector<Result> results(count);
  const std::size_t threads = std::min<std::size_t>(usable_cores(), count / kPerThread);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; i++) results[i] = make(i);
    return results;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(threads);
  const auto work = [&](std::size_t thread) {
    try {
      for (std::size_t first; (first = next.fetch_add(kBatch)) < count;)
        for (std::size_t i = first; i < std::min(first + kBatch, count); i++) results[i] = make(i);
    } catch (...) {
      failures[thread] = std::current_exception();
      next = count;  // the others stop at their next batch
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; t++) pool.emplace_back(work, t);
  work(0);
  for (std::thread& thread : pool) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return results;
}

}  // namespace marvane
