// Running the program in its window, and what is said about the window on standard error. The
// window's module is loaded only here, when a window is to be opened.
#include "app/window_session.h"

#include <cstdio>
#include <memory>

#include "app/ending.h"
#include "app/startup.h"
#include "modules/module.h"
#include "platform/framebuffer.h"
#include "window/window_module.h"

namespace marvane {

std::optional<int> run_in_window(const Options& options) {
  const WindowEntry open = reinterpret_cast<WindowEntry>(
      module_entry(kWindowModule, "the window front end, SDL2", kWindowEntry));
  WindowOptions window_options;
  window_options.scale = options.scale;
  window_options.graphics = !options.no_graphics;
  std::string why;
  const std::unique_ptr<Window> window(open(window_options, &why));
  if (!window) {
    // The program then runs in the terminal, as on a PC without a display of its own.
    if (options.verbose) std::fprintf(stderr, "marvane: no window (%s)\n", why.c_str());
    return std::nullopt;
  }
  if (options.scale > window->scale())
    std::fprintf(stderr,
                 "marvane: --scale %d does not fit the display's usable %d x %d; the window opens "
                 "at scale %g\n",
                 options.scale, window->display_width(), window->display_height(), window->scale());
  if (options.verbose)
    std::fprintf(stderr, "marvane: window %d x %d (scale %g) on a display's usable %d x %d; %s\n",
                 int(kScreenWidth * window->scale()), int(kScreenHeight * window->scale()),
                 window->scale(), window->display_width(), window->display_height(),
                 window->video_description().c_str());
  set_front_end(window.get());
  const int status = run_guarded(main_sequence);
  set_front_end(nullptr);
  if (options.verbose)
    std::fprintf(stderr, "marvane: the window was drawn %ld times\n", window->pictures_shown());
  return status;
}

std::string window_front_end_name() {
  return "window (SDL " MARVANE_SDL_VERSION ")";
}

}  // namespace marvane
