// The title screen, and what a headless run refuses before the program starts.
#include "screens/title.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ending.h"
#include "app/options.h"
#include "app/session.h"
#include "app/startup.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "run_binary.h"

namespace marvane {
namespace {

TEST(Preface, ShowsTheTitleInBlueOnLightGreyUntilAKey) {
  // Given a key script of one extended key and a plain key
  reset_console();
  HeadlessFrontEnd front(parse_key_script("{F1}z"), HeadlessOptions{});
  set_front_end(&front);
  // When the title screen has been shown and answered
  preface();
  // Then both bytes of the extended key were taken, and the next key is the plain one
  EXPECT_EQ(getch(), 'z');
  set_front_end(nullptr);
}

TEST(Preface, WritesItsFourTexts) {
  reset_console();
  struct Snapshot : HeadlessFrontEnd {
    Snapshot() : HeadlessFrontEnd(parse_key_script("x"), HeadlessOptions{}) {}
    int wait_key() override {
      seen = text_screen();  // the screen as the user sees it while the program waits
      return HeadlessFrontEnd::wait_key();
    }
    TextScreen seen;
  } front;
  set_front_end(&front);
  preface();
  EXPECT_EQ(front.seen.row_text(0), "Marvane valve gear");
  EXPECT_EQ(front.seen.row_text(1), "programmed for PC Oct 96");
  EXPECT_EQ(front.seen.row_text(2), "doesn't cope with piston valves at all");
  EXPECT_EQ(front.seen.row_text(3), "");
  EXPECT_EQ(front.seen.row_text(4), "any key to continue");
  EXPECT_EQ(front.seen.at(0, 0), (TextCell{'M', BLUE, LIGHTGRAY}));
  EXPECT_EQ(front.seen.at(70, 20), (TextCell{' ', BLUE, LIGHTGRAY}));
  // And afterwards the screen is cleared, light grey
  EXPECT_EQ(text_screen().row_text(0), "");
  EXPECT_EQ(text_screen().at(0, 0).bg, LIGHTGRAY);
  set_front_end(nullptr);
}

class HeadlessRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this run's own: other runs of the suite may be going on at the same time.
    std::string made = (std::filesystem::temp_directory_path() / "marvane_refusal_XXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    dir = made;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write_script(const std::string& text) {
    const auto path = dir / "keys.txt";
    std::ofstream(path) << text;
    return path.string();
  }
  std::filesystem::path dir;
};

TEST_F(HeadlessRefusal, FaultyScriptsAndFoldersAreNamedWithWhatIsWrong) {
  std::ofstream(dir / "plainfile") << "x";
  const std::string bad_key = (dir / "bad.txt").string();
  std::ofstream(bad_key) << "x{NOSUCHKEY}";
  const std::string shot = (dir / "shot.txt").string();
  std::ofstream(shot) << "x{SHOT title}";
  const std::string plain = (dir / "plain.txt").string();
  std::ofstream(plain) << "x";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"a key script that is not there",
       {"--keys", "missing.txt"},
       "cannot read the key script missing.txt: No such file or directory"},
      {"a key name that does not exist",
       {"--keys", bad_key},
       "key script " + bad_key + ": unknown key name {NOSUCHKEY}"},
      {"a shot without a folder",
       {"--keys", shot},
       "the key script takes shots: give a folder with --shots DIR"},
      {"a file for the shot folder",
       {"--keys", shot, "--shots", "plainfile"},
       "cannot write shots in plainfile: not a folder"},
      {"a trace file in a folder that is not there",
       {"--keys", plain, "--trace", "no/such/trace.txt"},
       "cannot write the trace file no/such/trace.txt: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Given a headless run asked for with what cannot be used
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // When it starts
    const BinaryRun run = run_marvane(dir.string(), args);
    // Then it is refused with status 2 and a line naming what and why, before any screen
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "marvane: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(CommandLine, OptionsAndTheirMistakes) {
  Options options;
  std::string error;
  EXPECT_TRUE(
      parse_options({"--headless", "--keys", "k", "--shots", "s", "--trace", "t", "--no-graphics"},
                    &options, &error));
  EXPECT_EQ(options.keys_file, "k");
  EXPECT_TRUE(options.no_graphics);
  struct Case {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--bogus"}, "--bogus"},        {{"--headless", "--keys"}, "--keys"},
      {{"--scale", "0"}, "--scale"},   {{"--scale", "12"}, "--scale"},
      {{"--keys", "k"}, "--headless"},
  };
  for (const Case& c : cases) {
    Options o;
    EXPECT_FALSE(parse_options(c.args, &o, &error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace marvane

namespace marvane {
namespace {

TEST(Preface, AShotOfTheTitleShowsBlueTextOnLightGrey) {
  // A folder of this run's own: other runs of the suite may be shooting at the same time.
  std::string made =
      (std::filesystem::temp_directory_path() / "marvane_title_shot_XXXXXX").string();
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const std::filesystem::path dir = made;
  reset_console();
  reset_graphics();
  HeadlessOptions options;
  options.shots_dir = dir.string();
  HeadlessFrontEnd front(parse_key_script("{SHOT title}x"), options);
  set_front_end(&front);
  preface();
  set_front_end(nullptr);
  const RgbImage shot = read_png((dir / "title.png").string());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 400);
  int blue = 0, grey = 0, other = 0;
  for (std::size_t k = 0; k < shot.rgb.size(); k += 3) {
    const Rgb c{std::uint8_t(shot.rgb[k]), std::uint8_t(shot.rgb[k + 1]),
                std::uint8_t(shot.rgb[k + 2])};
    (c == palette_colour(BLUE) ? blue : c == palette_colour(LIGHTGRAY) ? grey : other)++;
  }
  EXPECT_GT(blue, 1000);
  EXPECT_GT(grey, 200000);
  EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace marvane
