// Keyboard entry at a point of a box on the graphics screen: a text, a real number or an
// integer, echoed as it is typed, with Backspace. Enter as the first key, or on a field emptied
// with Backspace, keeps the caller's value.
#pragma once

#include "boxutil/box.h"

namespace marvane {

// Up to n characters of codes '0' to 'z' into text, which must hold n + 1; the n-th ends the
// entry without Enter. With n below 1 nothing is read.
void btextin(const BOX* pbox, int n, double x, double y, char* text);
// Up to 10 characters: an optional leading '-', digits and one decimal point.
void bdoublin(const BOX* pbox, double x, double y, double* number);
// Up to 10 characters: an optional leading '-' and digits; a value beyond the int range is held
// at its nearer end.
void bintin(const BOX* pbox, double x, double y, int* number);

}  // namespace marvane
