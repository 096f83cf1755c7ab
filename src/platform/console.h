// The text console and the keyboard: an 80 x 25 screen of coloured characters, line input with
// echo, single keys without echo, and the pause.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace marvane {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

struct TextCell {
  char ch = ' ';
  std::uint8_t fg = 7, bg = 0;
  bool operator==(const TextCell&) const = default;
};

struct TextScreen {
  std::array<TextCell, kTextColumns * kTextRows> cells{};
  int cursor_x = 0, cursor_y = 0;
  const TextCell& at(int col, int row) const { return cells[row * kTextColumns + col]; }
  std::string row_text(int row) const;  // the characters of one row, trailing blanks removed
};

const TextScreen& text_screen();

// Colours and clearing.
void textcolor(int colour);
void textbackground(int colour);
void clrscr();

// Writing to the text screen (also copied to standard output in a headless run).
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void con_write(const std::string& text);
void con_puts(const char* text);  // adds a line break

// Line input from the keyboard with echo and BACKSPACE, as standard input is read.
// Returns the next character of the current input line (reading a new line when it is used up).
int con_fgetc();
// Gives back the character just read, so that the next con_fgetc returns it again.
void con_ungetc(int ch);
// Reads like fgets on standard input: at most size - 1 characters, up to and including a newline.
char* con_fgets(char* buffer, int size);
// Reads like scanf("%d"): skips white space, converts an optional sign and digits.
// Returns 1 when a number was read, 0 when the next character cannot start one (it stays unread).
int con_scanf_int(int* value);
// Reads like scanf("%Ns") with N = max_len: one word of at most max_len characters into buffer.
int con_scanf_word(char* buffer, int max_len);

// The keyboard. A function or cursor key gives 0, then its PC scan code on the next call.
int getch();
bool kbhit();
void delay(int ms);

// Text as a stream shows it (a terminal, or the transcript of a headless run): a byte that a
// terminal takes as a control, of seven bits or of eight (0x80 to 0x9F; 0x9B acts as ESC [),
// becomes '?'; line breaks, carriage returns, backspaces and tabs stay, as the text screen
// acts on them.
std::string shown_on_a_stream(const std::string& text);

// Puts the console back as the program finds it at start (for tests and new runs).
void reset_console();

}  // namespace marvane
