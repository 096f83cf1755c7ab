// The picture in the window: its size and place, and the mapping of points.
#include "window/letterbox.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace marvane {

PictureRect letterbox(int window_w, int window_h) {
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  PictureRect picture;
  // Whichever side is short for 4:3 sets the size; the other follows, rounded to the nearer pixel.
  if (long(window_w) * kScreenHeight <= long(window_h) * kScreenWidth) {
    picture.w = window_w;
    picture.h = int((long(window_w) * kScreenHeight + kScreenWidth / 2) / kScreenWidth);
  } else {
    picture.h = window_h;
    picture.w = int((long(window_h) * kScreenWidth + kScreenHeight / 2) / kScreenHeight);
  }
  picture.w = std::clamp(picture.w, 1, window_w);
  picture.h = std::clamp(picture.h, 1, window_h);
  picture.x = (window_w - picture.w) / 2;
  picture.y = (window_h - picture.h) / 2;
  return picture;
}

int fitting_scale(int area_w, int area_h) {
  return std::max(1, std::min(area_w / kScreenWidth, area_h / kScreenHeight));
}

int fitting_halves(int area_w, int area_h) {
  return std::max(2,
                  std::min(2 * area_w / kScreenWidth, 2 * (area_h - kFrameHeight) / kScreenHeight));
}

void window_to_screen(const PictureRect& picture, int wx, int wy, int* x, int* y) {
  // The screen pixel under the middle of the window pixel. Points left of or above the picture
  // give negative offsets: clamp before dividing.
  const long dx = std::max(wx - picture.x, 0), dy = std::max(wy - picture.y, 0);
  *x = int(std::min<long>((2 * dx + 1) * kScreenWidth / (2L * picture.w), kScreenWidth - 1));
  *y = int(std::min<long>((2 * dy + 1) * kScreenHeight / (2L * picture.h), kScreenHeight - 1));
}

void screen_to_window(const PictureRect& picture, int x, int y, int* wx, int* wy) {
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  *wx = picture.x + int((2L * x + 1) * picture.w / (2L * kScreenWidth));
  *wy = picture.y + int((2L * y + 1) * picture.h / (2L * kScreenHeight));
}

}  // namespace marvane
