// The whole program on a PC without a graphics display: it ends at the start of the graphics.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace marvane
