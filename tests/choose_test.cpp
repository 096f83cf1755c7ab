// Single-key answers, and the start of the graphics screen with its ending when there is none.
#include "entry/choose.h"

#include <gtest/gtest.h>

#include "app/ending.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "scripted_session.h"

namespace marvane {
namespace {

TEST(Choose, TakesTheFirstListedAnswerInEitherCaseAndNothingElse) {
  struct Case {
    const char* answers;
    const char* keys;
    signed char expected;
    const char* unread;
  };
  const Case cases[] = {
      {"YN", "y", 'Y', ""},
      {"YN", "Nn", 'N', "n"},  // one key answers; the next stays for the next question
      {"YN", "x5\n{ESC} {BKSP}y", 'Y', ""},
      // The scan codes of F10, END and RIGHT are those of D, O and M.
      {"LD", "{F10}l", 'L', ""},
      {"OM", "{END}{RIGHT}m", 'M', ""},
      {"AB", "{F7}{F8}{WAIT 0}b", 'B', ""},
      // Only the key is folded: a lower-case answer can never be given.
      {"yN", "yYn", 'N', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answers) + " / " + c.keys);
    // Given the keys of the case
    ScriptedSession session(c.keys);
    // When the question is asked
    const signed char answer = choose(c.answers);
    // Then the answer is the listed one, and no key after it was taken
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(session.unread_keys(), c.unread);
  }
}

TEST(SetGraph, StartsTheGraphicsScreen) {
  // Given a front end with a graphics screen
  ScriptedSession session("");
  // When the graphics start
  const int result = set_graph();
  // Then the screen is in graphics mode, with the device at its defaults
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(graphics_active());
  EXPECT_EQ(getcolor(), WHITE);
}

constexpr const char* kNoGraphicsEnding =
    "Graphics error: Graphics hardware not detected (graphics turned off by --no-graphics)\n"
    "Press any key";

TEST(SetGraph, WithoutAScreenEndsTheProgramNamingTheCause) {
  // Given a front end without a graphics screen
  ScriptedSession session("", false);
  // When the graphics start, then the program must end on the text screen with status 1
  try {
    set_graph();
    FAIL() << "set_graph returned without a graphics screen";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.screen, ProgramEnd::Screen::Text);
    EXPECT_STREQ(end.what(), kNoGraphicsEnding);
    EXPECT_EQ(end.status, 1);
  }
  EXPECT_FALSE(graphics_active());
}

TEST(SetGraph, WithoutAScreenShowsTheMessageAndWaitsForAKey) {
  // Given a front end without a graphics screen and one key to press
  ScriptedSession session("q", false);
  // When the program's start runs under the one ending
  const int status = run_guarded([] { set_graph(); });
  // Then the message is shown, the key was taken, and the status is 1
  EXPECT_EQ(status, 1);
  EXPECT_EQ(session.transcript(), kNoGraphicsEnding);
  EXPECT_EQ(text_screen().row_text(2), "Press any key");
  EXPECT_EQ(session.unread_keys(), "");
}

}  // namespace
}  // namespace marvane
