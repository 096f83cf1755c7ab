// The text console: an 80 x 25 screen of coloured characters that wraps and scrolls, line input
// with echo and BACKSPACE, and the keyboard and pause of the front end.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace marvane {

namespace {

constexpr int kEnter = 13, kBackspace = 8;
// Counts the characters before the newline, so input_line holds at most 256.
constexpr std::size_t kLongestLine = 255;  // what one typed line can hold

// Between calls cursor_y stays within 0..24, but cursor_x may rest at 80, one past the last
// column, until the next character wraps it.
TextScreen screen;
int fg = 7, bg = 0;
std::string input_line;  // the line being read, newline included
std::size_t input_pos = 0;

void scroll_up() {
  // Copying from the top down reads each row before it is overwritten.
  for (int row = 1; row < kTextRows; ++row)
    for (int col = 0; col < kTextColumns; ++col)
      screen.cells[(row - 1) * kTextColumns + col] = screen.cells[row * kTextColumns + col];
  for (int col = 0; col < kTextColumns; ++col)
    screen.cells[(kTextRows - 1) * kTextColumns + col] =
        TextCell{' ', std::uint8_t(fg), std::uint8_t(bg)};
}

void new_line() {
  screen.cursor_x = 0;
  if (++screen.cursor_y == kTextRows) {
    scroll_up();
    screen.cursor_y = kTextRows - 1;
  }
}

void put_char(char ch) {
  switch (ch) {
    case '\n':
      new_line();
      return;
    case '\r':
      screen.cursor_x = 0;
      return;
    // Only moves the cursor, never to the row above; erasing takes "\b \b", as read_line sends.
    case '\b':
      if (screen.cursor_x > 0) --screen.cursor_x;
      return;
    case '\t':
      // At least one blank, then up to the next multiple of 8: column 5 goes to 8, column 8 to 16.
      do put_char(' ');
      while (screen.cursor_x % 8 != 0);
      return;
    case '\a':
      return;
    default:
      break;
  }
  // Wrapping waits for the next printable character, so 80 characters and then '\n' move down one
  // row, not two.
  if (screen.cursor_x == kTextColumns) new_line();
  screen.cells[screen.cursor_y * kTextColumns + screen.cursor_x] =
      TextCell{ch, std::uint8_t(fg), std::uint8_t(bg)};
  ++screen.cursor_x;
}

// Reads one line from the keyboard into input_line, echoing it as it is typed.
void read_line() {
  input_line.clear();
  input_pos = 0;
  for (;;) {
    const int key = getch();
    if (key == 0) {
      getch();  // the scan code of a function or cursor key: no place in a typed line
      continue;
    }
    if (key == kEnter || key == '\n') {
      input_line += '\n';
      con_write("\n");
      return;
    }
    if (key == kBackspace) {
      if (!input_line.empty()) {
        input_line.pop_back();
        con_write("\b \b");
      }
      continue;
    }
    // ENTER and BACKSPACE are handled above, so a full line can still be ended or shortened; other
    // keys are then dropped without echo.
    if (key < 32 || key == 127 || input_line.size() >= kLongestLine) continue;
    input_line += char(key);
    con_write(std::string(1, char(key)));
  }
}

}  // namespace

std::string TextScreen::row_text(int row) const {
  std::string text;
  for (int col = 0; col < kTextColumns; ++col) text += at(col, row).ch;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

const TextScreen& text_screen() {
  return screen;
}

std::string shown_on_a_stream(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    // As a signed char, 0x80 and up would be negative and fail the range tests below.
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool acted_on = c == '\n' || c == '\r' || c == '\b' || c == '\t';
    if ((byte < 32 && !acted_on) || byte == 127 || (byte >= 0x80 && byte <= 0x9F)) c = '?';
  }
  return shown;
}

void textcolor(int colour) {
  // Keeps the low four bits, so 17 gives colour 1; the background below keeps three.
  fg = colour & 15;
}
void textbackground(int colour) {
  bg = colour & 7;
}

void clrscr() {
  screen.cells.fill(TextCell{' ', std::uint8_t(fg), std::uint8_t(bg)});
  screen.cursor_x = screen.cursor_y = 0;
  front_end().text_cleared(bg);
}

void con_write(const std::string& text) {
  for (char ch : text) put_char(ch);
  front_end().text_written(text, fg, bg);
}

void con_printf(const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  // Measuring the text uses up an argument list, so the copy serves that pass and args the real
  // one. A failed measurement (n < 0) writes an empty text.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> text(n > 0 ? std::size_t(n) + 1 : 1, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  con_write(text.data());
}

void con_puts(const char* text) {
  con_write(std::string(text) + "\n");
}

int con_fgetc() {
  // read_line always leaves at least the newline, so the index below is valid.
  if (input_pos >= input_line.size()) read_line();
  return static_cast<unsigned char>(input_line[input_pos++]);
}

void con_ungetc(int ch) {
  (void)ch;
  // Only the position moves back: the character returned next is the one in input_line, whatever
  // ch is.
  if (input_pos > 0) --input_pos;
}

char* con_fgets(char* buffer, int size) {
  if (size <= 0) return nullptr;
  int n = 0;
  // A line longer than the buffer is left partly unread for the next call; size 1 gives an empty
  // string without reading a key.
  while (n < size - 1) {
    const int ch = con_fgetc();
    buffer[n++] = char(ch);
    if (ch == '\n') break;
  }
  buffer[n] = '\0';
  return buffer;
}

int con_scanf_int(int* value) {
  int ch = con_fgetc();
  while (ch == ' ' || ch == '\t' || ch == '\n') ch = con_fgetc();
  bool negative = false;
  std::string digits;
  if (ch == '-' || ch == '+') {
    negative = ch == '-';
    ch = con_fgetc();
  }
  long long number = 0;
  while (ch >= '0' && ch <= '9') {
    digits += char(ch);
    // Stops growing past 10^12, so number cannot overflow while the remaining digits are still
    // consumed.
    if (number < 1000000000000LL) number = number * 10 + (ch - '0');
    ch = con_fgetc();
  }
  // The character that ended the number stays unread: after "42" and ENTER, con_fgets would return
  // just the newline.
  con_ungetc(ch);
  // *value is left untouched here, and a letter that stopped the scan must be consumed before a
  // retry can succeed.
  if (digits.empty()) return 0;
  if (number > 2147483647LL) number = 2147483647LL;  // out of range: the largest int, as strtol
  *value = int(negative ? -number : number);
  return 1;
}

int con_scanf_word(char* buffer, int max_len) {
  int ch = con_fgetc();
  while (ch == ' ' || ch == '\t' || ch == '\n') ch = con_fgetc();
  int n = 0;
  // buffer needs max_len + 1 characters. With max_len 3, "abcdef" gives "abc" and the next read
  // starts at 'd'.
  while (n < max_len && ch != ' ' && ch != '\t' && ch != '\n') {
    buffer[n++] = char(ch);
    ch = con_fgetc();
  }
  buffer[n] = '\0';
  con_ungetc(ch);
  return 1;
}

int getch() {
  return front_end().wait_key();
}
bool kbhit() {
  return front_end().key_waiting();
}
void delay(int ms) {
  front_end().pause(ms);
}

void reset_console() {
  // Also discards typed input not yet consumed; the front end is not called.
  screen = TextScreen{};
  fg = 7;
  bg = 0;
  input_line.clear();
  input_pos = 0;
}

}  // namespace marvane
