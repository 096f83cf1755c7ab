// How the gear model says that a gear cannot be built or a search for a dimension failed.
#pragma once

#include <stdexcept>
#include <string>

namespace marvane {

// The message says plainly what is wrong ("anchor link too short"), with no request for a key
// and no line break: the screens that end the program add those. `kind` says whose test failed: the
// mechanism's own reach tests (a link too short for where it must go), or a construction or search
// of the math module (circles that do not meet, a root finder that does not settle); the screens
// show the two differently.
struct GearError : std::runtime_error {
  enum class Kind { Linkage, Math };
  GearError(Kind kind_of_failure, const std::string& message)
      : std::runtime_error(message), kind(kind_of_failure) {}
  Kind kind;
};

}  // namespace marvane

#include "numerics/failure.h"

namespace marvane {

// Runs a step of the model that uses the math module, reporting the module's failure as the
// model's own.
template <class Step>
decltype(auto) with_math(Step&& step) {
  try {
    return step();
  } catch (const MathFailure& failure) {
    throw GearError(GearError::Kind::Math, failure.what());
  }
}

}  // namespace marvane
