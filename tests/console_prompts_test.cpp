// The console prompts with defaults and the file-name prompt, answered through the keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "entry/choose.h"
#include "platform/console.h"
#include "scripted_session.h"

namespace marvane {
namespace {

constexpr double kExact = 1e-12;
constexpr float kExactF = 1e-6f;

// What the console reads next: the rest of the current line, or the next line typed.
std::string next_console_line() {
  char line[80];
  con_fgets(line, sizeof line);
  return line;
}

struct NumberCase {
  const char* what;
  const char* keys;
  double expected;
  int prompts;  // how often the default was shown
};

// The same answers for each numeric prompt, with a default of 5.
const NumberCase kNumberCases[] = {
    {"RETURN alone keeps the default", "\n", 5, 1},
    {"the leading number of 12abc", "12abc\n", 12, 1},
    {"letters only ask again", "abc\n7\n", 7, 2},
    {"blanks only ask again", "   \n\n", 5, 2},
};

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(AssignI, KeepsTheDefaultOnReturnAndAsksAgainForNonNumbers) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.what);
    // Given the default 5
    ScriptedSession session(c.keys);
    int value = 5;
    // When the prompt is answered
    assign_i(&value);
    // Then the answer or the default stands, after the default was shown as often as asked
    EXPECT_EQ(value, int(c.expected));
    EXPECT_EQ(count_of(session.transcript(), "(default = 5 )\n  "), c.prompts);
    EXPECT_EQ(text_screen().row_text(0), "(default = 5 )");
  }
}

TEST(AssignD, KeepsTheDefaultOnReturnAndAsksAgainForNonNumbers) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.what);
    ScriptedSession session(c.keys);
    double value = 5;
    assign_d(&value);
    EXPECT_NEAR(value, c.expected, kExact);
    EXPECT_EQ(count_of(session.transcript(), " ( default  = 5.000000 )\n  "), c.prompts);
  }
}

TEST(AssignF, KeepsTheDefaultOnReturnAndAsksAgainForNonNumbers) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.what);
    ScriptedSession session(c.keys);
    float value = 5;
    assign_f(&value);
    EXPECT_NEAR(value, float(c.expected), kExactF);
    EXPECT_EQ(count_of(session.transcript(), " ( default  = 5.000000 )\n  "), c.prompts);
  }
}

TEST(AssignD, AsksAgainForValuesThatAreNoNumberOfLength) {
  const char* answers[] = {"inf\n", "nan\n", "1e999\n", "-1e999\n"};
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    // Given an answer that converts to no finite number, then RETURN
    ScriptedSession session(std::string(answer) + "\n");
    double value = 5;
    assign_d(&value);
    // Then the default stands, shown a second time
    EXPECT_EQ(value, 5);
    EXPECT_EQ(count_of(session.transcript(), "( default"), 2);
  }
}

TEST(AssignF, AsksAgainForAValueBeyondTheRangeOfAFloat) {
  ScriptedSession session("1e39\n\n");
  float value = 1.5f;
  assign_f(&value);
  EXPECT_EQ(value, 1.5f);
  EXPECT_EQ(count_of(session.transcript(), " ( default  = 1.500000 )"), 2);
}

TEST(AssignI, ReadsEightCharactersAndLeavesTheRestOfTheLine) {
  // Given an answer of nine digits
  ScriptedSession session("123456789\n");
  int value = 5;
  // When the prompt reads it
  assign_i(&value);
  // Then the first eight are the number and the ninth is read next
  EXPECT_EQ(value, 12345678);
  EXPECT_EQ(next_console_line(), "9\n");
}

TEST(AssignS, ReplacesTheTextWholeOrKeepsIt) {
  struct Case {
    const char* what;
    std::string line;
    const char* expected;
  };
  const std::string kLong(40, 'L');
  const Case cases[] = {
      {"RETURN alone keeps the default", "", "old"},
      {"a line replaces the text without its newline", "new title", "new title"},
      {"27 characters fit whole", std::string(27, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {"28 characters: what fits", std::string(28, 'b'), "bbbbbbbbbbbbbbbbbbbbbbbbbbb"},
      {"a long line: what fits", kLong, "LLLLLLLLLLLLLLLLLLLLLLLLLLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given a text of the room the prompt allows, and a line typed after the answer
    ScriptedSession session(c.line + "\nnext\n");
    char text[28];
    std::strcpy(text, "old");
    // When the prompt is answered
    assign_s(text);
    // Then the text is the answer cut to its room, and the next read takes the next line
    EXPECT_STREQ(text, c.expected);
    EXPECT_EQ(next_console_line(), "next\n");
    EXPECT_EQ(text_screen().row_text(0), " ( default  = old )");
  }
}

TEST(Filename, KeepsOneWordOfAtMostTwentyFourCharacters) {
  struct Case {
    const char* what;
    std::string keys;
    const char* expected;
  };
  const Case cases[] = {
      {"a name", "gears.dat\n", "gears.dat"},
      {"blank lines and blanks before it", "\n  gears\n", "gears"},
      {"the rest of the line is thrown away", "gears more words\n", "gears"},
      {"a long name keeps 24 characters", std::string(30, 'n') + "\n", "nnnnnnnnnnnnnnnnnnnnnnnn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSession session(c.keys + "next\n");
    const char* name = filename();
    EXPECT_STREQ(name, c.expected);
    EXPECT_EQ(next_console_line(), "next\n");
    EXPECT_EQ(text_screen().row_text(0).rfind("enter filename :", 0), 0u);
  }
}

TEST(Filename, EachCallOverwritesTheOneName) {
  // Given two names typed one after the other
  ScriptedSession session("first\nsecond\n");
  // When both are asked for
  const char* first = filename();
  const char* second = filename();
  // Then both calls hand out the same text, holding the last name
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "second");
}

}  // namespace
}  // namespace marvane
