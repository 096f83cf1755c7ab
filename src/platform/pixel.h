// Handing a position worked out in floating point to the device.
#pragma once

#include <algorithm>
#include <cmath>

namespace marvane {

// The farthest off the screen a position handed to the device may lie.
inline constexpr double kFarOffScreen = 32767.0 * 4;

// Truncates toward zero, as every real-valued screen position is. A position far off the screen is
// first held within +-131068 pixels, so that a line towards it still leaves the screen in the right
// direction and no conversion overflows; a position that is not a number goes to 0.
inline int to_pixel(double position) {
  if (std::isnan(position)) return 0;
  return static_cast<int>(std::clamp(position, -kFarOffScreen, kFarOffScreen));
}

}  // namespace marvane
