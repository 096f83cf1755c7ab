// Entry fields and labelled prompts on the graphics screen. Nothing typed is echoed by the
// keyboard, so each field draws its own text and wipes it again for BACKSPACE.
#include "entry/fields.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"

namespace marvane {

namespace {

constexpr int kReturn = 13, kBackspace = 8;
constexpr int kNumberLength = 10;        // a number field ends by itself at its tenth character
constexpr std::size_t kPromptSize = 50;  // the prompt line, terminator included
constexpr std::size_t kShownValue = 11;  // characters of the current value shown in a prompt

enum class Field { Text, Real, Integer };

bool is_digit(int key) {
  return key >= '0' && key <= '9';
}

// What a field takes: a first character (the field empty) or a later one.
bool acceptable(Field field, int key, bool empty) {
  if (key == kReturn) return true;
  if (!empty && key == kBackspace) return true;
  switch (field) {
    case Field::Text:
      // Digits, letters and the signs between them in the character table: a title is one word.
      return key >= '0' && key <= 'z';
    case Field::Real:
      return is_digit(key) || (empty ? key == '-' : key == '.');
    case Field::Integer:
      return is_digit(key) || (empty && key == '-');
  }
  return false;
}

// Reads one field of at most max_len characters at (xpos, ypos) into buffer (max_len + 1
// characters, zero-filled), drawing what is typed. Returns false when nothing was typed.
bool read_field(Field field, int max_len, int xpos, int ypos, char* buffer) {
  int i = 0;
  const int color = getcolor();
  // Keys pressed before the field was shown belong to nothing.
  while (kbhit()) getch();
  for (;;) {
    const int key = getch();
    if (key == 0) {
      getch();  // the scan code of a function or cursor key
      continue;
    }
    if (!acceptable(field, key, i == 0)) continue;
    if (i == 0) {
      buffer[0] = char(key);
      if (key != kReturn) outtextxy(xpos, ypos, buffer);
      ++i;
    } else if (key == kBackspace) {
      --i;
      // Drawing the old text again in the background colour wipes it.
      setcolor(getbkcolor());
      outtextxy(xpos, ypos, buffer);
      setcolor(color);
      buffer[i] = '\0';
      outtextxy(xpos, ypos, buffer);
    } else if (key != kReturn) {
      buffer[i] = char(key);
      outtextxy(xpos, ypos, buffer);
      ++i;
    }
    if (key == kReturn || i == max_len) break;
  }
  return buffer[0] != char(kReturn);
}

// The longest leading whole number of the text; one beyond the range of an int is held at its
// end rather than wrapped.
int leading_int(const char* text) {
  return int(std::clamp<long>(std::strtol(text, nullptr, 10), INT_MIN, INT_MAX));
}

// The label and the current value (formatted text already cut) on one line, cut to the prompt
// line's size: the label gives way, so that the value is always seen whole.
void draw_prompt(const char* nam, const char* value, int ypos) {
  char prompt[kPromptSize];
  const std::size_t value_len = std::strlen(value);
  const std::size_t label_len = std::min(std::strlen(nam), kPromptSize - 1 - value_len);
  std::memcpy(prompt, nam, label_len);
  std::memcpy(prompt + label_len, value, value_len + 1);
  outtextxy(0, ypos, prompt);
}

}  // namespace

void gtext(int n, int xpos, int ypos, char* text) {
  if (n < 1) return;  // no room for a single character
  std::string buffer(std::size_t(n) + 1, '\0');
  if (read_field(Field::Text, n, xpos, ypos, buffer.data()))
    std::memcpy(text, buffer.c_str(), std::strlen(buffer.c_str()) + 1);
}

void gdouble(int xpos, int ypos, double* number) {
  char buffer[kNumberLength + 1] = {};
  if (read_field(Field::Real, kNumberLength, xpos, ypos, buffer)) *number = std::atof(buffer);
}

void gint(int xpos, int ypos, int* number) {
  char buffer[kNumberLength + 1] = {};
  if (read_field(Field::Integer, kNumberLength, xpos, ypos, buffer)) *number = leading_int(buffer);
}

void swapd(const char* nam, int xpos, int ypos, double* nm) {
  char value[kShownValue + 1];
  std::snprintf(value, sizeof value, " %10.3f", *nm);  // a longer value is cut here
  draw_prompt(nam, value, ypos);
  gdouble(xpos, ypos, nm);
  clearviewport();
}

void swapi(const char* nam, int xpos, int ypos, int* nm) {
  char value[kShownValue + 1];
  std::snprintf(value, sizeof value, " %7d", *nm);
  draw_prompt(nam, value, ypos);
  gint(xpos, ypos, nm);
  clearviewport();
}

}  // namespace marvane
