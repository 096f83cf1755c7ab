// The box toolkit: rectangles laid out in fractions of the screen, with drawing and text inside
// a box in its own coordinates (0 to 1 from its lower left corner, y upward), and the same by
// fractions of the whole screen.
#pragma once

#include "platform/pixel.h"

namespace marvane {

// One box on the screen, owned by the caller; the toolkit only fills and reads it.
struct BOX {
  double ox = 0;  // left edge, fraction of the screen's largest column
  double oy = 0;  // bottom edge, fraction of the screen's largest row, counted up from the bottom
  double w = 0;   // width, fraction of the screen's largest column
  double h = 0;   // height, fraction of the screen's largest row
  int fgcol = 0;  // outline colour; text colour of the box text entry
  int bgcol = 0;  // fill colour; erase colour of the box text entry
};

// The screen's largest column and row, as last refreshed from the device; 0 until then.
extern int max_x;
extern int max_y;

// Every formatted text of the toolkit is cut to fit this many characters, terminator included.
inline constexpr int kBoxTextSize = 140;

// The screen column and row of box point (x, y).
int box_col(const BOX* pbox, double x);
int box_row(const BOX* pbox, double y);

// Stores the box, refreshes max_x and max_y, and draws it filled with bgcol, outlined in fgcol.
// The device is left with colour fgcol and solid fill in bgcol.
void drawbox(BOX* pbox, double ox, double oy, double w, double h, int fgcol, int bgcol);
// A frame inset by one hundredth of the screen on every side of the box.
void boxborder(const BOX* pbox, int fgcol);

// Drawing at box points, in the current colour and line style; a radius is a fraction of the
// box's width, and w, h of bbar fractions of the box.
void bmov(const BOX* pbox, double x, double y);
void bdraw(const BOX* pbox, double x, double y);
void bbar(const BOX* pbox, double x, double y, double w, double h, int fgcol);
void bcircle(const BOX* pbox, double x, double y, double r);
void barc(const BOX* pbox, double x, double y, double stangle, double endangle, double r);
void bpieslice(const BOX* pbox, double x, double y, int stangle, int endangle, double r);

// Formatted text; each returns the length of the whole formatted text (as vsnprintf does),
// though no more than kBoxTextSize - 1 characters are drawn.
// At a box point.
int bprintf(const BOX* pbox, double x, double y, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Drawing at screen points: fractions of the screen from its lower left corner, y upward.
void amov(double x, double y);
void adraw(double x, double y);
int aprintf(double x, double y, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Running text lines: each call prints at the caller's position and moves it one text line
// (the height of "H" and 2 pixels) down. gprintf counts pixels up from the screen's bottom row,
// rprintf fractions of the screen.
int gprintf(int* xloc, int* yloc, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int rprintf(double* xloc, double* yloc, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

}  // namespace marvane
