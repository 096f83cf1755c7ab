// The program's one value of pi and of degrees to the radian, so that every routine turns angles
// alike.
#pragma once

namespace marvane {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace marvane
