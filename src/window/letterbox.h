// Where the 640 x 480 picture stands in a window of any size, and how window points and screen
// pixels map onto each other through it.
#pragma once

namespace marvane {

// The picture's place in the window, in window pixels.
struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest whole multiple of the screen that fits the window, centred, with black bands
// around it; a window smaller than the screen gets the picture shrunk to fit, still 4:3.
PictureRect letterbox(int window_w, int window_h);

// The screen pixel under a window point, clamped to the screen (a point in a band gives the
// nearest edge pixel, as a pointer held at the screen's edge).
void window_to_screen(const PictureRect& picture, int wx, int wy, int* x, int* y);

// The window point at the middle of a screen pixel, so that it maps back to the same pixel.
void screen_to_window(const PictureRect& picture, int x, int y, int* wx, int* wy);

}  // namespace marvane
