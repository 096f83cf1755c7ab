// Whole headless sessions of the program, each in a fresh folder: the analysis loop and the
// dimension editor as a user meets them, judged by the trace of graphics text, the exit status
// and the data file afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace marvane {
namespace {

// Title, then the "cannot open file" message, each take a key.
constexpr const char* kStart = "xx";

struct Session {
  BinaryRun run;
  std::vector<std::string> trace;  // "x y colour text", one line per text drawn
  std::string data_file;           // the data file afterwards, "" if there is none

  bool drew(const std::string& line) const {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
  }
  bool drew_text(const std::string& text) const {
    return std::any_of(trace.begin(), trace.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  std::size_t first(const std::string& text) const {
    for (std::size_t i = 0; i < trace.size(); ++i)
      if (trace[i].find(text) != std::string::npos) return i;
    return trace.size();
  }
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Session run_session(const TempFolder& folder, const std::string& keys,
                    std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--headless", "--trace", "trace.txt"};
  args.insert(args.end(), extra.begin(), extra.end());
  Session s;
  s.run = run_marvane(folder.path(), args, keys);
  std::istringstream lines(read_file(std::filesystem::path(folder.path()) / "trace.txt"));
  for (std::string line; std::getline(lines, line);) s.trace.push_back(line);
  const auto data = std::filesystem::path(folder.path()) / "mardata";
  if (std::filesystem::exists(data)) s.data_file = read_file(data);
  return s;
}

// The valve-event rows of the demonstration gear at slide angles 0.3, 20 and -20.
const std::string kRowMidGear =
    "         0.050    0.051      7.1    0.050    0.051      5.9    2.129";
const std::string kRowForward20 =
    "         0.023    0.653     76.9    0.032    0.505     82.2    2.302";
const std::string kRowBackward20 =
    "         0.070    0.498     81.4    0.076    0.611     75.5    2.290";

// Answers the editor's pass on the demonstration gear with RETURN for every field, going on
// past the swing warning.
const std::string kReturnPass = "Y" + std::string(8, '\n') + "Y" + std::string(11, '\n');

TEST(AnalysisSession, OvalRowsOfTheDemonstrationGear) {
  const TempFolder folder;
  const Session s = run_session(folder, std::string(kStart) + "NO0.3\n20\n-20\n99\nq");
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_TRUE(s.drew("50 335 1 " + kRowMidGear));
  EXPECT_TRUE(s.drew("50 350 1 " + kRowForward20));
  EXPECT_TRUE(s.drew("50 365 1 " + kRowBackward20));
  // 99 ends the input and is wiped from its row; "any key to quit" follows
  EXPECT_TRUE(s.drew("50 380 7 99"));
  EXPECT_TRUE(s.drew("50 450 1 any key to quit"));
  EXPECT_TRUE(s.drew("50 465 1 slide angle measured from vertical, mid gear =  0.3"));
}

TEST(AnalysisSession, ReturnUsesZeroFirstThenRepeatsTheAngle) {
  const TempFolder folder;
  const Session s = run_session(folder, std::string(kStart) + "NO\n20\n\n99\nq");
  ASSERT_EQ(s.run.status, 0) << s.run.err;
  // Row 1 is slide angle 0; row 3, RETURN after 20, repeats row 2
  std::string row2, row3, row1;
  for (const std::string& l : s.trace) {
    if (l.rfind("50 335 1      ", 0) == 0) row1 = l.substr(9);
    if (l.rfind("50 350 1      ", 0) == 0) row2 = l.substr(9);
    if (l.rfind("50 365 1      ", 0) == 0) row3 = l.substr(9);
  }
  EXPECT_EQ(row2, kRowForward20);
  EXPECT_EQ(row3, row2);
  EXPECT_FALSE(row1.empty());
  EXPECT_NE(row1, row2);
}

TEST(AnalysisSession, NinetyFiveStaysAndFiveDiagramsEndTheLoop) {
  const TempFolder folder;
  const Session ended = run_session(folder, std::string(kStart) + "NO20\n95\nq");
  EXPECT_EQ(ended.run.status, 0) << ended.run.err;
  EXPECT_TRUE(ended.drew("50 350 1 95"));
  EXPECT_FALSE(ended.drew("50 350 7 95"));
  const TempFolder again;
  const Session five = run_session(again, std::string(kStart) + "NO1\n2\n3\n4\n5\nq");
  EXPECT_EQ(five.run.status, 0) << five.run.err;
  EXPECT_TRUE(five.drew("50 395 1 5"));
  // No sixth prompt: after the fifth row comes the end
  EXPECT_LT(five.first("50 395 1      "), five.first("any key to quit"));
  EXPECT_FALSE(five.drew_text(" 410 1 "));
}

TEST(AnalysisSession, MovingPictureStopsOnAKeyThatIsNotTyped) {
  const TempFolder folder;
  // The gear runs at 20 degrees until a key comes 1 s later; the key is not the start of the
  // next angle, which is typed as 99
  const Session s = run_session(
      folder, std::string(kStart) + "NM20\n{WAIT 500}{SHOT moving}{WAIT 1000}7" + "99\nq",
      {"--shots", "shots"});
  ASSERT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_TRUE(s.drew("50 465 7 any key to stop"));
  EXPECT_TRUE(s.drew("500 450 7 99.000000"));  // 99, not 799, ended the loop
  EXPECT_FALSE(s.drew_text(" 799"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.path()) / "shots/moving.png"));
}

TEST(EditorSession, NoChangesMeansNoSaveQuestion) {
  const TempFolder folder;
  const Session s = run_session(folder, std::string(kStart) + "NO99\nq");
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_TRUE(s.drew("50 445 1 Any changes?"));
  EXPECT_FALSE(s.drew_text("do you want to save this new data?"));
  EXPECT_EQ(s.data_file, "");
}

TEST(EditorSession, PassOfReturnsShowsTheSwingWarning) {
  const TempFolder folder;
  const Session s = run_session(folder, std::string(kStart) + kReturnPass + "NNO99\nq");
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_TRUE(s.drew("0 325 1 swing of vibrating lever will be   25.001"));
  EXPECT_TRUE(s.drew("0 340 1 this exceeds recommended max of 25 degrees"));
  EXPECT_TRUE(s.drew("0 355 1 do you wish to continue y/n?"));
  EXPECT_TRUE(s.drew("50 435 1 do you want to save this new data?"));
  EXPECT_EQ(s.data_file, "");  // declined
}

TEST(EditorSession, DecliningAtTheSwingQuestionEndsWithStatusZero) {
  const TempFolder folder;
  const Session s = run_session(folder, std::string(kStart) + "Y" + std::string(8, '\n') + "N");
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_FALSE(s.drew_text("oval diagrams (O) or moving picture (M)"));
  EXPECT_EQ(s.data_file, "");
}

TEST(EditorSession, ZeroForTheAnchorLinkWorksOutTheAnchorPoint) {
  const TempFolder folder;
  // slide .. dg1, de by RETURN; fe as 0; then pn and slide radius
  const std::string keys = std::string(kStart) + "Y" + std::string(8, '\n') + "Y" +
                           std::string(6, '\n') + "0\n" + "\n\n" + "NNO99\nq";
  const Session s = run_session(folder, keys);
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_FALSE(s.drew_text("fs     38.000"));
  EXPECT_FALSE(s.drew_text("as      9.585"));
  EXPECT_TRUE(s.drew("50 360 1 ab=   4.250  cb=  40.000  cd=  10.000  fe=   9.931  de=   8.014"));
  EXPECT_TRUE(s.drew("50 390 1 pn=  20.000  at=   7.585  jt=  22.000  aq=   8.500  as=   9.447"));
}

TEST(EditorSession, ZeroForTheAnchorDistanceKeepsTheLink) {
  const TempFolder folder;
  const std::string keys = std::string(kStart) + "Y" + std::string(8, '\n') + "Y" +
                           std::string(7, '\n') + "0\n" + "\n\n" + "NNO99\nq";
  const Session s = run_session(folder, keys);
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_FALSE(s.drew_text("as      9.585"));
  EXPECT_TRUE(s.drew_text("fe=  10.056  de=   8.014"));
  EXPECT_TRUE(s.drew("50 405 1 fs=  38.000  lap=  0.430  port width=   0.560   slide valves"));
}

TEST(EditorSession, ALeverWorkedOutForTwentyFiveDegreesGivesNoWarning) {
  const TempFolder folder;
  // gh as 0: gh = ab / sin 25 degrees, a swing of exactly 25 degrees; no swing question follows
  const std::string keys = std::string(kStart) + "Y" + std::string(6, '\n') + "0\n\n" +
                           std::string(11, '\n') + "NNO99\nq";
  const Session s = run_session(folder, keys);
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_FALSE(s.drew_text("swing of vibrating lever"));
  EXPECT_TRUE(s.drew_text("gh=  10.056  mh=   1.136"));
}

TEST(EditorSession, ZeroForTheLeverTopAsksTheLeadFirst) {
  const TempFolder folder;
  // mh as 0: "Required lead " is asked, then mh = gh (lap + lead) / ab
  const std::string keys = std::string(kStart) + "Y" + std::string(7, '\n') + "0\n0.05\n" + "Y" +
                           std::string(11, '\n') + "NNO99\nq";
  const Session s = run_session(folder, keys);
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_TRUE(s.drew("0 325 1 Required lead       0.000"));
  EXPECT_LT(s.first("Required lead "), s.first("swing of vibrating lever"));
  // 10.056 * 0.48 / 4.25 = 1.136
  EXPECT_TRUE(s.drew_text("gh=  10.056  mh=   1.136  mn=   0.000"));
}

TEST(EditorSession, StraightSlideAndAWrongSlideValue) {
  const TempFolder folder;
  // slide 2 refused, then +1; then the rest by RETURN; pn; no offset
  const std::string keys = std::string(kStart) + "Y2\n1\n" + std::string(7, '\n') + "Y" +
                           std::string(10, '\n') + "N" + "NY\nO99\nq";
  const Session s = run_session(folder, keys);
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  // Saved under its old title, the gear holds the radius that stands for a straight slide
  EXPECT_EQ(s.data_file.rfind("Marvane_demo\n1\n", 0), 0u) << s.data_file;
  EXPECT_NE(s.data_file.find("\n10000.000000\n"), std::string::npos) << s.data_file;
  EXPECT_TRUE(s.drew("0 325 1 must be +- 1, try again"));
  EXPECT_TRUE(s.drew("0 340 1 slide straight (+1) or curved (-1)       2"));
  EXPECT_TRUE(s.drew("0 325 1 offset top joint y/n "));
  EXPECT_TRUE(s.drew_text("straight slide,  approx mid gear slide angle= 0.3"));
}

TEST(EditorSession, ZeroForADimensionThatCannotBeZeroIsAskedAgain) {
  const TempFolder folder;
  // ab typed as 0 is refused and asked again below the message, until a length is typed
  const std::string keys = std::string(kStart) + "Y\n0\n\n4.25\n" + std::string(6, '\n') + "Y" +
                           std::string(11, '\n') + "NNO99\nq";
  const Session s = run_session(folder, keys);
  EXPECT_EQ(s.run.status, 0) << s.run.err;
  EXPECT_TRUE(s.drew("0 325 1 must not be 0, try again"));
  EXPECT_TRUE(s.drew("0 340 1 ab      0.000"));
  EXPECT_TRUE(s.drew_text("ab=   4.250"));
}

TEST(EditorSession, SavedGearIsListedLastAndCanBeAnalysed) {
  const TempFolder folder;
  // Given a run that saves the demonstration gear under a new title
  const Session saved =
      run_session(folder, std::string(kStart) + kReturnPass + "NYrenamed\nO99\nq");
  ASSERT_EQ(saved.run.status, 0) << saved.run.err;
  ASSERT_EQ(saved.data_file.rfind("renamed\n-1\n4.250000\n", 0), 0u) << saved.data_file;
  // And a second gear saved after it, so that the next run shows a list
  const Session second =
      run_session(folder, std::string("x") + kReturnPass + "NY{BKSP}second\nO99\nq");
  ASSERT_EQ(second.run.status, 0) << second.run.err;
  // When the next run lists the file and loads the first record
  const Session next = run_session(folder, "x1\nLNO20\n99\nq");
  EXPECT_EQ(next.run.status, 0) << next.run.err;
  EXPECT_NE(next.run.out.find("Files available are:-\n\n1 renamed\n2 second\n"), std::string::npos)
      << next.run.out;
  EXPECT_TRUE(next.drew("50 345 1 renamed"));
  EXPECT_TRUE(next.drew("50 335 1 " + kRowForward20));
}

}  // namespace
}  // namespace marvane
