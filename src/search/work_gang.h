// A small gang of threads that share out the independent pieces of one job (the notches of one
// candidate gear, the rows of a study) and come back together when all are done.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace marvane {

class WorkGang {
 public:
  // `threads` counts the caller, which works too: 1 runs every job on the caller alone.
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
  void take_pieces();
  void helper_loop();

  // The job of the current round, written by the caller before the round starts.
  int count_ = 0;
  Call call_ = nullptr;
  void* context_ = nullptr;
  std::exception_ptr failure_;
  std::mutex failure_mutex_;

  std::atomic<unsigned> round_{0};    // bumped to start a round; helpers wait on it
  std::atomic<int> next_{0};          // the next piece to take
  std::atomic<int> helpers_left_{0};  // helpers still working on the round
  std::atomic<bool> closing_{false};
  std::vector<std::thread> helpers_;
};

}  // namespace marvane
