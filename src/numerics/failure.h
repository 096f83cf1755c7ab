// How the math module reports that a construction or a search cannot be done.
#pragma once

#include <stdexcept>
#include <string>

namespace marvane {

// Thrown by the circle solvers and root finders with a plain message of what failed. The program
// ends on the text screen with it, a line break and "any key to quit", a key, and exit status 1;
// `main` does that in one place.
struct MathFailure : std::runtime_error {
  explicit MathFailure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace marvane
