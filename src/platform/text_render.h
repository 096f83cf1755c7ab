// The text screen drawn as a picture: 80 x 25 cells of 8 x 16 pixels, the 8 x 8 font doubled.
#pragma once

#include "platform/console.h"
#include "platform/framebuffer.h"

namespace marvane {

inline constexpr int kTextCellWidth = 8;
inline constexpr int kTextCellHeight = 16;

RgbImage render_text_screen(const TextScreen& screen);

}  // namespace marvane
