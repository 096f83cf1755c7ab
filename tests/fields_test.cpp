// Entry fields and labelled prompts on the graphics screen: what each field takes, what it
// stores, what it draws, and what it leaves behind.
#include "entry/fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "entry/choose.h"
#include "platform/graphics.h"
#include "scripted_session.h"

namespace marvane {
namespace {

using DrawnText = ScriptedSession::DrawnText;

constexpr double kExact = 1e-12;
constexpr int kStripTop = 325;  // the prompt strip under the gear diagram
constexpr int kFieldX = 400, kLineY = 15;

// The graphics screen as the editor asks its questions: blue on light grey, the strip as viewport.
void start_prompt_strip() {
  set_graph();
  setbkcolor(LIGHTGRAY);
  setcolor(BLUE);
  setviewport(0, kStripTop, getmaxx(), getmaxy(), 1);
}

// Type-ahead: keys pressed before the field asks ({WAIT 0}: at once, whether asked or not).
constexpr const char* kTypeAhead = "{WAIT 0}9{WAIT 0}{F1}{WAIT 0}-";

TEST(Gdouble, StoresWhatItAcceptsAndKeepsTheValueWhenNothingIsTyped) {
  struct Case {
    const char* what;
    std::string keys;
    double expected;
    const char* unread;
  };
  const double kOld = 2.5;
  const Case cases[] = {
      {"RETURN first keeps the value", "\n", kOld, ""},
      {"typed and erased to empty, RETURN keeps the value", "12{BKSP}{BKSP}\n", kOld, ""},
      {"BACKSPACE on an empty field is ignored", "{BKSP}7\n", 7, ""},
      {"the minus sign only first", "-5-3\n", -53, ""},
      {"a lone minus sign stores 0", "-\n", 0, ""},
      {"the full stop not first", ".5\n", 5, ""},
      {"a half typed as 0.5", "0.5\n", 0.5, ""},
      {"several full stops: the leading number", "1.2.3\n", 1.2, ""},
      {"letters and blanks are ignored", "a1 b\n", 1, ""},
      {"extended keys are ignored", "{UP}1{F1}2{DEL}\n", 12, ""},
      {"the tenth character ends the field", "12345.67894\n", 12345.6789, "4\r"},
      {"type-ahead is discarded", std::string(kTypeAhead) + "5\n", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given the graphics started and a value in the field's variable
    ScriptedSession session(c.keys);
    start_prompt_strip();
    double number = kOld;
    // When the field is filled in
    gdouble(kFieldX, kLineY, &number);
    // Then the variable holds the typed number or its old value, and later keys are left
    EXPECT_NEAR(number, c.expected, kExact);
    EXPECT_EQ(session.unread_keys(), c.unread);
    EXPECT_EQ(getcolor(), BLUE);
  }
}

TEST(Gint, StoresWhatItAcceptsAndKeepsTheValueWhenNothingIsTyped) {
  struct Case {
    const char* what;
    std::string keys;
    int expected;
    const char* unread;
  };
  const int kOld = 7;
  const Case cases[] = {
      {"RETURN first keeps the value", "\n", kOld, ""},
      {"typed and erased to empty, RETURN keeps the value", "3{BKSP}\n", kOld, ""},
      {"a negative number", "-12\n", -12, ""},
      {"the full stop is refused", "1.5\n", 15, ""},
      {"the minus sign only first", "1-2\n", 12, ""},
      {"a lone minus sign stores 0", "-\n", 0, ""},
      {"extended keys are ignored", "{F1}4{UP}\n", 4, ""},
      {"the tenth character ends the field", "-1234567895", -123456789, "5"},
      {"beyond the range of an int: the largest", "9999999999", INT_MAX, ""},
      {"type-ahead is discarded", std::string(kTypeAhead) + "5\n", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSession session(c.keys);
    start_prompt_strip();
    int number = kOld;
    gint(kFieldX, kLineY, &number);
    EXPECT_EQ(number, c.expected);
    EXPECT_EQ(session.unread_keys(), c.unread);
  }
}

TEST(Gtext, TakesOneWordAndKeepsTheTitleWhenNothingIsTyped) {
  struct Case {
    const char* what;
    std::string keys;
    int n;
    const char* expected;
    const char* unread;
  };
  const Case cases[] = {
      {"RETURN first keeps the title", "\n", 19, "DEMO", ""},
      {"typed and erased to empty, RETURN keeps the title", "ab{BKSP}{BKSP}\n", 19, "DEMO", ""},
      {"blank, hyphen and full stop are not taken", "A-B.C D\n", 19, "ABCD", ""},
      {"the signs between digits and letters are", "x_:;<=>?@[\\]^`z\n", 19, "x_:;<=>?@[\\]^`z",
       ""},
      // UP and F1 give the scan codes of H and ;, which a title would take.
      {"extended keys are ignored", "{UP}{F1}X\n", 19, "X", ""},
      {"bytes of 128 and above are not taken", "caf\xc3\xa9\n", 19, "caf", ""},
      {"the nineteenth character ends the title", "ABCDEFGHIJKLMNOPQRST", 19, "ABCDEFGHIJKLMNOPQRS",
       "T"},
      {"a short field ends at its length", "abcdefg", 5, "abcde", "fg"},
      {"type-ahead is discarded", "{WAIT 0}Q{WAIT 0}{UP}W\n", 19, "W", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSession session(c.keys);
    start_prompt_strip();
    // The caller's text has room for exactly n characters and the terminator.
    std::string title(std::size_t(c.n) + 1, '\0');
    std::strcpy(title.data(), "DEMO");
    gtext(c.n, 50, 120, title.data());
    EXPECT_STREQ(title.c_str(), c.expected);
    EXPECT_EQ(session.unread_keys(), c.unread);
  }
}

TEST(Gdouble, EchoesTheWholeTextAndWipesItForBackspace) {
  // Given the graphics started in the prompt strip
  ScriptedSession session("12{BKSP}3\n");
  start_prompt_strip();
  double number = 0;
  // When 1, 2, BACKSPACE, 3 and RETURN are typed
  gdouble(kFieldX, kLineY, &number);
  // Then each key redraws the whole text from the field's start, BACKSPACE in the background
  // colour first, and the drawing colour is blue again afterwards
  const int y = kStripTop + kLineY;
  const std::vector<DrawnText> expected = {{kFieldX, y, BLUE, "1"},
                                           {kFieldX, y, BLUE, "12"},
                                           {kFieldX, y, LIGHTGRAY, "12"},
                                           {kFieldX, y, BLUE, "1"},
                                           {kFieldX, y, BLUE, "13"}};
  EXPECT_EQ(session.drawn, expected);
  EXPECT_EQ(getcolor(), BLUE);
  EXPECT_NEAR(number, 13, kExact);
}

TEST(Gdouble, BackspaceLeavesNoTraceOfTheErasedDigit) {
  // Given the field filled in as 1, 2, BACKSPACE, 3
  Framebuffer typed;
  {
    ScriptedSession session("12{BKSP}3\n");
    start_prompt_strip();
    double number = 0;
    gdouble(kFieldX, kLineY, &number);
    typed = screen_frame();
  }
  // When 13 is drawn on a fresh screen
  ScriptedSession session("");
  start_prompt_strip();
  outtextxy(kFieldX, kLineY, "13");
  // Then both screens look the same where the field is
  const int y = kStripTop + kLineY;
  for (int py = y; py < y + 8; ++py)
    for (int px = kFieldX; px < kFieldX + 24; ++px)
      ASSERT_EQ(typed.shown(px, py), screen_frame().shown(px, py)) << px << ", " << py;
}

// Every pixel of the strip is index 0, the background; what is above it is as it was.
void expect_strip_blank_and_above_kept() {
  for (int py = kStripTop; py < kScreenHeight; ++py)
    for (int px = 0; px < kScreenWidth; ++px)
      ASSERT_EQ(screen_frame().at(px, py), 0) << px << ", " << py;
  EXPECT_EQ(screen_frame().at(10, kStripTop - 1), RED);
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
}

// The gear diagram's last row and a line of the dimension table, to be wiped or kept.
void draw_diagram_edge_and_table() {
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  setcolor(RED);
  line(0, kStripTop - 1, getmaxx(), kStripTop - 1);
  setcolor(BLUE);
  setviewport(0, kStripTop, getmaxx(), getmaxy(), 1);
  outtextxy(0, 100, "ab     25.000   gh     30.000");
  moveto(200, 120);
}

TEST(Swapd, ShowsLabelAndValueCutToElevenCharactersThenClearsTheStrip) {
  struct Case {
    const char* label;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {"Required lead ", 0.125, "Required lead       0.125"},
      {"ab", 999999.999, "ab 999999.999"},
      {"ab", 1234567.0, "ab 1234567.00"},
      {"ab", -100000.0, "ab -100000.00"},
      // A label too long for the line gives way to the value.
      {"a label of sixty characters, far more than the line can hold", 1.0,
       "a label of sixty characters, far more       1.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Given a picture above the strip and a table in it
    ScriptedSession session("\n");
    start_prompt_strip();
    draw_diagram_edge_and_table();
    session.drawn.clear();
    double number = c.value;
    // When the prompt is answered with RETURN
    swapd(c.label, kFieldX, kLineY, &number);
    // Then the label and value were shown at the line's start, the value is kept and the
    // whole strip is blank
    ASSERT_EQ(session.drawn.size(), 1u);
    EXPECT_EQ(session.drawn[0], (DrawnText{0, kStripTop + kLineY, BLUE, c.shown}));
    EXPECT_EQ(number, c.value);
    expect_strip_blank_and_above_kept();
  }
}

TEST(Swapd, StoresTheTypedValueDrawnOnTheSameLine) {
  // Given the prompt strip
  ScriptedSession session("{WAIT 0}8-4.5\n");
  start_prompt_strip();
  double number = 10;
  // When a new value is typed after a stray key pressed before the prompt
  swapd("mn", kFieldX, 0, &number);
  // Then the new value is stored, echoed at the field on the prompt's line, in blue
  EXPECT_NEAR(number, -4.5, kExact);
  ASSERT_EQ(session.drawn.size(), 5u);
  EXPECT_EQ(session.drawn[0].text, "mn     10.000");
  EXPECT_EQ(session.drawn[4], (DrawnText{kFieldX, kStripTop, BLUE, "-4.5"}));
  EXPECT_EQ(getcolor(), BLUE);
}

TEST(Swapi, ShowsLabelAndValueCutToElevenCharactersThenClearsTheStrip) {
  struct Case {
    const char* label;
    int value;
    const char* keys;
    int expected;
    const char* shown;
  };
  const Case cases[] = {
      {"slide straight (+1) or curved (-1)", 1, "\n", 1,
       "slide straight (+1) or curved (-1)       1"},
      {"slide straight (+1) or curved (-1)", 1, "-1\n", -1,
       "slide straight (+1) or curved (-1)       1"},
      {"n", INT_MIN, "\n", INT_MIN, "n -214748364"},
      {"a label of sixty characters, far more than the line can hold", 5, "\n", 5,
       "a label of sixty characters, far more tha       5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ScriptedSession session(c.keys);
    start_prompt_strip();
    draw_diagram_edge_and_table();
    session.drawn.clear();
    int number = c.value;
    swapi(c.label, kFieldX, kLineY, &number);
    ASSERT_FALSE(session.drawn.empty());
    EXPECT_EQ(session.drawn[0], (DrawnText{0, kStripTop + kLineY, BLUE, c.shown}));
    EXPECT_EQ(number, c.expected);
    expect_strip_blank_and_above_kept();
  }
}

}  // namespace
}  // namespace marvane
