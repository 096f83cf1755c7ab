// The box text entry: keys read one by one, the echo drawn by the program, Backspace erasing by
// drawing the text again in the box's background colour.
#include "boxutil/box_entry.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"

namespace marvane {

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kNumberLimit = 10;  // characters of a number entry

enum class Entry { Text, Real, Integer };

bool digit(int key) {
  return key >= '0' && key <= '9';
}

bool accepted(Entry kind, int key, bool first, bool nopoint) {
  if (key == kEnter) return true;
  if (!first && key == kBackspace) return true;
  switch (kind) {
    case Entry::Text:
      return key >= '0' && key <= 'z';
    case Entry::Real:
      return digit(key) || (first && key == '-') || (key == '.' && nopoint);
    case Entry::Integer:
      return digit(key) || (first && key == '-');
  }
  return false;
}

// Waits for a key that the entry accepts; an extended key (0 and its code) is passed over whole.
int next_key(Entry kind, bool first, bool nopoint) {
  for (;;) {
    const int key = getch();
    if (key == 0) {
      getch();
      continue;
    }
    if (accepted(kind, key, first, nopoint)) return key;
  }
}

// Reads the entry at box point (x, y) into *text; false when it began with Enter, so that the
// caller's value stays.
bool box_entry(const BOX* pbox, double x, double y, int limit, Entry kind, std::string* text) {
  const int col = box_col(pbox, x), row = box_row(pbox, y);
  text->clear();
  bool nopoint = true;
  for (;;) {
    const int key = next_key(kind, text->empty(), nopoint);
    if (key == kBackspace) {
      setcolor(pbox->bgcol);
      outtextxy(col, row, text->c_str());
      if (text->back() == '.') nopoint = true;
      setcolor(pbox->fgcol);
      text->pop_back();
      outtextxy(col, row, text->c_str());
    } else if (key == kEnter) {
      return !text->empty();
    } else {
      text->push_back(char(key));
      if (key == '.') nopoint = false;
      outtextxy(col, row, text->c_str());
    }
    if (int(text->size()) == limit) return true;
  }
}

}  // namespace

void btextin(const BOX* pbox, int n, double x, double y, char* text) {
  if (n < 1) return;
  std::string typed;
  if (box_entry(pbox, x, y, n, Entry::Text, &typed))
    std::memcpy(text, typed.c_str(), typed.size() + 1);
}

void bdoublin(const BOX* pbox, double x, double y, double* number) {
  std::string typed;
  if (box_entry(pbox, x, y, kNumberLimit, Entry::Real, &typed))
    *number = std::strtod(typed.c_str(), nullptr);
}

void bintin(const BOX* pbox, double x, double y, int* number) {
  std::string typed;
  if (!box_entry(pbox, x, y, kNumberLimit, Entry::Integer, &typed)) return;
  // Ten characters can exceed an int but never a long long.
  const long long value = std::strtoll(typed.c_str(), nullptr, 10);
  *number = int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

}  // namespace marvane
