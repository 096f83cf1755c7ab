// Running the program in its window.
#include "app/window_session.h"

#include "app/ending.h"
#include "app/startup.h"
#include "window/window_front_end.h"

namespace marvane {

std::optional<int> run_in_window(const Options& options) {
  WindowOptions window_options;
  window_options.scale = options.scale;
  window_options.graphics = !options.no_graphics;
  // Where no window can be had the program runs in the terminal, and says nothing about it.
  std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::open(window_options, nullptr);
  if (!window) return std::nullopt;
  set_front_end(window.get());
  const int status = run_guarded(main_sequence);
  set_front_end(nullptr);
  return status;
}

}  // namespace marvane
