// Where the 640 x 480 picture stands in a window of any size, how window points and screen pixels
// map onto each other through it, and the window's first size on a display.
#pragma once

namespace marvane {

// The picture's place in the window, in window pixels.
struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest 4:3 picture that the window holds, centred, with black bands beside or above and
// below it where the window has another shape.
PictureRect letterbox(int window_w, int window_h);

// The largest whole multiple of 640 x 480 that fits an area of the display (at least 1).
int fitting_scale(int area_w, int area_h);

// Room the window manager takes above the window for its frame and title bar, in pixels.
inline constexpr int kFrameHeight = 48;

// The window's first size, in halves of 640 x 480 (at least 2, the screen's own size): the
// largest that fits an area of the display with room for the window's frame. The scaler is sharp
// at whole multiples and an even blend at the halves between them.
int fitting_halves(int area_w, int area_h);

// The screen pixel under a window point, clamped to the screen (a point in a band gives the
// nearest edge pixel, as a pointer held at the screen's edge).
void window_to_screen(const PictureRect& picture, int wx, int wy, int* x, int* y);

// The window point at the middle of a screen pixel, so that it maps back to the same pixel.
void screen_to_window(const PictureRect& picture, int x, int y, int* wx, int* wy);

}  // namespace marvane
