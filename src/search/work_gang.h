// A small gang of threads that share out the independent pieces of one job (the notches of one
// candidate gear, the rows of a study or of a notch table) and come back together when all are
// done: the program's one pool of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace marvane {

class WorkGang {
 public:
  // `threads` counts the caller, which works too: 1 runs every job on the caller alone. A thread
  // the system will not start (a memory or process limit) leaves the gang smaller, not failed.
  explicit WorkGang(int threads);
  ~WorkGang();
  WorkGang(const WorkGang&) = delete;
  WorkGang& operator=(const WorkGang&) = delete;

  // The cores this process may run on (as taskset or a container leaves them), at least 1.
  static int cores();

  int threads() const { return int(helpers_.size()) + 1; }

  // Calls task(i) once for every i in 0..count-1, spread over the gang, and returns when every
  // call has returned. The first exception a call throws is thrown here, after the others end.
  template <class Task>
  void run(int count, Task&& task) {
    using Callable = std::remove_reference_t<Task>;
    run_job(
        count, [](void* context, int i) { (*static_cast<Callable*>(context))(i); },
        const_cast<void*>(static_cast<const void*>(std::addressof(task))));
  }

 private:
  using Call = void (*)(void* context, int i);
  void run_job(int count, Call call, void* context);
  // Takes the next piece of the job in hand, if one is left, and does it.
  bool do_a_piece();
  void helper_loop();

  // The job in hand, written by the caller before the round starts and read by whoever takes a
  // piece of it: no round ends while a piece taken is being done.
  Call call_ = nullptr;
  void* context_ = nullptr;
  std::exception_ptr failure_;
  std::mutex failure_mutex_;

  // The pieces of the round (high half) and the next one to take (low half), in one word so
  // that a piece is taken only while its round is in hand. A helper late for a round that has
  // ended finds nothing left; one that is late for several takes a piece of the round in hand.
  std::atomic<std::uint64_t> ticket_{0};
  std::atomic<int> done_{0};        // pieces done in this round
  std::atomic<unsigned> round_{0};  // bumped to wake the helpers
  std::atomic<bool> closing_{false};
  std::vector<std::thread> helpers_;
};

// results[i] = make(i) for every i below count, in order: on a gang of the usable cores once
// there is enough work to pay for starting it; make must not share state between calls. The
// first exception a call throws is thrown here.
template <class Result, class Make>
std::vector<Result> gang_map(std::size_t count, const Make& make) {
  constexpr std::size_t kPerThread = 8;  // fewer pieces than this are not worth a thread
  std::vector<Result> results(count);
  WorkGang gang(
      int(std::clamp<std::size_t>(count / kPerThread, 1, std::size_t(WorkGang::cores()))));
  gang.run(int(count), [&](int i) { results[std::size_t(i)] = make(std::size_t(i)); });
  return results;
}

// take(text) for the text of every i below count, in order: the texts of make(i) worked out on a
// gang of the usable cores a block of them at a time, each block handed to take as soon as those
// before it have been, by whichever thread is free to (take is never called by two at once). A
// thread runs at most a few blocks ahead of the last one taken, so that the memory held does not
// grow with count, and no thread waits for a whole round of blocks to end. The first exception a
// make or a take throws ends the work and is thrown here once the threads have stopped.
template <class Make, class Take>
void gang_in_order(std::size_t count, const Make& make, const Take& take) {
  constexpr std::size_t kPerThread = 8;  // fewer pieces than this are not worth a thread
  constexpr std::size_t kBlock = 64;     // pieces joined into one text
  const std::size_t threads = std::min<std::size_t>(WorkGang::cores(), count / kPerThread);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; i++) take(make(i));
    return;
  }
  WorkGang gang(static_cast<int>(threads));
  const std::size_t blocks = (count + kBlock - 1) / kBlock;
  // Blocks done and not yet taken, each in the slot of its number; a block is begun only while
  // its slot is free.
  struct Slot {
    std::string text;
    bool done = false;
  };
  std::vector<Slot> slots(4 * std::size_t(gang.threads()));
  std::mutex mutex;
  std::condition_variable slot_freed;
  std::size_t next = 0;   // the next block to begin
  std::size_t taken = 0;  // blocks handed to take, in order
  bool taking = false;    // a thread is handing blocks to take
  std::exception_ptr failure;
  const auto fail = [&](std::unique_lock<std::mutex>& lock) {
    if (!lock.owns_lock()) lock.lock();
    if (!failure) failure = std::current_exception();
    slot_freed.notify_all();
  };
  gang.run(gang.threads(), [&](int) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      slot_freed.wait(lock,
                      [&] { return failure || next >= blocks || next < taken + slots.size(); });
      if (failure || next >= blocks) return;
      const std::size_t block = next++;
      lock.unlock();
      std::string text;
      try {
        for (std::size_t i = block * kBlock; i < std::min((block + 1) * kBlock, count); i++)
          text += make(i);
      } catch (...) {
        fail(lock);
        return;
      }
      lock.lock();
      slots[block % slots.size()] = {std::move(text), true};
      if (taking) continue;  // the thread taking will come to it
      taking = true;
      while (!failure && slots[taken % slots.size()].done) {
        Slot& slot = slots[taken % slots.size()];
        const std::string ready = std::move(slot.text);
        slot = Slot{};
        lock.unlock();
        try {
          take(ready);
        } catch (...) {
          fail(lock);
          taking = false;
          return;
        }
        lock.lock();
        taken++;
        slot_freed.notify_all();
      }
      taking = false;
    }
  });
  if (failure) std::rethrow_exception(failure);
}

}  // namespace marvane
