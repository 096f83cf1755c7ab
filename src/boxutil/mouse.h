// The mouse: the pointer driver's functions on our mouse device, and the pointer confined to a
// box and read in box or screen fractions.
#pragma once

#include "boxutil/box.h"

namespace marvane {

// The pointer driver. Positions are screen pixels from the top left corner; the button state has
// bit 0 for the left button, bit 1 the right, bit 2 the middle.
void ms_show_cursor();
void ms_hide_cursor();
// The pointer's position, held within the confining rectangle; returns the button state.
int ms_get_mouse_pos(int* horizpos, int* vertpos);
// Moves the pointer there, or to the nearest point of the confining rectangle.
void ms_set_mouse_pos(int horizpos, int vertpos);
// Confine the pointer's columns, or rows, between two bounds given in either order.
void ms_restrict_horiz(int min, int max);
void ms_restrict_vert(int min, int max);
void ms_define_window(int left, int top, int right, int bottom);

// Confines the pointer to the box, puts it one pixel inside the box's lower left corner and
// shows it.
void mousetrap(const BOX* pbox);
// The pointer in fractions of the box (not truncated); returns the button state. The fractions
// are left as they were for a box with no width or height on the screen.
int get_bmouse(const BOX* pbox, double* x, double* y);
// The pointer in fractions of the screen from its lower left corner; returns the button state.
int get_amouse(double* x, double* y);

// Frees the pointer to the whole screen and hides it, as the program finds it at start (for tests
// and new runs).
void reset_mouse();

}  // namespace marvane
