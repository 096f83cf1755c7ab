// Nothing of the data file is lost: writes that fail part-way under the file-size limit, a full
// disk or a failed flush; a second copy of the program that saves or deletes while this one waits
// in its menu; links, FIFOs, devices and another owner's file; records kept byte for byte; the
// leftovers of a rewrite that was killed. Whatever could kill the program or hang it runs in a
// child process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "gear/record_format.h"
#include "platform/graphics.h"
#include "run_binary.h"
#include "screens/file_menu.h"
#include "screens/program_state.h"
#include "scripted_session.h"
#include "store/data_file.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

locodata gear(const char* name, double base) {
  locodata g = demonstration_gear();
  set_title(&g, name);
  for (std::size_t k = 0; k < kDimensions.size(); ++k) g.*kDimensions[k].field = base + 0.125 * k;
  return g;
}

const locodata A = gear("A", 1.0), B = gear("B", 2.0), C = gear("C", 3.0), D = gear("D", 4.0);

std::string text_of(std::initializer_list<locodata> gears) {
  std::string text;
  for (const locodata& g : gears) text += format_gear_record(g);
  return text;
}

void put(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A record's text under another title.
std::string with_title(const std::string& record_text, const std::string& title) {
  return title + record_text.substr(record_text.find('\n'));
}

std::string get(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> files(const std::string& folder = ".") {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The start-up menu under a key script; returns the transcript.
std::string menu(const std::string& keys) {
  ScriptedSession session(keys, false);
  input("mardata");
  return session.transcript();
}

// The editor's save of the current gear, the prompt strip as the editor leaves it; returns the
// texts drawn, one a line.
std::string save(const locodata& record, const std::string& keys = "{F3}") {
  ScriptedSession session(keys);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  setviewport(0, 325, getmaxx(), getmaxy(), 1);
  *program.x = record;
  append("MARDATA");
  std::string drawn;
  for (const auto& text : session.drawn) drawn += text.text + "\n";
  return drawn;
}

// Each test in a fresh folder of its own as the working directory.
class DataFileIntegrity : public ::testing::Test {
 protected:
  void SetUp() override { reset_state(); }
  void TearDown() override { store_calls() = system_calls_; }
  const WorkingFolder folder_;
  const StoreCalls system_calls_ = store_calls();
};

ssize_t write_until_the_disk_is_full(int fd, const void* buffer, std::size_t count) {
  if (count <= 16) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, buffer, count / 2);
}

int flush_fails(int) {
  errno = EIO;
  return -1;
}

TEST_F(DataFileIntegrity, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    bool size_limited;  // the file-size limit lies short of the new text
    StoreCalls calls;
    const char* reason;
  };
  const Case cases[] = {
      {"the file-size limit", true, {::write, ::fsync, ::rename}, "File too large"},
      {"the disk fills",
       false,
       {write_until_the_disk_is_full, ::fsync, ::rename},
       "No space left on device"},
      {"the data cannot be flushed", false, {::write, flush_fails, ::rename}, "Input/output error"},
  };
  const std::string before = text_of({A, B, C});
  for (const Case& c : cases) {
    for (const bool rewrite : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (rewrite ? ", rewrite" : ", append"));
      // Given a file of three records, and a write that will fail on the way: an append beyond
      // the file's end, or the new file of a rewrite, crosses the file-size limit
      put("mardata", before);
      const rlim_t limit = !c.size_limited ? RLIM_INFINITY : rewrite ? 100 : before.size() + 40;
      // When a record is deleted from it, or one is saved to it, in a process of its own
      const ChildRun run = run_in_child(
          [&] {
            store_calls() = c.calls;
            return rewrite ? menu("2\nD1\nL{F2}") : save(D);
          },
          limit);
      // Then the process was not killed, the user was told why, the file is as it was and no
      // temporary file stays behind
      EXPECT_EQ(run.status, 0);
      const std::string message =
          rewrite ? "cannot rewrite file mardata: " : "cannot save to file mardata: ";
      EXPECT_NE(run.shown.find(message + c.reason), std::string::npos) << run.shown;
      if (rewrite) {
        EXPECT_NE(run.shown.find("the file is kept as it was"), std::string::npos);
      }
      EXPECT_EQ(get("mardata"), before);
      EXPECT_EQ(files(), std::set<std::string>{"mardata"});
    }
  }
}

// A front end that lets another process act on the data file once the menu waits for the user:
// after the file was read, before it is rewritten.
class MenuWithAnotherCopy : public ScriptedSession {
 public:
  MenuWithAnotherCopy(const std::string& keys, std::function<void()> other)
      : ScriptedSession(keys, false), other_(std::move(other)) {}
  int wait_key() override {
    if (other_) std::exchange(other_, nullptr)();
    return ScriptedSession::wait_key();
  }

 private:
  std::function<void()> other_;
};

// Another copy of the program holding the file's lock for a while, from a process of its own;
// returns once it holds it.
pid_t hold_the_lock(int ms) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open("mardata", O_RDONLY);
    flock(fd, LOCK_EX);
    (void)write(ready[1], "!", 1);
    usleep(useconds_t(ms) * 1000);
    _exit(0);
  }
  char byte;
  (void)read(ready[0], &byte, 1);
  close(ready[0]);
  close(ready[1]);
  return child;
}

TEST_F(DataFileIntegrity, AnOutputWrittenPieceByPieceIsWholeOrAsItWas) {
  const struct {
    const char* what;
    StoreCalls calls;
    const char* reason;  // empty: the write goes through
  } cases[] = {
      {"every piece written", {::write, ::fsync, ::rename}, ""},
      {"the disk fills",
       {write_until_the_disk_is_full, ::fsync, ::rename},
       "No space left on device"},
      {"the data cannot be flushed", {::write, flush_fails, ::rename}, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Given an output file already there
    put("out.csv", "old table\n");
    store_calls() = c.calls;
    // When a new table is written to it a piece at a time
    std::string why;
    bool done;
    {
      WholeFileWriter file("out.csv");
      for (int piece = 0; piece < 100; piece++) file.write(std::string(1000, 'a' + piece % 26));
      done = file.finish(&why);
    }
    store_calls() = system_calls_;
    // Then it holds the whole of the new table, or, told why not, the old one; no other file stays
    EXPECT_EQ(done, *c.reason == 0);
    EXPECT_EQ(why, c.reason);
    if (done) {
      EXPECT_EQ(get("out.csv").size(), 100000u);
    } else {
      EXPECT_EQ(get("out.csv"), "old table\n");
    }
    EXPECT_EQ(files(), std::set<std::string>{"out.csv"});
  }
  // A writer ended without finish leaves the file as it was
  {
    WholeFileWriter file("out.csv");
    file.write("half a table");
  }
  EXPECT_EQ(files(), std::set<std::string>{"out.csv"});
}

TEST_F(DataFileIntegrity, ASecondCopyWhileTheMenuWaitsLosesNothing) {
  struct Case {
    const char* what;
    std::function<void()> other;  // what the other copy does
    std::string file_after;
    const char* shown;  // "" when the rewrite went through
  };
  const Case cases[] = {
      {"it saves a gear: that gear is kept",
       [] {
         run_in_child([] {
           std::size_t at = 0;
           std::string why;
           append_to_file("mardata", format_gear_record(D), &at, &why);
           return why;
         });
       },
       text_of({A, C, D}), ""},
      {"it deletes a gear: this copy's deletion is refused",
       [] {
         run_in_child([] {
           std::string why;
           rewrite_data_file("mardata", text_of({A, B, C}), text_of({A, B}),
                             text_of({A, B, C}).size(), &why);
           return why;
         });
       },
       text_of({A, B}),
       "cannot rewrite file mardata: it was changed by another program since it was read\n"
       "the file is kept as it was\n"},
      {"it holds the lock a moment: the rewrite waits for it", [] { hold_the_lock(300); },
       text_of({A, C}), ""},
      {"it keeps the lock: the rewrite is given up", [] { hold_the_lock(kLockWaitMs + 500); },
       text_of({A, B, C}),
       "cannot rewrite file mardata: it is locked by another program\n"
       "the file is kept as it was\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given a file of three records, read by this copy's menu
    put("mardata", text_of({A, B, C}));
    MenuWithAnotherCopy session("2\nD1\nL{F2}", c.other);
    // When the other copy acts while this one waits, and this one then deletes B
    input("mardata");
    // Then nothing the other copy wrote is lost
    EXPECT_EQ(get("mardata"), c.file_after);
    const std::string transcript = session.transcript();
    if (*c.shown) {
      EXPECT_NE(transcript.find(c.shown), std::string::npos) << transcript;
    } else {
      EXPECT_EQ(transcript.find("cannot"), std::string::npos) << transcript;
    }
    EXPECT_EQ(files(), std::set<std::string>{"mardata"});
    while (waitpid(-1, nullptr, 0) > 0) {
    }
  }
}

TEST_F(DataFileIntegrity, LinksAndFilesThatAreNotPlainFiles) {
  struct Case {
    const char* what;
    std::function<void()> make;   // puts "mardata" in place
    const char* refused;          // why reading and saving are refused; "" when they are not
    std::function<void()> check;  // after a deletion and a save
  };
  const Case cases[] = {
      {"a link to a file in another folder",
       [] {
         fs::create_directory("store");
         put("store/gears", text_of({A, B, C}));
         fs::permissions("store/gears", fs::perms(0640));
         fs::create_symlink("store/gears", "mardata");
       },
       "",
       [] {
         EXPECT_TRUE(fs::is_symlink("mardata"));
         EXPECT_EQ(get("store/gears"), text_of({A, C, D}));
         EXPECT_EQ(fs::status("store/gears").permissions(), fs::perms(0640));
         EXPECT_EQ(files("store"), std::set<std::string>{"gears"});
       }},
      {"a link to nothing",
       [] {
         fs::create_directory("store");
         fs::create_symlink("store/gears", "mardata");
       },
       "it is a link to a file that does not exist",
       [] {
         EXPECT_TRUE(fs::is_symlink("mardata"));
         EXPECT_FALSE(fs::exists("store/gears"));  // the save made no file where it points
       }},
      {"a FIFO", [] { mkfifo("mardata", 0644); }, "it is a FIFO, not a regular file",
       [] { EXPECT_TRUE(fs::is_fifo("mardata")); }},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "mardata"); },
       "it is a device, not a regular file", [] { EXPECT_TRUE(fs::is_symlink("mardata")); }},
      {"a folder", [] { fs::create_directory("mardata"); }, "Is a directory",
       [] { EXPECT_TRUE(fs::is_empty("mardata")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    c.make();
    // When B is deleted at the start and D saved by the editor, each in a process of its own
    const ChildRun deleted = run_in_child([] { return menu("2\nD1\nL{F2}"); });
    const ChildRun saved = run_in_child([] { return save(D); });
    // Then neither hung, and each was refused with the reason, or went through
    EXPECT_EQ(deleted.status, 0);
    EXPECT_EQ(saved.status, 0);
    if (*c.refused) {
      EXPECT_NE(deleted.shown.find(std::string("cannot open file mardata: ") + c.refused +
                                   "\ndefault values will be used\n"),
                std::string::npos)
          << deleted.shown;
      EXPECT_EQ(saved.shown, std::string("cannot save to file mardata: ") + c.refused +
                                 "\nany key to continue\n");
    } else {
      EXPECT_EQ(deleted.shown.find("cannot"), std::string::npos) << deleted.shown;
      EXPECT_EQ(saved.shown, "");
    }
    c.check();
  }
}

TEST_F(DataFileIntegrity, ARewriteByRootKeepsTheOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  // Given a file of another user's
  put("mardata", text_of({A, B, C}));
  ASSERT_EQ(chown("mardata", 4321, 4322), 0);
  ASSERT_EQ(chmod("mardata", 0664), 0);
  // When root deletes a record
  const ChildRun run = run_in_child([] { return menu("2\nD1\nL"); });
  // Then the rewritten file is still theirs, with its mode
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(get("mardata"), text_of({A, C}));
  struct stat info {};
  ASSERT_EQ(stat("mardata", &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
}

TEST_F(DataFileIntegrity, ARewriteKeepsEveryOtherRecordByteForByte) {
  // Given records as other programs and other hands wrote them: a long title, a UTF-8 title
  // whose 19th byte falls inside a letter, values finer than six decimals or in other notations,
  // blanks and tabs for line breaks, CR LF line ends
  const std::string long_title =
      with_title(format_gear_record(A), "Princess_Royal_class_pacific_6201_Princess");
  std::string utf8 = with_title(format_gear_record(B),
                                "Lokomotive_Gr\xc3\xb6\xc3\x9f"
                                "e_2");
  utf8.replace(utf8.find("2.375000"), 8, "0.0000004");  // the lap
  std::string notations = format_gear_record(C);
  notations.replace(notations.find("3.000000"), 8, "+3e0");
  for (std::size_t at;
       (at = notations.find('\n')) != std::string::npos && at + 1 < notations.size();)
    notations[at] = at % 2 ? '\t' : ' ';
  std::string crlf;
  for (char ch : format_gear_record(D))
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  const std::string deleted = format_gear_record(gear("gone", 5.0));
  put("mardata", long_title + utf8 + deleted + notations + crlf);
  // When the third record is deleted
  menu("3\nD1\nL");
  // Then the others stand as they stood; only the CR LF line ends became line breaks
  EXPECT_EQ(get("mardata"), long_title + utf8 + notations + format_gear_record(D));
  const GearReading again = parse_gear_records(get("mardata"), kHeldRecords);
  ASSERT_EQ(again.records.size(), 4u);
  EXPECT_DOUBLE_EQ(again.records[1].lap, 0.0000004);  // still set, not 0 ("work it out")
}

TEST_F(DataFileIntegrity, ASaveThatWillNotBeListedSaysSo) {
  struct Case {
    const char* what;
    std::string before;
    const char* shown;  // "" when the gear will be listed
  };
  std::string nine, eight;
  for (int k = 0; k < 9; ++k) nine += format_gear_record(gear("G", k + 1.0));
  for (int k = 0; k < 8; ++k) eight += format_gear_record(gear("G", k + 1.0));
  const Case cases[] = {
      {"the tenth gear", nine, "saved, but as gear 10 or later: only 9 are listed at the start\n"},
      {"behind a rest that does not read", text_of({A}) + "C\n1\n4.25\nabc\n",
       "saved, but behind a part that does not read: not listed at the start\n"},
      {"the ninth gear", eight, ""},
      {"the first gear", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before.empty())
      fs::remove("mardata");
    else
      put("mardata", c.before);
    // When a gear is saved
    const std::string shown = save(D);
    // Then the strip says when the next start will not list it, and waits for a key
    EXPECT_EQ(shown, *c.shown ? std::string(c.shown) + "any key to continue\n" : "");
    EXPECT_EQ(get("mardata"), c.before + format_gear_record(D));
  }
}

TEST_F(DataFileIntegrity, WritesRemoveOnlyTheStaleLeftoversOfAKilledRewrite) {
  // Given what a killed rewrite left beside the file, and files that only look like it
  const auto old = fs::file_time_type::clock::now() - std::chrono::seconds(kStaleTempSeconds + 60);
  const char* stale = ".mardata.Ab3xYz";
  const std::vector<std::string> kept = {".mardata.Fr3shX", ".mardata.bak",   ".mardata.Ab3xY",
                                         ".other.Ab3xYz",   "mardata.Ab3xYz", ".mardata.Ab3-Yz"};
  for (const bool rewrite : {false, true}) {
    SCOPED_TRACE(rewrite ? "rewrite" : "append");
    put("mardata", text_of({A, B}));
    for (const std::string& name : kept) put(name, "x");
    put(stale, "half a rec");
    for (const std::string& name : kept)
      if (name != ".mardata.Fr3shX") fs::last_write_time(name, old);
    fs::last_write_time(stale, old);
    fs::create_symlink("mardata", ".mardata.L1nkXy");  // a link, however old, is not ours
    // When the file is written
    if (rewrite)
      menu("1\nD");
    else
      save(C);
    // Then only the stale leftover is gone
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({"mardata", ".mardata.L1nkXy"});
    EXPECT_EQ(files(), expected);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
  }
}

TEST_F(DataFileIntegrity, AHugeFileIsReadOnlyAsFarAsItsListNeedsAndKeptWhole) {
  // Given two records, then more blank space than the reader takes, a record and a long rest
  const std::string head = text_of({A, B});
  const std::string gap(kReadLimit, ' ');
  const std::string tail = format_gear_record(C) + std::string(3 * kReadLimit, 'z');
  put("mardata", head + gap + tail);
  // When record 1 is deleted
  const std::string transcript = menu("1\nD");
  // Then only A and B were listed, and the rest was kept whole behind B
  EXPECT_NE(transcript.find("1 A\n2 B\n\nselect"), std::string::npos) << transcript;
  EXPECT_EQ(get("mardata"), format_gear_record(B) + gap + tail);
  // And a file of many gigabytes of nothing is not read whole: there is no gear in its start
  fs::remove("mardata");
  const int fd = open("mardata", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(ftruncate(fd, off_t(1) << 32), 0);  // 4 GiB, all of it a hole
  close(fd);
  EXPECT_EQ(menu(" "),
            "no complete gear record in file mardata\ndefault values will be used\n"
            "any key to continue");
}

}  // namespace
}  // namespace marvane
