// Keyboard entry at a point of a box: which keys each entry takes, how Backspace and Enter act,
// where and in which colours the echo is drawn.
#include "boxutil/box_entry.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/program_end.h"
#include "text_recorder.h"

namespace marvane {
namespace {

constexpr double kExact = 1e-12;

class BoxEntry : public ::testing::Test {
 protected:
  void TearDown() override {
    set_front_end(nullptr);
    max_x = max_y = 0;
  }

  // Starts the graphics screen with the keys to type and a box in blue on light grey; the
  // drawing colour is left green, as another routine might leave it.
  TextRecorder& start(const std::string& keys) {
    typist = std::make_unique<TextRecorder>(keys);
    set_front_end(typist.get());
    reset_graphics();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    drawbox(&box, 0.25, 0.25, 0.5, 0.5, BLUE, LIGHTGRAY);
    setcolor(GREEN);
    return *typist;
  }

  std::unique_ptr<TextRecorder> typist;
  BOX box;
};

TEST_F(BoxEntry, BdoublinKeyRules) {
  const struct {
    const char* what;
    const char* keys;
    double expected;
  } cases[] = {
      {"a number", "12.5\n", 12.5},
      {"Enter first keeps the value", "\n", 7.25},
      {"all deleted, then Enter, keeps the value", "31{BKSP}{BKSP}\n", 7.25},
      {"Backspace first is ignored", "{BKSP}3\n", 3},
      {"a second point is refused", "1.2.3\n", 1.23},
      {"a point deleted may be typed again", "1.{BKSP}5.5\n", 15.5},
      {"a leading sign and point", "-.5\n", -0.5},
      {"a sign later is refused", "1-2\n", 12},
      {"after deleting the only character a sign is first again", "4{BKSP}-4\n", -4},
      {"a sign alone is 0", "-\n", 0},
      {"arrow and function keys change nothing", "{UP}4{F1}{LEFT}2\n", 42},
      {"letters and spaces are refused", "a1 e2\n", 12},
      {"the tenth character ends the entry", "1234567.89", 1234567.89},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.keys);
    double number = 7.25;
    bdoublin(&box, 0.5, 0.5, &number);
    EXPECT_NEAR(number, c.expected, kExact);
  }
}

TEST_F(BoxEntry, BintinKeyRules) {
  const struct {
    const char* what;
    const char* keys;
    int expected;
  } cases[] = {
      {"a number", "12345\n", 12345},
      {"Enter first keeps the value", "\n", 99},
      {"a negative number", "-42\n", -42},
      {"a point is refused", "3.5\n", 35},
      {"the tenth character ends the entry", "-999999999", -999999999},
      {"beyond the int range the value is held at its end", "9999999999", INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.keys);
    int number = 99;
    bintin(&box, 0.5, 0.5, &number);
    EXPECT_EQ(number, c.expected);
  }
}

TEST_F(BoxEntry, BtextinKeyRules) {
  const struct {
    const char* what;
    int n;
    const char* keys;
    const char* expected;
  } cases[] = {
      {"a word", 8, "Gear_9\n", "Gear_9"},
      {"Enter first keeps the text", 8, "\n", "old"},
      {"space, '-' and '{' are refused", 8, "a b-c{{d\n", "abcd"},
      {"an arrow's code is not a letter", 8, "{UP}x\n", "x"},
      {"the n-th character ends the entry", 3, "abcdef", "abc"},
      {"a Backspace deletes the last", 8, "ab{BKSP}c\n", "ac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.keys);
    char text[16] = "old";
    btextin(&box, c.n, 0.5, 0.5, text);
    EXPECT_STREQ(text, c.expected);
  }
}

TEST_F(BoxEntry, BtextinWithRoomForNothingReadsNothing) {
  // Given a text of no characters' room and a key waiting
  start("a");
  char text[1] = "";
  // When it is entered
  btextin(&box, 0, 0.5, 0.5, text);
  // Then no key was read and the text is untouched
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(getch(), 'a');
}

TEST_F(BoxEntry, EchoIsDrawnAtTheBoxPointAndErasedInTheBoxBackground) {
  // Given two digits typed and the second deleted
  TextRecorder& keys = start("12{BKSP}\n");
  double number = 0;
  bdoublin(&box, 0.5, 0.5, &number);
  // Then the echo stands at the box's middle (319, 239): in the current colour until the
  // Backspace, then erased in the box's background and drawn again in its foreground
  const std::vector<std::pair<std::string, int>> expected = {
      {"1", GREEN}, {"12", GREEN}, {"12", LIGHTGRAY}, {"1", BLUE}};
  ASSERT_EQ(keys.texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(keys.texts[i].text, expected[i].first);
    EXPECT_EQ(keys.texts[i].colour, expected[i].second);
    EXPECT_EQ(keys.texts[i].x, 319);
    EXPECT_EQ(keys.texts[i].y, 239);
  }
  EXPECT_DOUBLE_EQ(number, 1);
}

TEST_F(BoxEntry, KeysTypedBeforeTheCallAreRead) {
  // Given a script that has run out after the digits: the entry must end by itself at 10
  start("12345678901");
  double number = 0;
  bdoublin(&box, 0.5, 0.5, &number);
  EXPECT_DOUBLE_EQ(number, 1234567890);
  // And the eleventh key is still waiting for the next reader
  EXPECT_EQ(getch(), '1');
  EXPECT_THROW(getch(), ProgramEnd);
}

}  // namespace
}  // namespace marvane
