// The box toolkit's mappings from box and screen fractions to pixels, and its drawing and text.
#include "boxutil/box.h"

#include <cstdarg>
#include <cstdio>

#include "platform/graphics.h"

namespace marvane {

// Turns fractions of a box or of the whole screen into device pixels and passes them to the
// graphics library. Fractions count upward but rows count downward, so the row mappings flip y.
// All of them share max_x and max_y: drawbox and the whole-screen functions refresh these first,
// while the box point functions use them as they stand and so need an earlier refresh.
int max_x = 0;
int max_y = 0;

namespace {

void refresh() {
  max_x = getmaxx();
  max_y = getmaxy();
}

// Formats into the caller's buffer, cut to fit; an encoding error leaves the text empty.
int format_text(char (&str)[kBoxTextSize], const char* fmt, va_list args) {
  // str is a reference to the array, so sizeof gives its 140 bytes; a pointer parameter would give
  // the pointer's size.
  const int count = std::vsnprintf(str, sizeof str, fmt, args);
  if (count < 0) str[0] = '\0';
  return count;
}

int screen_col(double x) {
  return to_pixel(max_x * x);
}
int screen_row(double y) {
  return to_pixel(max_y * (1 - y));
}

// Only the width scales a radius: with max_x 640 and w 0.5, r 0.25 gives 80 pixels whatever the
// box's height.
int box_radius(const BOX* pbox, double r) {
  return to_pixel(max_x * pbox->w * r);
}

}  // namespace

int box_col(const BOX* pbox, double x) {
  return to_pixel(max_x * (pbox->ox + pbox->w * x));
}
// With max_y 400, oy 0.25 and h 0.5, y 0.5 gives 400 * (0.75 - 0.25), row 200, and y 0 the bottom
// edge, row 300.
int box_row(const BOX* pbox, double y) {
  return to_pixel(max_y * ((1 - pbox->oy) - pbox->h * y));
}

void drawbox(BOX* pbox, double ox, double oy, double w, double h, int fgcol, int bgcol) {
  *pbox = BOX{ox, oy, w, h, fgcol, bgcol};
  refresh();
  setcolor(fgcol);
  setfillstyle(SOLID_FILL, bgcol);
  const int left = to_pixel(max_x * ox), right = to_pixel(max_x * (ox + w));
  const int top = to_pixel(max_y * (1 - oy - h)), bottom = to_pixel(max_y * (1 - oy));
  const int corners[] = {left, top, right, top, right, bottom, left, bottom};
  fillpoly(4, corners);
}

void boxborder(const BOX* pbox, int fgcol) {
  setcolor(fgcol);
  // The inset is a share of the screen, not of the box, so opposite sides cross over in a box
  // under 0.02 wide or high.
  rectangle(to_pixel(max_x * (pbox->ox + 0.01)), to_pixel(max_y * (1 - pbox->oy - 0.01)),
            to_pixel(max_x * (pbox->ox + pbox->w - 0.01)),
            to_pixel(max_y * (1 - pbox->oy - pbox->h + 0.01)));
}

void bmov(const BOX* pbox, double x, double y) {
  moveto(box_col(pbox, x), box_row(pbox, y));
}
void bdraw(const BOX* pbox, double x, double y) {
  lineto(box_col(pbox, x), box_row(pbox, y));
}

// Leaves the fill style set to fgcol, so a bpieslice drawn next is filled with that colour.
void bbar(const BOX* pbox, double x, double y, double w, double h, int fgcol) {
  setfillstyle(SOLID_FILL, fgcol);
  bar(box_col(pbox, x), box_row(pbox, y), box_col(pbox, x + w), box_row(pbox, y + h));
}

void bcircle(const BOX* pbox, double x, double y, double r) {
  circle(box_col(pbox, x), box_row(pbox, y), box_radius(pbox, r));
}

// The angles go through to_pixel because arc takes whole degrees.
void barc(const BOX* pbox, double x, double y, double stangle, double endangle, double r) {
  arc(box_col(pbox, x), box_row(pbox, y), to_pixel(stangle), to_pixel(endangle),
      box_radius(pbox, r));
}

void bpieslice(const BOX* pbox, double x, double y, int stangle, int endangle, double r) {
  pieslice(box_col(pbox, x), box_row(pbox, y), stangle, endangle, box_radius(pbox, r));
}

int bprintf(const BOX* pbox, double x, double y, const char* fmt, ...) {
  char str[kBoxTextSize];
  va_list args;
  va_start(args, fmt);
  const int count = format_text(str, fmt, args);
  va_end(args);
  outtextxy(box_col(pbox, x), box_row(pbox, y), str);
  return count;
}

void amov(double x, double y) {
  refresh();
  moveto(screen_col(x), screen_row(y));
}

void adraw(double x, double y) {
  refresh();
  lineto(screen_col(x), screen_row(y));
}

int aprintf(double x, double y, const char* fmt, ...) {
  refresh();
  char str[kBoxTextSize];
  va_list args;
  va_start(args, fmt);
  const int count = format_text(str, fmt, args);
  va_end(args);
  outtextxy(screen_col(x), screen_row(y), str);
  return count;
}

// Only *yloc moves: with max_y 479 and *yloc 100 the text goes to row 379, and a text height of 8
// leaves *yloc at 90, which is row 389.
int gprintf(int* xloc, int* yloc, const char* fmt, ...) {
  refresh();
  char str[kBoxTextSize];
  va_list args;
  va_start(args, fmt);
  const int count = format_text(str, fmt, args);
  va_end(args);
  outtextxy(*xloc, to_pixel(double(max_y) - *yloc), str);
  *yloc -= textheight("H") + 2;
  return count;
}

int rprintf(double* xloc, double* yloc, const char* fmt, ...) {
  refresh();
  const int xx = screen_col(*xloc);
  int yy = screen_row(*yloc);
  char str[kBoxTextSize];
  va_list args;
  va_start(args, fmt);
  const int count = format_text(str, fmt, args);
  va_end(args);
  outtextxy(xx, yy, str);
  // Rows grow downward, so the line step is added here where gprintf subtracts it.
  yy += textheight("H") + 2;
  // 1 - yy/max_y can land an ulp short of row yy, which would pull the next line up a pixel;
  // the fraction of the middle of row yy maps back to it whatever the rounding.
  *yloc = 1 - (yy + (yy < 0 ? -0.5 : 0.5)) / max_y;
  return count;
}

}  // namespace marvane
