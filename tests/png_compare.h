// Compares the graphics screen with a reference picture kept as a PNG under tests/golden.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/framebuffer.h"

namespace marvane {

// Compares the colours shown in `frame` with tests/golden/<name>.png pixel for pixel. On a
// mismatch writes <name>.out.png (the frame) and <name>.diff.png (differing pixels in red over
// a faded copy of the reference) into the working directory and names them in the failure.
// When the reference is missing and MARVANE_UPDATE_GOLDEN=1 is set, writes it from the frame.
::testing::AssertionResult matches_golden(const Framebuffer& frame, const std::string& name);

}  // namespace marvane
