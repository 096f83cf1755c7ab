// The commands' help and their messages for a mistyped command line: one style for every
// command, a command added later included, and a message that names what was wrong.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "run_binary.h"

namespace marvane {
namespace {

// Checks what a user reads from the commands: help text, messages for a mistyped line, and where
// results go. Two ways of running are used: run() calls run_command inside the test process and
// catches its two streams, while run_marvane and stderr_on_terminal run the program itself in a
// folder. The loops over command_lines() take in a newly added command without a change here. Help
// is examined as plain text through listed() and shell_words(), so the tests depend on its
// headings, indents and blank-separated columns.
struct Ran {
  int status;
  std::string out, err;
};

// Runs within this process, so environment changes made by a test are seen by the command, and no
// working folder is set up for it.
Ran run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run_command(args, out, err);
  return {status, out.str(), err.str()};
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  // The blank is put before each word but the first, told by the text still being empty: {"draw",
  // "gear"} gives "draw gear".
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// How often the help lists the option: at the start of a line of the option table.
int listed(const std::string& help, const std::string& option) {
  int times = 0;
  for (const std::string& line : lines_of(help)) {
    // The search starts at 2 to step over the indent, and so stops at the gap before the
    // description: "  --angle W  the angle" leaves "  --angle W". Without such a gap find gives
    // npos and the whole line is kept.
    std::string names = line.substr(0, line.find("  ", 2));
    // Descriptions and examples that mention an option are passed over; only a line indented by
    // two blanks and then a dash counts.
    if (!names.starts_with("  -")) continue;
    std::istringstream words(names);
    // A line may give several names, as "-o, --output"; the comma stays on the word when splitting
    // at blanks, so both forms are compared. Whole words are compared, so --angle is not counted
    // in a line for --angles.
    for (std::string word; words >> word;)
      if (word == option || word == option + ",") times++;
  }
  return times;
}

TEST(CommandHelp, EveryCommandInOneStyleWithinTheWidthEachOptionOnce) {
  const std::vector<CommandLine> commands = command_lines();
  // With an empty list the loop would check nothing and the test would pass.
  ASSERT_FALSE(commands.empty());
  for (const CommandLine& command : commands) {
    const std::string name = joined(command.words);
    SCOPED_TRACE(name);
    std::vector<std::string> args = command.words;
    args.push_back("--help");
    const Ran help = run(args);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    ASSERT_FALSE(help.out.empty());
    EXPECT_TRUE(help.out.starts_with("usage: marvane " + name)) << help.out;
    // Only the first word is asked for, so the example under "draw gear" has to begin with
    // "marvane draw" but may go on differently.
    EXPECT_NE(help.out.find("\nexample:\n  marvane " + command.words.front()), std::string::npos)
        << help.out;
    for (const std::string& line : lines_of(help.out)) {
      EXPECT_LE(line.size(), 100u) << line;
      for (const char* clutter : {"TEXT", ":{", "Excludes", "REQUIRED", "=0 ", "Print this"})
        EXPECT_EQ(line.find(clutter), std::string::npos) << line;
    }
    // Exactly one: 0 means an option left out of the table, 2 an option listed in two groups.
    for (const std::string& option : command.options)
      EXPECT_EQ(listed(help.out, option), 1) << option << " in\n" << help.out;
  }
}

// The words of a command line as a shell splits it: at blanks, 'quoted' words whole.
std::vector<std::string> shell_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // any records that a word has begun, even an empty one: '' gives an empty word, while two blanks
  // in a row give none.
  bool quoted = false, any = false;
  for (char c : line) {
    // The quote mark itself is dropped and does not end the word, so a'b c'd becomes the one word
    // "ab cd". There is no escape character.
    if (c == '\'') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  // The last word has no blank after it to push it.
  if (any) words.push_back(word);
  return words;
}

// Takes the example line out of each help text and runs it as arguments, so an example that no
// longer parses or fails in its work is caught here.
TEST(CommandHelp, EveryExampleRunsAsShown) {
  for (const CommandLine& command : command_lines()) {
    SCOPED_TRACE(joined(command.words));
    std::vector<std::string> args = command.words;
    args.push_back("--help");
    const std::string help = run(args).out;
    const std::size_t example = help.find("\nexample:\n  marvane ");
    // Must stop the test here: the start computed below from npos would be meaningless.
    ASSERT_NE(example, std::string::npos);
    // The studio serves until it is interrupted; its whole runs are the studio command's tests.
    if (command.words.front() == "studio") continue;
    // Steps past "marvane " as well, since run_marvane is given the arguments without the
    // program's name.
    const std::size_t start = example + std::string("\nexample:\n  marvane ").size();
    const std::string line = help.substr(start, help.find('\n', start) - start);
    // Run in an empty folder, on the demonstration gear, as a new user would
    const TempFolder folder;
    const BinaryRun ran = run_marvane(folder.path(), shell_words(line));
    EXPECT_EQ(ran.status, 0) << line << "\n" << ran.err;
  }
}

TEST(CommandHelp, TheProgramsHelpListsEveryCommand) {
  const TempFolder folder;
  const BinaryRun help = run_marvane(folder.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const CommandLine& command : command_lines()) {
    // Forms of two words, such as "draw gear", are not looked for in this list.
    if (command.words.size() > 1) continue;
    // The blank after the name makes it match whole: a longer name with the same beginning does
    // not count.
    EXPECT_NE(help.out.find("\n  marvane " + command.words.front() + " "), std::string::npos)
        << command.words.front() << " in\n"
        << help.out;
  }
}

TEST(CommandHelp, TheWidthFollowsANarrowTerminal) {
  // Given a terminal of 70 columns, as the manual page is made for
  setenv("COLUMNS", "70", 1);
  // The width is read from COLUMNS in this same process, so the variable is removed again before
  // any check and later tests do not inherit it.
  const Ran help = run({"events", "--help"});
  unsetenv("COLUMNS");
  // Then no line is wider, and the options are all still there
  for (const std::string& line : lines_of(help.out)) EXPECT_LE(line.size(), 70u) << line;
  EXPECT_EQ(listed(help.out, "--exhaust-lap"), 1);
}

TEST(CommandHelp, OptionsAreGroupedGearValveOutput) {
  const std::string help = run({"events", "--help"}).out;
  const std::size_t gear = help.find("\ngear:\n"), valve = help.find("\nvalve:\n"),
                    output = help.find("\noutput:\n");
  // npos is the largest value of its type, so a missing heading could satisfy some of the
  // comparisons below; the three are therefore required first.
  ASSERT_NE(gear, std::string::npos);
  ASSERT_NE(valve, std::string::npos);
  ASSERT_NE(output, std::string::npos);
  // Each find gives the first occurrence, and a smaller position means earlier in the text. An
  // option placed after its own heading and before the next belongs to that group.
  EXPECT_LT(help.find("\noptions:\n"), gear);
  EXPECT_LT(gear, help.find("--file"));
  EXPECT_LT(help.find("--set"), valve);
  EXPECT_LT(valve, help.find("--admission"));
  EXPECT_LT(output, help.find("--format"));
}

// Each case pairs a faulty command line with the exact first line of its message. A near miss gets
// a suggestion (--angels, --angles); a word like nothing known, --frobnicate, gets none.
TEST(CommandMessages, AMistypedCommandLineIsNamedWithWhatWasMeant) {
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{"events", "--angels", "3"},
       "marvane events: there is no option --angels; did you mean --angles?"},
      {{"events", "--angels=3"},
       "marvane events: there is no option --angels; did you mean --angles?"},
      {{"events", "--frobnicate"}, "marvane events: there is no option --frobnicate"},
      {{"draw", "oval", "--output", "o.svg"},
       "marvane draw: there is no 'draw oval' (ovals, gear or events); did you mean ovals?"},
      {{"draw"}, "marvane draw: which one: ovals, gear or events?"},
      {{"draw", "gear", "--crank", "45.5", "--output", "g.svg"},
       "marvane draw: --crank: '45.5' must be a whole number of degrees, from -360 to 360"},
      {{"report", "--crank", "400", "--output", "r.pdf"},
       "marvane report: --crank: 400 is beyond -360 to 360 degrees"},
      {{"events", "--format", "jsn"},
       "marvane events: --format: 'jsn' is not a format (table|csv|json); did you mean json?"},
      {{"events", "--set", "lapp=1"},
       "marvane events: --set lapp=1: there is no field 'lapp'; the fields are slide, ab, cb, fe, "
       "lap, pw, aq, de, pn, at, dg1, gg1, gh, mh, mn, rs, cd, as, fs, jt; did you mean lap?"},
      {{"events", "--angle", "x"}, "marvane events: --angle x: not a number"},
      {{"trace"}, "marvane trace: --angle is required"},
      {{"events", "--angle"}, "marvane events: --angle needs a value: W"},
      {{"events", "--admission", "insid"},
       "marvane events: --admission: 'insid' is not an admission (outside|inside); did you mean "
       "inside?"},
      {{"--hedless"}, "marvane: unknown option '--hedless'; did you mean --headless?"},
      {{"events", "7"}, "marvane events: '7' is not an option, nor the value of one"},
      {{"events", "--set", "slide=1"},
       "marvane events: --set slide=1: a straight slide needs rs as well; the editor gives it rs "
       "10000 (add --set rs=10000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const TempFolder folder;  // no mardata: the demonstration gear
    const BinaryRun ran = run_marvane(folder.path(), c.args);
    // A mistyped line ends with status 2 and leaves standard output empty, so a program reading
    // the results receives no error text in them.
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    const std::vector<std::string> lines = lines_of(ran.err);
    // front() on an empty vector is undefined, so an empty message has to end the test first.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.first_line);
  }
}

TEST(CommandMessages, AParseErrorEndsWithWhereTheOptionsAreListed) {
  const Ran ran = run({"draw", "gear", "--bogus"});
  EXPECT_EQ(ran.status, 2);
  // The closing line names both words, "draw gear", so that it can be typed as it stands, although
  // first lines for the same command begin with "marvane draw:" alone.
  EXPECT_EQ(lines_of(ran.err).back(), "marvane draw gear --help lists its options");
}

// The first word is looked up in a list of names before any parser is built: the list and the
// parser's commands must not part.
TEST(CommandNames, EveryCommandOfTheParserIsKnownByItsFirstWordAndNothingElse) {
  for (const CommandLine& line : command_lines()) {
    if (line.words.size() == 1) {
      EXPECT_TRUE(is_command(line.words[0])) << line.words[0];
    }
  }
  // Near misses that must not pass: a beginning of a name, another case, a second word alone, two
  // words in one string, and an option.
  for (const char* word : {"", "event", "Events", "ovals", "draw ovals", "help", "--version"})
    EXPECT_FALSE(is_command(word)) << word;
}

// A word without a leading dash in first place is reported as a command, not as an option, with a
// suggestion only where a name is close.
TEST(CommandMessages, AFirstWordThatIsNoCommandIsCalledACommand) {
  const TempFolder folder;
  const struct {
    std::string word, first_line;
  } cases[] = {
      {"evnts", "marvane: there is no command 'evnts'; did you mean events?"},
      {"optimize", "marvane: there is no command 'optimize'; did you mean optimise?"},
      {"xyzzy", "marvane: there is no command 'xyzzy'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const BinaryRun ran = run_marvane(folder.path(), {c.word});
    EXPECT_EQ(ran.status, 2);
    const std::vector<std::string> lines = lines_of(ran.err);
    // Required before lines[0] and lines[1] are read; it also holds the message to two lines.
    ASSERT_EQ(lines.size(), 2u) << ran.err;
    EXPECT_EQ(lines[0], c.first_line);
    EXPECT_EQ(lines[1], "marvane --help lists the commands");
  }
}

TEST(CommandOutput, ADashIsStandardOutput) {
  const TempFolder folder;
  const BinaryRun ran = run_marvane(folder.path(), {"events", "--angle", "20", "--output", "-"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_NE(ran.out.find("20.000"), std::string::npos);
  // The dash must not be taken as a file name as well.
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/-"));
}

// The program run with its standard error on a terminal of its own (a pseudo-terminal): what it
// wrote there.
std::string stderr_on_terminal(const std::string& folder, const std::vector<std::string>& args) {
  // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  // The other end can be opened only after grantpt and unlockpt. On failure the returned words
  // differ from any expected output, so the caller's comparison fails and shows the cause.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
  const std::string terminal = ptsname(master);
  const pid_t child = fork();
  if (child == 0) {
    const int slave = open(terminal.c_str(), O_RDWR);
    const int nothing = open("/dev/null", O_RDWR);
    // Input and output go to /dev/null, leaving standard error as the one stream that reaches the
    // terminal.
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(MARVANE_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(MARVANE_BINARY, argv.data());
    // Reached only if execv failed. _exit ends the child without running the exit handlers or
    // flushing the stream buffers it copied from the test process.
    _exit(127);
  }
  int status = 0;
  // The child is waited for before anything is read, so what it writes has to fit in the
  // terminal's buffer; a single line does.
  waitpid(child, &status, 0);
  std::string seen;
  char buffer[256];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    // Stops after 100 ms without data, so that a read cannot block for ever.
    if (poll(&ready, 1, 100) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    // read adds no terminating zero, so the length is passed along.
    seen.append(buffer, std::size_t(n));
  }
  close(master);
  return seen;
}

// The program writes "\n"; the terminal's output processing turns it into the "\r\n" expected
// here.
TEST(CommandOutput, AWrittenFileIsToldOnATerminalOnly) {
  const TempFolder folder;
  // On a terminal, one line says where the result went
  EXPECT_EQ(stderr_on_terminal(folder.path(), {"events", "--angle", "20", "--output", "e.txt"}),
            "wrote e.txt\r\n");
  // Elsewhere nothing is said
  const BinaryRun ran =
      run_marvane(folder.path(), {"events", "--angle", "20", "--output", "f.txt"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "");
  // Shows that the silence goes with a written file and not with a run that did nothing.
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/f.txt"));
}

}  // namespace
}  // namespace marvane
