// Running the program in its window.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"

namespace marvane {

// The program in a window of its own; returns the exit status, or nothing when no window can be
// opened here (no display), in which case nothing has been run or shown.
std::optional<int> run_in_window(const Options& options);

// The window among the front ends of this build, with the SDL it was built for: "window (SDL
// 2.26.5)"; told without loading the window's module.
std::string window_front_end_name();

}  // namespace marvane
