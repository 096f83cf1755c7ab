// Whole runs of the commands where data could be lost or the program could end without a word:
// an output that names the data file, devices, FIFOs and links as outputs, links that cannot be
// followed at mardata, memory and file-size limits, and many copies saving one title at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gear/record_format.h"
#include "gear/sweep.h"
#include "run_binary.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

locodata titled(const char* title) {
  locodata gear = demonstration_gear();
  set_title(&gear, title);
  return gear;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::size_t files_in(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) count++;
  return count;
}

// A short search that ends in a fraction of a second.
const std::vector<std::string> kShortSearch = {"optimise", "--vary", "ab", "--evaluations", "8"};

TEST(CommandOutput, IsNeverTheDataFileByAnyOfItsNames) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"its own name", {"events", "--output", "mardata"}},
      {"another case of it", {"events", "--output", "./MARDATA"}},
      {"its whole path", {"events", "--output", "FOLDER/mardata"}},
      {"a way round to it", {"trace", "--angle", "20", "--output", "sub/../Mardata"}},
      {"a link to it", {"events", "--output", "link"}},
      {"a second name of it (hard link)", {"events", "--output", "second"}},
      {"the file --file names", {"events", "--file", "other.dat", "--output", "./other.dat"}},
      {"a drawing", {"draw", "gear", "--output", "MARDATA"}},
      {"a tolerance study", {"tolerance", "--tol", "0.01", "--output", "mardata"}},
      {"a saving search", with(kShortSearch, {"--save", "New", "--output", "mardata"})},
      {"a search saving elsewhere",
       with(kShortSearch, {"--file", "other.dat", "--save", "New", "--output", "other.dat"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given a data file of one gear, a link to it and a second name of it
    const TempFolder folder;
    const std::string mardata = folder.path() + "/mardata";
    const std::string records = format_gear_record(titled("A"));
    write_text(mardata, records);
    write_text(folder.path() + "/other.dat", records);
    fs::create_directory(folder.path() + "/sub");
    fs::create_symlink("mardata", folder.path() + "/link");
    fs::create_hard_link(mardata, folder.path() + "/second");
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
      if (arg.starts_with("FOLDER")) arg.replace(0, 6, folder.path());
    // When the command is asked to write its result there
    const BinaryRun run = run_marvane(folder.path(), args);
    // Then it is refused before anything runs: a message, status 2, the data files as they were
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(has(run.err, "is the data file of the gears")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_text(mardata), records);
    EXPECT_EQ(read_text(folder.path() + "/other.dat"), records);
    EXPECT_EQ(files_in(folder.path()), 5u);
  }
}

TEST(CommandOutput, ANewFileOfTheDataFilesNameIsRefusedToo) {
  // Given a folder without a data file: a table put there as MARDATA would be read as one
  const TempFolder folder;
  const BinaryRun run = run_marvane(folder.path(), {"events", "--output", "MARDATA"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(files_in(folder.path()), 0u);
}

TEST(CommandOutput, WritesThroughToAFifoAndTheStandardOutputAndError) {
  const TempFolder folder;
  const std::string expected = run_marvane(folder.path(), {"events"}).out;
  ASSERT_NE(expected, "");
  // Given a FIFO with a reader on it
  const std::string fifo = folder.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read_back;
  std::thread reader([&] { read_back = read_text(fifo); });
  // When the result is written to it
  const BinaryRun run = run_marvane(folder.path(), {"events", "--output", "fifo"});
  reader.join();
  // Then the reader has it all and the FIFO is still a FIFO
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_back, expected);
  EXPECT_TRUE(fs::is_fifo(fifo));
  // And /dev/stdout, where the standard output goes to a file, writes into that file
  const std::string caught = folder.path() + "/caught";
  const BinaryRun to_stdout =
      run_marvane(folder.path(), {"events", "--output", "/dev/stdout"}, std::nullopt, {caught});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(read_text(caught), expected);
  // And so does /dev/stderr, where the standard error goes to a file
  const BinaryRun to_stderr = run_marvane(folder.path(), {"events", "--output", "/dev/stderr"});
  EXPECT_EQ(to_stderr.status, 0) << to_stderr.err;
  EXPECT_EQ(to_stderr.err, expected);
}

TEST(CommandOutput, WritesThroughToADeviceAndTellsADeviceThatIsFull) {
  // Given scratch devices like /dev/null and /dev/full (only root may make them)
  const TempFolder folder;
  const std::string null = folder.path() + "/null", full = folder.path() + "/full";
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "character devices can be made only as root";
  // When results are written to them
  const BinaryRun to_null = run_marvane(folder.path(), {"events", "--output", "null"});
  const BinaryRun to_full =
      run_marvane(folder.path(), {"trace", "--angle", "20", "--output", "full"});
  // Then they stay devices; the full one's failure is told, with status 1
  EXPECT_EQ(to_null.status, 0) << to_null.err;
  EXPECT_EQ(to_full.status, 1);
  EXPECT_TRUE(has(to_full.err, "cannot write full: No space left on device")) << to_full.err;
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_TRUE(fs::is_character_file(full));
}

TEST(CommandOutput, AFileIsReplacedWholeKeepingItsLinkOwnerAndMode) {
  const TempFolder folder;
  const std::string expected = run_marvane(folder.path(), {"events"}).out;
  // Given a file of another owner with its own mode, reached through a link
  const std::string target = folder.path() + "/target.txt";
  write_text(target, "old\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  }
  fs::create_symlink("target.txt", folder.path() + "/link.txt");
  // When the result is written to the link
  const BinaryRun run = run_marvane(folder.path(), {"events", "--output", "link.txt"});
  // Then the link still leads to the file, which has the result, its owner and its mode
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(folder.path() + "/link.txt"));
  EXPECT_EQ(read_text(target), expected);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
  }
  EXPECT_EQ(files_in(folder.path()), 2u);  // no temporary left behind
}

TEST(CommandOutput, RefusesWhatCannotBeWrittenSafelyNamingIt) {
  struct Case {
    const char* what;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"hard", "it is one of 2 names (hard links) of one file"},
      {"folder", "it is a folder"},
      {"nowhere", "it is a link to a file that does not exist"},
  };
  const TempFolder folder;
  write_text(folder.path() + "/hard", "old\n");
  fs::create_hard_link(folder.path() + "/hard", folder.path() + "/other-name");
  fs::create_directory(folder.path() + "/folder");
  fs::create_symlink("missing", folder.path() + "/nowhere");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BinaryRun run = run_marvane(folder.path(), {"events", "--output", c.what});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, "cannot write " + std::string(c.what) + ": " + c.says)) << run.err;
  }
  // Both names of the file keep what they held, and nothing was made
  EXPECT_EQ(read_text(folder.path() + "/hard"), "old\n");
  EXPECT_EQ(read_text(folder.path() + "/other-name"), "old\n");
  EXPECT_EQ(files_in(folder.path()), 4u);
}

TEST(CommandFailures, ALinkAtMardataThatCannotBeFollowedIsAMessageAndStatus1) {
  const std::vector<std::vector<std::string>> commands = {
      {"events"},
      {"trace", "--angle", "20"},
      {"draw", "gear", "--output", "gear.svg"},
      {"report", "--output", "report.pdf"},
      {"study", "--vary", "pn=18:22:1"},
      {"tolerance", "--tol", "0.01"},
      kShortSearch,
      with(kShortSearch, {"--save", "New"}),
  };
  struct Link {
    const char* what;
    const char* to;
    const char* says;
  };
  const Link links[] = {
      {"a loop", "loop", "Too many levels of symbolic links"},
      {"through a file", "plain/inside", "Not a directory"},
      {"to a folder", "folder", "Is a directory"},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(link.what);
    const TempFolder folder;
    fs::create_symlink("mardata", folder.path() + "/loop");
    write_text(folder.path() + "/plain", "x");
    fs::create_directory(folder.path() + "/folder");
    fs::create_symlink(link.to, folder.path() + "/mardata");
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command.front());
      const BinaryRun run = run_marvane(folder.path(), command);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_TRUE(has(run.err, "cannot read the data file 'mardata': " + std::string(link.says)))
          << run.err;
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(files_in(folder.path()), 4u);
  }
}

TEST(CommandFailures, UnderAMemoryLimitEveryFailureIsAMessageNotAnAbort) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
  const std::vector<std::vector<std::string>> commands = {
      {"optimise", "--vary", "ab", "--vary", "cb", "--evaluations", "400"},
      {"events", "--angles", "-25:25:0.0005", "--format", "json"},
      {"study", "--vary", "pn=18:22:0.05", "--over=-25:25:0.05"},
      {"draw", "events", "--angles", "-25:25:0.0005", "--output", "events.png"},
  };
  for (const rlim_t limit : {rlim_t(40) << 20, rlim_t(100) << 20}) {
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command.front() + " in " + std::to_string(limit >> 20) + " MiB");
      const TempFolder folder;
      const BinaryRun run = run_marvane(folder.path(), command, std::nullopt, {}, {limit});
      // Then it either managed with fewer threads and less memory, or said why it could not
      EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << " " << run.err;
      if (run.status == 1) {
        EXPECT_TRUE(has(run.err, "marvane " + command.front() + ": ")) << run.err;
      }
      EXPECT_FALSE(has(run.err, "terminate")) << run.err;
    }
  }
}

TEST(CommandFailures, PastTheFileSizeLimitAWriteFailsWithAMessage) {
  const TempFolder folder;
  const RunLimits small{RLIM_INFINITY, 2000};
  // A trace of a revolution to the standard output, a file, and through --output
  const BinaryRun to_stdout = run_marvane(folder.path(), {"trace", "--angle", "20"}, std::nullopt,
                                          {folder.path() + "/caught.csv"}, small);
  EXPECT_EQ(to_stdout.status, 1);
  EXPECT_TRUE(has(to_stdout.err, "cannot write to standard output: File too large"))
      << to_stdout.err;
  const BinaryRun to_file = run_marvane(
      folder.path(), {"trace", "--angle", "20", "--output", "t.csv"}, std::nullopt, {}, small);
  EXPECT_EQ(to_file.status, 1);
  EXPECT_TRUE(has(to_file.err, "cannot write t.csv: File too large")) << to_file.err;
  EXPECT_FALSE(fs::exists(folder.path() + "/t.csv"));
  // And the trace of a headless run's graphics text: the oval diagrams at two slide angles
  const BinaryRun headless = run_marvane(folder.path(), {"--headless", "--trace", "trace.txt"},
                                         std::string("xxNO20\n-20\n99\nq"),
                                         {folder.path() + "/screen.txt"}, {RLIM_INFINITY, 300});
  EXPECT_EQ(headless.status, 2);
  EXPECT_TRUE(has(headless.err, "cannot write the trace file")) << headless.err;
}

TEST(OptimiseSave, SixteenCopiesSavingOneTitleAtOnceSaveItOnce) {
  constexpr int kCopies = 16, kRounds = 4;
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Given a data file of one gear
    const TempFolder folder;
    write_text(folder.path() + "/mardata", format_gear_record(titled("A")));
    // When sixteen copies save their result under one title at once
    std::vector<BinaryRun> runs(kCopies);
    std::vector<std::thread> copies;
    for (int i = 0; i < kCopies; i++)
      copies.emplace_back([&, i] {
        runs[std::size_t(i)] =
            run_marvane(folder.path(), with(kShortSearch, {"--gear", "A", "--save", "Same"}));
      });
    for (std::thread& copy : copies) copy.join();
    // Then one saved it and every other was told the title is in use
    int saved = 0;
    for (const BinaryRun& run : runs) {
      if (run.status == 0) {
        saved++;
      } else {
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(has(run.err, "a gear of that title is already in")) << run.err;
      }
    }
    EXPECT_EQ(saved, 1);
    const WholeReading file = read_every_record(read_text(folder.path() + "/mardata"));
    EXPECT_FALSE(file.rest);
    ASSERT_EQ(file.reading.records.size(), 2u);
    EXPECT_STREQ(file.reading.records[1].name, "Same");
  }
}

TEST(OptimiseSave, AsTheTenthGearItSaysTheStartWillNotListIt) {
  for (const int held : {8, 9}) {
    SCOPED_TRACE(std::to_string(held) + " gears before");
    const TempFolder folder;
    std::string records;
    const char* const titles[] = {"G0", "G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8"};
    for (int i = 0; i < held; i++) records += format_gear_record(titled(titles[i]));
    write_text(folder.path() + "/mardata", records);
    const BinaryRun run =
        run_marvane(folder.path(), with(kShortSearch, {"--gear", "G0", "--save", "New"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(has(run.err,
                  "saved, but as gear 10 of 'mardata': only 9 are listed at the program's "
                  "start"),
              held == 9)
        << run.err;
  }
}

}  // namespace
}  // namespace marvane
