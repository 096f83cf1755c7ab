// The one place where the program ends: every fatal path of the program arrives here.
#pragma once

#include <functional>

namespace marvane {

// Runs the body; when it ends the program early (a construction that cannot be made, a search that
// fails, a refusal to go on, a key script that ran out) performs that ending on the screens and
// returns its exit status. A body that returns normally gives 0.
int run_guarded(const std::function<void()>& body);

}  // namespace marvane
