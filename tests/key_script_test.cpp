// Key scripts: every token, the errors, and the timing of {WAIT n} and {SHOT name}.
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/program_end.h"

namespace marvane {
namespace {

std::vector<int> bytes_of(const std::string& script) {
  std::vector<int> bytes;
  for (const ScriptItem& item : parse_key_script(script))
    bytes.insert(bytes.end(), item.bytes.begin(), item.bytes.end());
  return bytes;
}

TEST(KeyScript, EveryNamedKeyGivesItsBytes) {
  struct Case {
    const char* script;
    std::vector<int> bytes;
  } cases[] = {
      {"aZ9 ", {'a', 'Z', '9', ' '}},
      {"\n", {13}},
      {"\r\n", {13}},
      {"{ENTER}{BKSP}{ESC}{TAB}", {13, 8, 27, 9}},
      {"{F1}{F10}", {0, 59, 0, 68}},
      {"{UP}{DOWN}{LEFT}{RIGHT}", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"{HOME}{END}{PGUP}{PGDN}{INS}{DEL}", {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
      {"{{x}", {'{', 'x', '}'}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_of(c.script), c.bytes) << c.script;
}

TEST(KeyScript, TokensForTimeShotsAndMouse) {
  const auto items = parse_key_script("{WAIT 250}a{SHOT title}{MOUSE 10 20 1}b");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].wait_ms, 250);
  EXPECT_EQ(items[1].kind, ScriptItem::Kind::Shot);
  EXPECT_EQ(items[1].shot, "title");
  EXPECT_EQ(items[2].kind, ScriptItem::Kind::Mouse);
  EXPECT_EQ(items[2].mouse.y, 20);
  EXPECT_EQ(items[3].wait_ms, -1);
}

TEST(KeyScript, FaultsAreRefusedWithTheirName) {
  struct Case {
    const char* script;
    const char* named;
  } cases[] = {
      {"{FOO}", "{FOO}"},           {"ab{WAIT", "unclosed"},      {"{WAIT x}a", "WAIT"},
      {"{WAIT 5}", "times no key"}, {"{SHOT ../etc/x}", "SHOT"},  {"{SHOT}", "SHOT"},
      {"{MOUSE 1 2}", "MOUSE"},     {"{MOUSE 700 2 0}", "MOUSE"},
  };
  for (const Case& c : cases) {
    try {
      parse_key_script(c.script);
      ADD_FAILURE() << c.script << " was accepted";
    } catch (const KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(HeadlessKeys, PlainKeysComeOnlyWhenTheProgramWaits) {
  HeadlessFrontEnd front(parse_key_script("ab"), HeadlessOptions{});
  EXPECT_FALSE(front.key_waiting());
  EXPECT_EQ(front.wait_key(), 'a');
  EXPECT_FALSE(front.key_waiting());
  EXPECT_EQ(front.now_ms(), 0);
}

TEST(HeadlessKeys, WaitTimesTheKeyFromThePreviousRead) {
  // Given a key pressed 100 ms after the previous one was read
  HeadlessFrontEnd front(parse_key_script("a{WAIT 100}b"), HeadlessOptions{});
  EXPECT_EQ(front.wait_key(), 'a');
  // When the program polls while its time goes on
  front.pause(60);
  EXPECT_FALSE(front.key_waiting());
  front.pause(40);
  // Then the key is there at 100 ms, without the program waiting for it
  EXPECT_TRUE(front.key_waiting());
  EXPECT_EQ(front.wait_key(), 'b');
  EXPECT_EQ(front.now_ms(), 100);
}

TEST(HeadlessKeys, WaitingForATimedKeyAdvancesTheClock) {
  HeadlessFrontEnd front(parse_key_script("{WAIT 500}x"), HeadlessOptions{});
  EXPECT_EQ(front.wait_key(), 'x');
  EXPECT_EQ(front.now_ms(), 500);
}

TEST(HeadlessKeys, APlainKeyOnlyPolledForIsPressedAfterThePatience) {
  HeadlessFrontEnd front(parse_key_script("q"), HeadlessOptions{});
  front.pause(HeadlessFrontEnd::kPatienceMs - 1);
  EXPECT_FALSE(front.key_waiting());
  front.pause(1);
  EXPECT_TRUE(front.key_waiting());
}

TEST(HeadlessKeys, RunningOutEndsTheRunWithStatusThree) {
  HeadlessFrontEnd front(parse_key_script("a"), HeadlessOptions{});
  front.wait_key();
  try {
    front.wait_key();
    ADD_FAILURE() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
  // Polling for ever for a key that will not come ends the same way
  front.pause(HeadlessFrontEnd::kPatienceMs);
  EXPECT_THROW(front.key_waiting(), ProgramEnd);
}

TEST(HeadlessKeys, ShotIsTakenAtTheNextWaitAfterThePreviousKey) {
  // A folder of this run's own: other runs of the suite may be shooting at the same time.
  std::string made = (std::filesystem::temp_directory_path() / "marvane_shot_test_XXXXXX").string();
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const std::filesystem::path dir = made;
  reset_graphics();
  HeadlessOptions options;
  options.shots_dir = dir.string();
  HeadlessFrontEnd front(parse_key_script("a{SHOT first}b"), options);
  set_front_end(&front);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  setbkcolor(LIGHTGRAY);
  EXPECT_EQ(front.wait_key(), 'a');
  EXPECT_TRUE(front.shots_taken().empty());
  // Drawn after the key was read, before the program waits again: in the shot
  setcolor(BLUE);
  line(0, 0, 639, 0);
  front.pause(20);
  ASSERT_EQ(front.shots_taken().size(), 1u);
  const RgbImage shot = read_png((dir / "first.png").string());
  ASSERT_EQ(shot.width, 640);
  const auto pixel = [&](int x, int y) {
    const std::size_t k = (std::size_t(y) * 640 + x) * 3;
    return Rgb{std::uint8_t(shot.rgb[k]), std::uint8_t(shot.rgb[k + 1]),
               std::uint8_t(shot.rgb[k + 2])};
  };
  EXPECT_EQ(pixel(5, 0), palette_colour(BLUE));
  EXPECT_EQ(pixel(5, 5), palette_colour(LIGHTGRAY));
  set_front_end(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace marvane
