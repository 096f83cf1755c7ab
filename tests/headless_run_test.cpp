// Headless runs as the command line sets them up: what is refused before the start, what ends a
// run that cannot write what it shows, and the bytes of a title that would act on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gear/record_format.h"
#include "platform/program_end.h"
#include "platform/terminal.h"
#include "run_binary.h"
#include "screens/file_menu.h"
#include "scripted_session.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

// A whole session on the demonstration gear: title, the missing file, no changes, one oval.
constexpr const char* kSession = "xxNO20\n99\nq";

TEST(HeadlessRun, WhatCannotBeUsedIsRefusedBeforeTheStart) {
  const TempFolder folder;
  const std::string dir = folder.path();
  fs::create_directory(dir + "/keys.d");
  std::ofstream(dir + "/long", std::ios::binary) << std::string((1 << 20) + 1, 'x');
  std::ofstream(dir + "/plain") << "x";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool output_closed;
    std::string message;
  };
  const Case cases[] = {
      {"a folder as the key script",
       {"--keys", dir + "/keys.d"},
       false,
       "cannot read the key script " + dir + "/keys.d: Is a directory"},
      {"a key script that is not there",
       {"--keys", dir + "/none"},
       false,
       "cannot read the key script " + dir + "/none: No such file or directory"},
      {"an endless key script",
       {"--keys", "/dev/zero"},
       false,
       "cannot read the key script /dev/zero: longer than 1048576 bytes"},
      {"a key script just too long",
       {"--keys", dir + "/long"},
       false,
       "cannot read the key script " + dir + "/long: longer than 1048576 bytes"},
      {"a file for the shot folder",
       {"--keys", dir + "/plain", "--shots", dir + "/plain"},
       false,
       "cannot write shots in " + dir + "/plain: not a folder"},
      {"no standard output",
       {"--keys", dir + "/plain"},
       true,
       "standard output is closed: the transcript would be lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    StandardOutput output;
    output.closed = c.output_closed;
    const BinaryRun run = run_marvane(dir, args, std::nullopt, output);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("marvane: " + c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");  // not even the title screen
  }
}

TEST(HeadlessRun, AnEndlessScriptOnStandardInputEnds) {
  const TempFolder folder;
  const std::string err = folder.path() + "/err";
  // `timeout` only guards the test suite against the run that never ends
  const int status =
      std::system(("cd " + folder.path() +
                   " && yes x | timeout 60 " MARVANE_BINARY " --headless > /dev/null 2> " + err)
                      .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(err);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line,
            "marvane: cannot read the key script (standard input): longer than 1048576 bytes, "
            "more keys than a run takes");
}

TEST(HeadlessRun, WhatCannotBeWrittenEndsTheRunWithAMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* output;  // "" for a file that takes it
    const char* message;
  };
  const Case cases[] = {
      {"a trace that cannot be written",
       {"--trace", "/dev/full"},
       "",
       "marvane: cannot write the trace file: No space left on device\n"},
      {"a transcript that cannot be written",
       {},
       "/dev/full",
       "marvane: cannot write the transcript: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    StandardOutput output;
    output.path = c.output;
    const BinaryRun run = run_marvane(folder.path(), args, std::string(kSession), output);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.message);
  }
  // The trace fails at its first line, the gear diagram's: the analysis is never reached
  const TempFolder folder;
  const BinaryRun traced =
      run_marvane(folder.path(), {"--headless", "--trace", "/dev/full"}, std::string(kSession));
  EXPECT_EQ(traced.out.find("any key to quit"), std::string::npos);
}

TEST(TitleBytes, ThoseThatWouldActOnATerminalShowAsQuestionMarks) {
  // Given titles holding 0x9B (a terminal's ESC [), 0x85 (its next line) and ESC itself
  const WorkingFolder folder;
  locodata a = demonstration_gear(), b = demonstration_gear();
  set_title(&a,
            "A\x9b"
            "2J");
  set_title(&b,
            "B\x85x\x1b"
            "c\xc3\xa9");
  std::ofstream("mardata", std::ios::binary) << format_gear_record(a) + format_gear_record(b);
  // When the menu lists them
  std::string transcript;
  {
    ScriptedSession session("1\nL", false);
    input("mardata");
    transcript = session.transcript();
  }
  // Then each such byte is a '?', and a UTF-8 letter whose bytes lie above them stays
  EXPECT_NE(transcript.find("1 A?2J\n2 B?x?c\xc3\xa9\n"), std::string::npos) << transcript;
}

TEST(TerminalFrontEnd, ShowsControlBytesAsQuestionMarksAndEndsWhenItCannotWrite) {
  struct Case {
    const char* what;
    const char* out;  // where standard output goes
    std::string shown;
  };
  const Case cases[] = {
      {"a terminal that can be written", "pipe", "a?2J??[31mb\tc\b\r\n"},
      {"a full disk behind standard output", "/dev/full",
       "ended 2: cannot write to standard output: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildRun run = run_in_child([&] {
      int fds[2] = {-1, -1};
      if (std::string(c.out) == "pipe") {
        if (pipe(fds) != 0) return std::string("no pipe");
        dup2(fds[1], STDOUT_FILENO);
      } else {
        dup2(open(c.out, O_WRONLY), STDOUT_FILENO);
      }
      try {
        TerminalFrontEnd front;
        front.text_written(
            "a\x9b"
            "2J\x85\x1b[31mb\tc\b\n",
            1, 7);
        char block[256];
        const ssize_t n = read(fds[0], block, sizeof block);
        const std::string written(block, std::size_t(n > 0 ? n : 0));
        return written.substr(written.find('m') + 1);  // after the colour escape
      } catch (const ProgramEnd& end) {
        return "ended " + std::to_string(end.status) + ": " + end.what();
      }
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.shown, c.shown);
  }
}

}  // namespace
}  // namespace marvane
