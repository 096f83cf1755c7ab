// The whole program on a PC without a graphics display: it ends at the start of the graphics.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/commands/commands.h"
#include "run_binary.h"

namespace marvane {
namespace {

TEST(MainSequence, WithoutGraphicsEndsAtTheGraphicsStartWithStatusOne) {
  // Given a fresh folder without a data file, and a key for every wait on the way
  const TempFolder folder;
  // When the program runs headless as on a PC without a graphics display
  const BinaryRun run = run_marvane(folder.path(), {"--headless", "--no-graphics"}, "xxx");
  // Then the last text on the screen names the cause and asks for a key, and the status is 1
  const std::string ending =
      "Graphics error: Graphics hardware not detected (graphics turned off by --no-graphics)\n"
      "Press any key";
  EXPECT_EQ(run.status, 1) << run.err;
  ASSERT_GE(run.out.size(), ending.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending);
  EXPECT_EQ(run.out.rfind("Marvane valve gear", 0), 0u);
  EXPECT_EQ(run.err, "");
}

// The program in a terminal of its own (a pseudo-terminal) with no display to open a window on:
// what the terminal showed after the keys were typed one by one, and the exit status.
std::pair<std::string, int> run_in_terminal(const std::string& folder, const std::string& keys) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    if (chdir(folder.c_str()) != 0) _exit(127);
    execl(MARVANE_BINARY, MARVANE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  // A key at every pause of the terminal, the script's and then more of its last, until the
  // program ends: a program slow to start (under the sanitizers) throws away keys typed ahead.
  std::string shown;
  char buffer[4096];
  std::size_t typed = 0;
  int status = 0;
  bool ended = false;
  for (int quiet_ms = 0; quiet_ms < 30000 && !ended;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has ended and closed the terminal
      shown.append(buffer, std::size_t(n));
      continue;
    }
    quiet_ms += 100;
    ended = waitpid(child, &status, WNOHANG) == child;
    const char key = keys[std::min(typed++, keys.size() - 1)];
    if (!ended && write(master, &key, 1) != 1) break;
  }
  for (int i = 0; !ended && i < 50; i++) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) usleep(100000);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  close(master);
  return {shown, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(MainSequence, InATerminalTheEndingIsFollowedByTheCommandsThatWorkThere) {
  // Given a fresh folder and a terminal with no display
  const TempFolder folder;
  // When the program is started there and a key given at every wait
  const auto [shown, status] = run_in_terminal(folder.path(), "xxx");
  // Then it ends at the graphics start as the PC did, and then one line names the commands
  EXPECT_EQ(status, 1) << shown;
  const std::size_t ending = shown.find("Graphics hardware not detected");
  ASSERT_NE(ending, std::string::npos) << shown;
  std::string commands;
  for (const CommandLine& line : command_lines())
    if (line.words.size() == 1) commands += (commands.empty() ? "" : ", ") + line.words.front();
  EXPECT_EQ(commands.find("events, trace, draw, report"), 0u) << commands;
  const std::size_t note = shown.find(
      "marvane: with no graphics display the program ends at the graphics start; the "
      "commands work without one: marvane " +
      commands + " (marvane --help)");
  ASSERT_NE(note, std::string::npos) << shown;
  EXPECT_GT(note, ending);
}

}  // namespace
}  // namespace marvane
