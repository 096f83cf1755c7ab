// Entry fields and labelled prompts on the graphics screen, echoed by the program itself.
#pragma once

namespace marvane {

// A title of at most n characters (one word) at (xpos, ypos); text has room for n + 1.
void gtext(int n, int xpos, int ypos, char* text);
// A real number or an integer at (xpos, ypos); RETURN on an empty field keeps the value.
void gdouble(int xpos, int ypos, double* number);
void gint(int xpos, int ypos, int* number);
// The label and current value at (0, ypos), the entry field at (xpos, ypos), then a clear viewport.
void swapd(const char* nam, int xpos, int ypos, double* nm);
void swapi(const char* nam, int xpos, int ypos, int* nm);

}  // namespace marvane
