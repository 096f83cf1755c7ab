// Our own 8 x 8 bitmap font for printable ASCII, drawn as text art so glyphs
// can be read and edited in place; the byte table is built at compile time.
#include "font8x8.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace marvane {
namespace {

// Packs the text-art glyphs into one byte per row while compiling, and looks those bytes up at run
// time. The strings are first checked for count and form, then build_table turns them into kFont
// through row_bits, and further compile-time checks read kFont itself to hold the spacing and
// uniqueness rules. An edit to the art that breaks a rule stops the build instead of showing on
// the screen. At run time font_row reads the constant table and keeps no state, so its calls may
// come in any order.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
// Both ends count, hence the + 1: 126 - 32 + 1 = 95 glyphs.
constexpr std::size_t kGlyphCount = kLastCode - kFirstCode + 1;
constexpr std::size_t kRowsPerGlyph = 8;

// Eight strings per glyph, top row first, in code order from ' ' to '~'.
// 'X' is a lit pixel. Column 7 stays blank so neighbouring glyphs never touch,
// and row 7 is reserved for descenders.
constexpr const char* kGlyphArt[] = {
    // ' '
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    // '!'
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "........",
    "..XX....",
    "........",
    // '"'
    ".XX.XX..",
    ".XX.XX..",
    ".XX.XX..",
    "........",
    "........",
    "........",
    "........",
    "........",
    // '#'
    ".XX.XX..",
    ".XX.XX..",
    "XXXXXXX.",
    ".XX.XX..",
    "XXXXXXX.",
    ".XX.XX..",
    ".XX.XX..",
    "........",
    // '$'
    "..XX....",
    ".XXXXX..",
    "XX......",
    ".XXXX...",
    "....XX..",
    "XXXXX...",
    "..XX....",
    "........",
    // '%'
    "XX...X..",
    "XX..XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "XX..XX..",
    "X...XX..",
    "........",
    // '&'
    "..XXX...",
    ".XX.XX..",
    "..XXX...",
    ".XXX.XX.",
    "XX.XXX..",
    "XX..XX..",
    ".XXX.XX.",
    "........",
    // '\''
    "..XX....",
    "..XX....",
    ".XX.....",
    "........",
    "........",
    "........",
    "........",
    "........",
    // '('
    "...XX...",
    "..XX....",
    ".XX.....",
    ".XX.....",
    ".XX.....",
    "..XX....",
    "...XX...",
    "........",
    // ')'
    ".XX.....",
    "..XX....",
    "...XX...",
    "...XX...",
    "...XX...",
    "..XX....",
    ".XX.....",
    "........",
    // '*'
    "........",
    "XX..XX..",
    ".XXXX...",
    "XXXXXX..",
    ".XXXX...",
    "XX..XX..",
    "........",
    "........",
    // '+'
    "........",
    "..XX....",
    "..XX....",
    "XXXXXX..",
    "..XX....",
    "..XX....",
    "........",
    "........",
    // ','
    "........",
    "........",
    "........",
    "........",
    "........",
    "..XX....",
    "..XX....",
    ".XX.....",
    // '-'
    "........",
    "........",
    "........",
    "XXXXXX..",
    "........",
    "........",
    "........",
    "........",
    // '.'
    "........",
    "........",
    "........",
    "........",
    "........",
    "..XX....",
    "..XX....",
    "........",
    // '/'
    ".....XX.",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "XX......",
    "X.......",
    "........",
    // '0' (dotted diagonal keeps it apart from 'O')
    ".XXXX...",
    "XX..XX..",
    "XX.XXX..",
    "XXXXXX..",
    "XXX.XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // '1'
    "..XX....",
    ".XXX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "XXXXXX..",
    "........",
    // '2'
    ".XXXX...",
    "XX..XX..",
    "....XX..",
    "..XXX...",
    ".XX.....",
    "XX......",
    "XXXXXX..",
    "........",
    // '3'
    ".XXXX...",
    "XX..XX..",
    "....XX..",
    "..XXX...",
    "....XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // '4'
    "...XXX..",
    "..XXXX..",
    ".XX.XX..",
    "XX..XX..",
    "XXXXXXX.",
    "....XX..",
    "....XX..",
    "........",
    // '5'
    "XXXXXX..",
    "XX......",
    "XXXXX...",
    "....XX..",
    "....XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // '6'
    "..XXX...",
    ".XX.....",
    "XX......",
    "XXXXX...",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // '7'
    "XXXXXX..",
    "XX..XX..",
    "....XX..",
    "...XX...",
    "..XX....",
    "..XX....",
    "..XX....",
    "........",
    // '8'
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // '9'
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    ".XXXXX..",
    "....XX..",
    "...XX...",
    ".XXX....",
    "........",
    // ':'
    "........",
    "..XX....",
    "..XX....",
    "........",
    "..XX....",
    "..XX....",
    "........",
    "........",
    // ';'
    "........",
    "..XX....",
    "..XX....",
    "........",
    "..XX....",
    "..XX....",
    ".XX.....",
    "........",
    // '<'
    "...XX...",
    "..XX....",
    ".XX.....",
    "XX......",
    ".XX.....",
    "..XX....",
    "...XX...",
    "........",
    // '='
    "........",
    "........",
    "XXXXXX..",
    "........",
    "........",
    "XXXXXX..",
    "........",
    "........",
    // '>'
    ".XX.....",
    "..XX....",
    "...XX...",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "........",
    // '?'
    ".XXXX...",
    "XX..XX..",
    "....XX..",
    "...XX...",
    "..XX....",
    "........",
    "..XX....",
    "........",
    // '@'
    ".XXXXX..",
    "XX...XX.",
    "XX.XXXX.",
    "XX.XXXX.",
    "XX.XXX..",
    "XX......",
    ".XXXX...",
    "........",
    // 'A'
    "..XX....",
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    "XXXXXX..",
    "XX..XX..",
    "XX..XX..",
    "........",
    // 'B'
    "XXXXX...",
    "XX..XX..",
    "XX..XX..",
    "XXXXX...",
    "XX..XX..",
    "XX..XX..",
    "XXXXX...",
    "........",
    // 'C'
    ".XXXX...",
    "XX..XX..",
    "XX......",
    "XX......",
    "XX......",
    "XX..XX..",
    ".XXXX...",
    "........",
    // 'D'
    "XXXX....",
    "XX.XX...",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX.XX...",
    "XXXX....",
    "........",
    // 'E'
    "XXXXXX..",
    "XX......",
    "XX......",
    "XXXXX...",
    "XX......",
    "XX......",
    "XXXXXX..",
    "........",
    // 'F'
    "XXXXXX..",
    "XX......",
    "XX......",
    "XXXXX...",
    "XX......",
    "XX......",
    "XX......",
    "........",
    // 'G'
    ".XXXX...",
    "XX..XX..",
    "XX......",
    "XX.XXX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXXX..",
    "........",
    // 'H'
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XXXXXX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "........",
    // 'I'
    ".XXXX...",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    ".XXXX...",
    "........",
    // 'J'
    "...XXXX.",
    "....XX..",
    "....XX..",
    "....XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // 'K'
    "XX..XX..",
    "XX.XX...",
    "XXXX....",
    "XXX.....",
    "XXXX....",
    "XX.XX...",
    "XX..XX..",
    "........",
    // 'L'
    "XX......",
    "XX......",
    "XX......",
    "XX......",
    "XX......",
    "XX......",
    "XXXXXX..",
    "........",
    // 'M'
    "XX...XX.",
    "XXX.XXX.",
    "XXXXXXX.",
    "XX.X.XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 'N'
    "XX...XX.",
    "XXX..XX.",
    "XXXX.XX.",
    "XX.XXXX.",
    "XX..XXX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 'O'
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // 'P'
    "XXXXX...",
    "XX..XX..",
    "XX..XX..",
    "XXXXX...",
    "XX......",
    "XX......",
    "XX......",
    "........",
    // 'Q'
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX.XXX..",
    ".XXXX...",
    "...XXX..",
    "........",
    // 'R'
    "XXXXX...",
    "XX..XX..",
    "XX..XX..",
    "XXXXX...",
    "XXXX....",
    "XX.XX...",
    "XX..XX..",
    "........",
    // 'S'
    ".XXXX...",
    "XX..XX..",
    "XX......",
    ".XXXX...",
    "....XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // 'T'
    "XXXXXX..",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "........",
    // 'U'
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // 'V'
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "..XX....",
    "........",
    // 'W'
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX.X.XX.",
    "XXXXXXX.",
    "XXX.XXX.",
    "XX...XX.",
    "........",
    // 'X'
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "..XX....",
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    "........",
    // 'Y'
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "..XX....",
    "..XX....",
    "..XX....",
    "........",
    // 'Z'
    "XXXXXX..",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "XX......",
    "XXXXXX..",
    "........",
    // '['
    ".XXXX...",
    ".XX.....",
    ".XX.....",
    ".XX.....",
    ".XX.....",
    ".XX.....",
    ".XXXX...",
    "........",
    // '\\'
    "XX......",
    ".XX.....",
    "..XX....",
    "...XX...",
    "....XX..",
    ".....XX.",
    "......X.",
    "........",
    // ']'
    ".XXXX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    ".XXXX...",
    "........",
    // '^'
    "..XX....",
    ".XXXX...",
    "XX..XX..",
    "........",
    "........",
    "........",
    "........",
    "........",
    // '_'
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "XXXXXXX.",
    // '`'
    ".XX.....",
    "..XX....",
    "...XX...",
    "........",
    "........",
    "........",
    "........",
    "........",
    // 'a'
    "........",
    "........",
    ".XXXX...",
    "....XX..",
    ".XXXXX..",
    "XX..XX..",
    ".XXX.XX.",
    "........",
    // 'b'
    "XX......",
    "XX......",
    "XXXXX...",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XXXXX...",
    "........",
    // 'c'
    "........",
    "........",
    ".XXXX...",
    "XX..XX..",
    "XX......",
    "XX..XX..",
    ".XXXX...",
    "........",
    // 'd'
    "....XX..",
    "....XX..",
    ".XXXXX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXXX..",
    "........",
    // 'e'
    "........",
    "........",
    ".XXXX...",
    "XX..XX..",
    "XXXXXX..",
    "XX......",
    ".XXXX...",
    "........",
    // 'f'
    "..XXX...",
    ".XX.XX..",
    ".XX.....",
    "XXXXX...",
    ".XX.....",
    ".XX.....",
    "XXXX....",
    "........",
    // 'g'
    "........",
    "........",
    ".XXXXX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXXX..",
    "....XX..",
    "XXXXX...",
    // 'h'
    "XX......",
    "XX......",
    "XX.XX...",
    "XXX.XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "........",
    // 'i'
    "..XX....",
    "........",
    ".XXX....",
    "..XX....",
    "..XX....",
    "..XX....",
    ".XXXX...",
    "........",
    // 'j'
    "....XX..",
    "........",
    "...XXX..",
    "....XX..",
    "....XX..",
    "....XX..",
    "XX..XX..",
    ".XXXX...",
    // 'k'
    "XX......",
    "XX......",
    "XX..XX..",
    "XX.XX...",
    "XXXX....",
    "XX.XX...",
    "XX..XX..",
    "........",
    // 'l'
    ".XXX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    ".XXXX...",
    "........",
    // 'm'
    "........",
    "........",
    "XXX.XX..",
    "XXXXXXX.",
    "XX.X.XX.",
    "XX.X.XX.",
    "XX.X.XX.",
    "........",
    // 'n'
    "........",
    "........",
    "XX.XX...",
    "XXX.XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "........",
    // 'o'
    "........",
    "........",
    ".XXXX...",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "........",
    // 'p'
    "........",
    "........",
    "XXXXX...",
    "XX..XX..",
    "XX..XX..",
    "XXXXX...",
    "XX......",
    "XX......",
    // 'q'
    "........",
    "........",
    ".XXXXX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXXX..",
    "....XX..",
    "....XXX.",
    // 'r'
    "........",
    "........",
    "XX.XXX..",
    "XXX.XX..",
    "XX......",
    "XX......",
    "XX......",
    "........",
    // 's'
    "........",
    "........",
    ".XXXXX..",
    "XX......",
    ".XXXX...",
    "....XX..",
    "XXXXX...",
    "........",
    // 't'
    ".XX.....",
    ".XX.....",
    "XXXXX...",
    ".XX.....",
    ".XX.....",
    ".XX.XX..",
    "..XXX...",
    "........",
    // 'u'
    "........",
    "........",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXX.XX.",
    "........",
    // 'v'
    "........",
    "........",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "..XX....",
    "........",
    // 'w'
    "........",
    "........",
    "XX...XX.",
    "XX.X.XX.",
    "XX.X.XX.",
    "XXXXXXX.",
    ".XX.XX..",
    "........",
    // 'x'
    "........",
    "........",
    "XX..XX..",
    ".XXXX...",
    "..XX....",
    ".XXXX...",
    "XX..XX..",
    "........",
    // 'y'
    "........",
    "........",
    "XX..XX..",
    "XX..XX..",
    "XX..XX..",
    ".XXXXX..",
    "....XX..",
    "XXXXX...",
    // 'z'
    "........",
    "........",
    "XXXXXX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "XXXXXX..",
    "........",
    // '{'
    "...XXX..",
    "..XX....",
    "..XX....",
    "XXX.....",
    "..XX....",
    "..XX....",
    "...XXX..",
    "........",
    // '|'
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "........",
    // '}'
    "XXX.....",
    "..XX....",
    "..XX....",
    "...XXX..",
    "..XX....",
    "..XX....",
    "XXX.....",
    "........",
    // '~'
    ".XXX.XX.",
    "XX.XXX..",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
};

// The array takes its size from the list, so 95 * 8 = 760 strings must be there. A lost row would
// shift every later glyph up by one. A forgotten comma is caught too: the compiler joins the two
// neighbouring strings into one, which leaves 759.
static_assert(std::size(kGlyphArt) == kGlyphCount * kRowsPerGlyph,
              "need exactly 95 glyphs of 8 rows each");

// Stops at the first bad character, so a short row never reads past its end.
constexpr bool row_is_well_formed(const char* row) {
  for (std::size_t i = 0; i < 8; ++i) {
    // The terminator of a short row is neither '.' nor 'X', so it is rejected here. A
    // five-character row fails at i = 5 and nothing after its terminator is read.
    if (row[i] != '.' && row[i] != 'X') return false;
  }
  // Index 8 may be read because eight good characters came before it, so the string holds at least
  // its terminator there. A row of nine or more characters has something else in this place and
  // fails.
  return row[8] == '\0';
}

// Goes through the art as one flat list, since the form of a row does not depend on its glyph or
// its place in it. It gives only yes or no, so the build error does not tell which row is wrong.
constexpr bool all_rows_well_formed() {
  for (const char* row : kGlyphArt) {
    if (!row_is_well_formed(row)) return false;
  }
  return true;
}

// row_bits relies on this: it reads eight characters without looking for the terminator and takes
// anything but 'X' as unlit, so a mistyped 'x' would otherwise just lose a pixel.
static_assert(all_rows_well_formed(), "every row must be 8 chars of '.' or 'X'");

using Glyph = std::array<std::uint8_t, kRowsPerGlyph>;

// Packs one row with its first character in the highest bit, the order that font_row promises its
// callers. For example "..XX...." lights i = 2 and i = 3, which gives 0x20 | 0x10 = 0x30.
constexpr std::uint8_t row_bits(const char* row) {
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // The mask starts at 0x80 and moves right with i, so column 0 is bit 7 and column 7 is bit 0.
    // The cast is there because | works on a wider unsigned type than the byte it is stored in.
    if (row[i] == 'X') bits = static_cast<std::uint8_t>(bits | (0x80u >> i));
  }
  return bits;
}

// Regroups the flat list of strings into glyphs, so that a character is found by its code less
// kFirstCode and a row by its number from the top.
constexpr std::array<Glyph, kGlyphCount> build_table() {
  std::array<Glyph, kGlyphCount> table{};
  for (std::size_t g = 0; g < kGlyphCount; ++g) {
    for (std::size_t r = 0; r < kRowsPerGlyph; ++r) {
      // Each glyph takes eight strings in a row. 'A' is code 65, so g = 33 and its rows are
      // strings 264 to 271; the first of them, "..XX....", becomes table[33][0] = 0x30. This holds
      // only while the art stays in code order, and no check here compares a glyph with the
      // character named above it.
      table[g][r] = row_bits(kGlyphArt[g * kRowsPerGlyph + r]);
    }
  }
  return table;
}

// Being constexpr, the table can be read by the checks below during compilation, and drawing text
// never has to parse the strings.
constexpr std::array<Glyph, kGlyphCount> kFont = build_table();

// Guard the look of the font as well as its shape, so later edits to the art
// cannot quietly produce blank, duplicate or touching glyphs.

constexpr bool uses_descender(char c) {
  // The characters that may have ink in row 7. This is a permission and not a duty:
  // layout_rules_hold does not complain if one of them leaves the row blank. A new glyph that
  // reaches down to row 7 must be added here or the build stops.
  return c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y' || c == ',' || c == '_';
}

// Checks the packed bytes and not the strings, so the rules are tested on the same data that
// font_row hands out. It stops at the first glyph that breaks one.
constexpr bool layout_rules_hold() {
  for (std::size_t g = 0; g < kGlyphCount; ++g) {
    // Turns the table index back into its character, the reverse of the subtraction in font_row: g
    // = 71 gives 103, which is 'g'. The highest result is 126, so it fits a char whether that type
    // is signed or not.
    const char c = static_cast<char>(kFirstCode + static_cast<int>(g));
    // Gathers the lit columns of all eight rows, starting afresh for each glyph. It stays 0 only
    // if no row has a pixel.
    std::uint8_t ink = 0;
    for (std::uint8_t bits : kFont[g]) {
      ink = static_cast<std::uint8_t>(ink | bits);
      // Bit 0 is column 7. A full-width row such as "XXXXXXX." packs to 0xFE and passes, while an
      // eighth 'X' would make it 0xFF and fail. Text is drawn at steps of eight pixels, so this
      // column is what separates the letters.
      if (bits & 0x01u) return false;  // rightmost column is inter-glyph gap
    }
    // Comparing the two answers checks both directions at once: a space with ink fails, and so
    // does any other character without it.
    if ((c == ' ') != (ink == 0)) return false;  // only space is blank
    if (kFont[g][7] != 0 && !uses_descender(c)) return false;
  }
  return true;
}

static_assert(layout_rules_hold(),
              "glyph ink rule broken: blank column 7, blank row 7 bar descenders, "
              "only space empty");

// Compares each pair of glyphs once, 95 * 94 / 2 = 4465 pairs, all of it during compilation.
constexpr bool glyphs_distinct() {
  for (std::size_t a = 0; a < kGlyphCount; ++a) {
    // Starting after a leaves out the pairs already compared, and keeps a glyph from being
    // compared with itself, which would always match.
    for (std::size_t b = a + 1; b < kGlyphCount; ++b) {
      // The arrays are equal only if all eight rows are. '0' and 'O' share their outline but
      // differ in rows 2 to 4, so they pass.
      if (kFont[a] == kFont[b]) return false;
    }
  }
  return true;
}

// One differing pixel is enough to pass. 'I' and 'l' differ only in the top row, 0x78 against
// 0x70, so trimming that pixel from 'I' would stop the build here.
static_assert(glyphs_distinct(), "two characters share the same glyph");

}  // namespace

// The drawing code asks for rows 0 to 7 in turn and tests each byte against 0x80 >> column, so the
// bit order here and in row_bits must change together with it.
std::uint8_t font_row(unsigned char c, int r) {
  // All the limits are tested before the lookup because indexing a std::array checks nothing
  // itself. The row count is cast to int so that r is compared as a signed number.
  if (c < kFirstCode || c > kLastCode || r < 0 || r >= static_cast<int>(kRowsPerGlyph)) {
    // A zero byte plots no pixels, so a character without a glyph leaves what is behind it
    // untouched, while draw_text still gives it a cell eight pixels wide.
    return 0;
  }
  // For 'A', 65 - 32 = 33 picks the glyph; row 4 of it, "XXXXXX..", comes back as 0xFC.
  return kFont[c - kFirstCode][static_cast<std::size_t>(r)];
}

}  // namespace marvane
