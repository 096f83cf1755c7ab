// Independent pieces of work shared out over the cores the process may run on.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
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

// take(text) for the text of every i below count, in order, as soon as it and those before it
// are done: the texts of make(i) worked out on several threads, a block of them at a time, and
// joined there. No more than a few blocks a thread are held, so the memory does not grow with
// count. A make that throws ends the work; the first exception is thrown here.
template <class Make, class Take>
void parallel_in_order(std::size_t count, const Make& make, const Take& take) {
  constexpr std::size_t kPerThread = 8;  // fewer pieces than this are not worth a thread
  constexpr std::size_t kBlock = 64;     // pieces joined into one text
  const std::size_t threads = std::min<std::size_t>(usable_cores(), count / kPerThread);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; i++) take(make(i));
    return;
  }
  const std::size_t blocks = (count + kBlock - 1) / kBlock;
  const std::size_t window =
      4 * threads;  // blocks in hand at once: block b goes in slot b % window
  std::vector<std::string> slot(window);
  std::vector<char> ready(window, 0);
  std::size_t taken = 0;  // blocks handed to take
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  bool stopping = false;
  std::mutex mutex;
  std::condition_variable changed;

  const auto work = [&] {
    for (std::size_t b; (b = next.fetch_add(1)) < blocks;) {
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || b < taken + window; });
        if (stopping) return;
      }
      std::string text;
      try {
        for (std::size_t i = b * kBlock; i < std::min((b + 1) * kBlock, count); i++)
          text += make(i);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stopping = true;
        changed.notify_all();
        return;
      }
      std::lock_guard lock(mutex);
      slot[b % window] = std::move(text);
      ready[b % window] = 1;
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; t++) pool.emplace_back(work);
  try {
    while (taken < blocks) {
      std::string text;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || ready[taken % window]; });
        if (stopping) break;
        text = std::move(slot[taken % window]);
        ready[taken % window] = 0;
      }
      take(text);
      std::lock_guard lock(mutex);
      taken++;
      changed.notify_all();
    }
  } catch (...) {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
    stopping = true;
    changed.notify_all();
  }
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace marvane
