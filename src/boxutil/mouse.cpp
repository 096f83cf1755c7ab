// The pointer driver on the front end's mouse: the driver's confinement is kept here, since a
// window system's pointer goes where the hand takes it.
#include "boxutil/mouse.h"

#include <algorithm>

#include "platform/frontend.h"
#include "platform/graphics.h"

namespace marvane {

namespace {

// Holds pointer readings and moves within one shared rectangle of pixels, which the front end is
// not told about. mousetrap sets the rectangle from a box, and get_bmouse turns held readings back
// into box fractions. Both use max_x and max_y as last refreshed, so a call such as drawbox must
// come first; get_amouse refreshes them itself.
struct Limits {
  int left = 0, right = kScreenWidth - 1;
  int top = 0, bottom = kScreenHeight - 1;
};

// std::clamp needs left <= right and top <= bottom; the restrict functions keep this by sorting
// their bounds.
Limits limits;

}  // namespace

void ms_show_cursor() {
  front_end().show_pointer(true);
}
void ms_hide_cursor() {
  front_end().show_pointer(false);
}

// Only the reading is clamped: the pointer stays where it is, and buttons are reported even when
// it is outside the rectangle.
int ms_get_mouse_pos(int* horizpos, int* vertpos) {
  const MouseState mouse = front_end().mouse();
  *horizpos = std::clamp(mouse.x, limits.left, limits.right);
  *vertpos = std::clamp(mouse.y, limits.top, limits.bottom);
  return mouse.buttons;
}

void ms_set_mouse_pos(int horizpos, int vertpos) {
  front_end().move_pointer(std::clamp(horizpos, limits.left, limits.right),
                           std::clamp(vertpos, limits.top, limits.bottom));
}

void ms_restrict_horiz(int min, int max) {
  limits.left = std::min(min, max);
  limits.right = std::max(min, max);
}

void ms_restrict_vert(int min, int max) {
  limits.top = std::min(min, max);
  limits.bottom = std::max(min, max);
}

void ms_define_window(int left, int top, int right, int bottom) {
  ms_restrict_horiz(left, right);
  ms_restrict_vert(top, bottom);
}

// The box's bottom edge, the larger row, is passed as top; ms_restrict_vert puts the two in order.
void mousetrap(const BOX* pbox) {
  // Confined first, so that a pointer trapped in another box before can still be moved here.
  ms_define_window(to_pixel(max_x * pbox->ox), to_pixel(max_y * (1 - pbox->oy)),
                   to_pixel(max_x * (pbox->ox + pbox->w)),
                   to_pixel(max_y * (1 - pbox->oy - pbox->h)));
  ms_set_mouse_pos(to_pixel(max_x * pbox->ox + 1), to_pixel(max_y * (1 - pbox->oy) - 1));
  ms_show_cursor();
}

int get_bmouse(const BOX* pbox, double* x, double* y) {
  int horizpos = 0, vertpos = 0;
  const int buttons = ms_get_mouse_pos(&horizpos, &vertpos);
  // Either product is 0 when one of the divisors below is 0, as before the first refresh.
  if (max_x * pbox->w == 0 || max_y * pbox->h == 0) return buttons;
  *x = (double(horizpos) / max_x - pbox->ox) / pbox->w;
  *y = ((1 - double(vertpos) / max_y) - pbox->oy) / pbox->h;
  return buttons;
}

int get_amouse(double* x, double* y) {
  max_x = getmaxx();
  max_y = getmaxy();
  int horizpos = 0, vertpos = 0;
  const int buttons = ms_get_mouse_pos(&horizpos, &vertpos);
  *x = double(horizpos) / max_x;
  *y = 1 - double(vertpos) / max_y;
  return buttons;
}

// Does not move the pointer or touch max_x and max_y.
void reset_mouse() {
  limits = Limits{};
  front_end().show_pointer(false);
}

}  // namespace marvane
