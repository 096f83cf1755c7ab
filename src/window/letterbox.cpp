// The picture in the window: whole-number scaling, centring, and the mapping of points.
#include "window/letterbox.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace marvane {

PictureRect letterbox(int window_w, int window_h) {
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  PictureRect picture;
  const int factor = std::min(window_w / kScreenWidth, window_h / kScreenHeight);
  if (factor >= 1) {
    picture.w = kScreenWidth * factor;
    picture.h = kScreenHeight * factor;
  } else if (window_w * kScreenHeight <= window_h * kScreenWidth) {
    picture.w = window_w;
    picture.h = std::max(window_w * kScreenHeight / kScreenWidth, 1);
  } else {
    picture.h = window_h;
    picture.w = std::max(window_h * kScreenWidth / kScreenHeight, 1);
  }
  picture.x = (window_w - picture.w) / 2;
  picture.y = (window_h - picture.h) / 2;
  return picture;
}

void window_to_screen(const PictureRect& picture, int wx, int wy, int* x, int* y) {
  // Points left of or above the picture give negative offsets: clamp before dividing.
  const long dx = std::max(wx - picture.x, 0), dy = std::max(wy - picture.y, 0);
  *x = int(std::min<long>(dx * kScreenWidth / picture.w, kScreenWidth - 1));
  *y = int(std::min<long>(dy * kScreenHeight / picture.h, kScreenHeight - 1));
}

void screen_to_window(const PictureRect& picture, int x, int y, int* wx, int* wy) {
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  *wx = picture.x + int((2L * x + 1) * picture.w / (2L * kScreenWidth));
  *wy = picture.y + int((2L * y + 1) * picture.h / (2L * kScreenHeight));
}

}  // namespace marvane
