// The text console: writing with wrap and scroll, colours, and line input with echo and BACKSPACE.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/key_script.h"

namespace marvane {
namespace {

class Console : public ::testing::Test {
 protected:
  void type(const std::string& script) {
    front = std::make_unique<HeadlessFrontEnd>(parse_key_script(script), HeadlessOptions{});
    set_front_end(front.get());
  }
  void SetUp() override {
    reset_console();
    type("");
  }
  void TearDown() override { set_front_end(nullptr); }
  std::unique_ptr<HeadlessFrontEnd> front;
};

TEST_F(Console, ClearScreenTakesTheBackgroundAndTextTheColour) {
  textcolor(1);
  textbackground(7);
  clrscr();
  con_write("ab");
  EXPECT_EQ(text_screen().at(0, 0), (TextCell{'a', 1, 7}));
  EXPECT_EQ(text_screen().at(79, 24), (TextCell{' ', 1, 7}));
}

TEST_F(Console, LongTextWrapsAndTheBottomLineScrolls) {
  con_write(std::string(85, 'x'));
  EXPECT_EQ(text_screen().row_text(0), std::string(80, 'x'));
  EXPECT_EQ(text_screen().row_text(1), "xxxxx");
  reset_console();
  for (int i = 0; i < 26; ++i) con_printf("line %d\n", i);
  // 26 lines and a final line break: the first two have scrolled off the top
  EXPECT_EQ(text_screen().row_text(0), "line 2");
  EXPECT_EQ(text_screen().row_text(23), "line 25");
  EXPECT_EQ(text_screen().cursor_y, 24);
}

TEST_F(Console, LineInputEchoesAndHonoursBackspace) {
  // Given a line typed with a mistake put right
  type("12x{BKSP}3\n");
  char buffer[16];
  con_fgets(buffer, sizeof buffer);
  // Then the line holds what was meant, and the screen shows it
  EXPECT_STREQ(buffer, "123\n");
  EXPECT_EQ(text_screen().row_text(0), "123");
  EXPECT_EQ(text_screen().cursor_y, 1);
}

TEST_F(Console, BackspaceOnAnEmptyLineAndExtendedKeysChangeNothing) {
  type("{BKSP}{UP}a{F1}b\n");
  char buffer[16];
  con_fgets(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "ab\n");
}

TEST_F(Console, FgetsTakesAtMostItsSizeAndLeavesTheRest) {
  type("123456789012\n");
  char buffer[9];
  con_fgets(buffer, 9);
  EXPECT_STREQ(buffer, "12345678");
  con_fgets(buffer, 9);
  EXPECT_STREQ(buffer, "9012\n");
}

TEST_F(Console, ScanfIntReadsTheLeadingNumberAndLeavesTheRest) {
  struct Case {
    const char* typed;
    int result;
    int value;
    int next;  // the next character left unread
  } cases[] = {
      {"2abc\n", 1, 2, 'a'},
      {"  -17\n", 1, -17, '\n'},
      {"abc\n", 0, 99, 'a'},
      {"\n\n5\n", 1, 5, '\n'},  // empty lines are skipped like any white space
  };
  for (const Case& c : cases) {
    reset_console();
    type(c.typed);
    int value = 99;
    EXPECT_EQ(con_scanf_int(&value), c.result) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
    EXPECT_EQ(con_fgetc(), c.next) << c.typed;
  }
}

TEST_F(Console, ScanfWordTakesOneWordOfBoundedLength) {
  type("  averyveryverylongname rest\n");
  char word[6];
  con_scanf_word(word, 5);
  EXPECT_STREQ(word, "avery");
  EXPECT_EQ(con_fgetc(), 'v');
}

TEST_F(Console, GetchGivesExtendedKeysAsZeroAndScanCode) {
  type("a{LEFT}");
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 75);
}

}  // namespace
}  // namespace marvane
