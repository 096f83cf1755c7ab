// The graphics device: a 640 x 480 screen of 16 colours, drawn through the operations the
// screens of the program call, under the names they have always had.
#pragma once

#include <string>

#include "platform/framebuffer.h"

namespace marvane {

enum Colour {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};
enum LineStyle {
  SOLID_LINE = 0,
  DOTTED_LINE = 1,
  CENTER_LINE = 2,
  DASHED_LINE = 3,
  USERBIT_LINE = 4
};
enum LineWidth { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum FillStyle { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum TextDirection { HORIZ_DIR = 0, VERT_DIR = 1 };
enum { DEFAULT_FONT = 0 };
enum { DETECT = 0, VGA = 9, VGAHI = 2 };
enum GraphicsResult { grOk = 0, grNotDetected = -2, grInvalidDriver = -4 };

// The screen driver that is linked into the program; registering it always succeeds.
extern const int EGAVGA_driver;

// What the device holds besides the picture (kept until changed).
struct DeviceState {
  int colour = WHITE;
  int linestyle = SOLID_LINE;
  unsigned pattern = 1;
  int thickness = NORM_WIDTH;
  int fillstyle = SOLID_FILL;
  int fillcolour = WHITE;
  int textdirection = HORIZ_DIR;
  int vp_left = 0, vp_top = 0, vp_right = kScreenWidth - 1, vp_bottom = kScreenHeight - 1;
  bool vp_clip = true;
  int cp_x = 0, cp_y = 0;  // current position, relative to the viewport
};

// The device's frame and state; tests and front ends read them from here.
Framebuffer& screen_frame();
const DeviceState& device_state();
bool graphics_active();

// Starting and ending the graphics screen.
int registerbgidriver(const void* driver);
void initgraph(int* graphdriver, int* graphmode, const char* path);
int graphresult();
// True once initgraph found no graphics display: the run then ends at the graphics start.
bool graphics_refused();
const char* grapherrormsg(int code);
void closegraph();
void graphdefaults();

// Screen and viewport.
int getmaxx();
int getmaxy();
void cleardevice();
void clearviewport();
void setviewport(int left, int top, int right, int bottom, int clip);

// Colours and styles.
void setcolor(int colour);
int getcolor();
void setbkcolor(int colour);
int getbkcolor();
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, int colour);
void settextstyle(int font, int direction, int charsize);
int textheight(const char* text);
int textwidth(const char* text);

// Lines and the current position.
void moveto(int x, int y);
void moverel(int dx, int dy);
void lineto(int x, int y);
void linerel(int dx, int dy);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
int getx();
int gety();

// Curves and fills; angles in whole degrees anticlockwise from 3 o'clock.
void circle(int x, int y, int radius);
void arc(int x, int y, int stangle, int endangle, int radius);
void pieslice(int x, int y, int stangle, int endangle, int radius);
void bar(int left, int top, int right, int bottom);
void fillpoly(int numpoints, const int* polypoints);
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);

// Text in the 8 x 8 font, the given point being the text's top left corner.
void outtextxy(int x, int y, const char* text);
void outtext(const char* text);

// Puts the device back as the program finds it at start (for tests and new runs).
void reset_graphics();

}  // namespace marvane
