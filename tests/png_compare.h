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

// Compares an anti-aliased picture with tests/golden/<name>.png, allowing for the shades that
// smoothing gives an edge: each pixel of either picture must lie, channel by channel, within
// `tolerance` of the range that the other picture's pixels take in its 3 x 3 neighbourhood, but
// for at most one pixel in 10,000 (where curves cross, a fraction of a pixel's move mixes their
// colours anew). A curve moved by half a pixel passes; one moved by a pixel or two does not.
// Writes and names the .out.png and .diff.png files as matches_golden does.
::testing::AssertionResult matches_golden_within(const RgbImage& picture, const std::string& name,
                                                 int tolerance = 64);

}  // namespace marvane
