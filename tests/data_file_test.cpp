// The gear data file: reading its records, the start-up menu with its deletions and rewrite, and
// the editor's save, each run in a folder of its own.
#include "store/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gear/record_format.h"
#include "platform/graphics.h"
#include "screens/file_menu.h"
#include "screens/program_state.h"
#include "scripted_session.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

// The file keeps six decimals; a value read back lies within half a unit of the sixth.
constexpr double kSixDecimals = 5e-7;

constexpr double locodata::*kDimensions[] = {
    &locodata::ab,  &locodata::cb, &locodata::fe, &locodata::lap, &locodata::pw,
    &locodata::aq,  &locodata::de, &locodata::pn, &locodata::at,  &locodata::dg1,
    &locodata::gg1, &locodata::gh, &locodata::mh, &locodata::mn,  &locodata::rs,
    &locodata::cd,  &locodata::as, &locodata::fs, &locodata::jt,
};

// A gear whose dimensions are all different, so that a field out of place shows.
locodata gear(const std::string& name, double base, short slide = -1) {
  locodata g{};
  std::snprintf(g.name, sizeof g.name, "%s", name.c_str());
  g.slide = slide;
  for (std::size_t k = 0; k < std::size(kDimensions); ++k) g.*kDimensions[k] = base + 0.125 * k;
  return g;
}

std::string text_of(std::initializer_list<locodata> gears) {
  std::string text;
  for (const locodata& g : gears) text += format_gear_record(g);
  return text;
}

void expect_same_gear(const locodata& actual, const locodata& expected) {
  EXPECT_STREQ(actual.name, expected.name);
  EXPECT_EQ(actual.slide, expected.slide);
  for (std::size_t k = 0; k < std::size(kDimensions); ++k)
    EXPECT_NEAR(actual.*kDimensions[k], expected.*kDimensions[k], kSixDecimals) << "field " << k;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const locodata A = gear("A", 1.0), B = gear("B", 2.0, 1), C = gear("C", 3.0);

// ---- reading the text ----

TEST(ParseGearRecords, ReadsTheFieldsInOrderWhateverSeparatesThem) {
  // Given one record on one line with blanks and tabs, one with CR LF line ends, one as written
  const std::string one_line = replace_all(format_gear_record(A), "\n", " \t");
  const std::string crlf = replace_all(format_gear_record(B), "\n", "\r\n");
  const std::string bytes = one_line + "\n" + crlf + format_gear_record(C);
  // When the text is read
  const GearReading reading = parse_gear_records(bytes, kHeldRecords);
  // Then all three come back field by field, and reading stopped at the end
  ASSERT_EQ(reading.records.size(), 3u);
  expect_same_gear(reading.records[0], A);
  expect_same_gear(reading.records[1], B);
  expect_same_gear(reading.records[2], C);
  EXPECT_EQ(reading.stop, bytes.size());
}

TEST(ParseGearRecords, TakesNumbersAsFormattedInputWould) {
  const std::string bytes =
      "X +1 +4.25 1e2 -0 4. 0.5E-1 1E3 .5 7 8 9 10 11 12 13 14 15 16 17 1e-400";
  const GearReading reading = parse_gear_records(bytes, kHeldRecords);
  ASSERT_EQ(reading.records.size(), 1u);
  const locodata& r = reading.records[0];
  EXPECT_EQ(r.slide, 1);
  EXPECT_EQ(r.ab, 4.25);
  EXPECT_EQ(r.cb, 100.0);
  EXPECT_EQ(r.lap, 4.0);
  EXPECT_EQ(r.pw, 0.05);
  EXPECT_EQ(r.de, 0.5);
  EXPECT_NEAR(r.jt, 0.0, 1e-300);  // too small a number reads as (nearly) zero, as it would there
}

TEST(ParseGearRecords, EndsAtARecordThatDoesNotConvert) {
  struct Case {
    const char* what;
    std::string damaged;  // the second record
  };
  const std::string good = format_gear_record(A);
  const std::string b = format_gear_record(B);
  const Case cases[] = {
      {"cut short at the end", b.substr(0, b.size() - 9)},
      {"a word for a number", replace_all(b, "2.000000", "two")},
      {"a number with letters after it", replace_all(b, "2.000000", "2.0mm")},
      {"not a number", replace_all(b, "2.000000", "nan")},
      {"infinite", replace_all(b, "2.000000", "inf")},
      {"too large to be finite", replace_all(b, "2.000000", "1e999")},
      {"too large negative", replace_all(b, "2.000000", "-1e999")},
      {"slide kind not whole", replace_all(b, "\n1\n", "\n1.5\n")},
      {"slide kind beyond a short", replace_all(b, "\n1\n", "\n65535\n")},
      {"slide kind far beyond", replace_all(b, "\n1\n", "\n99999999999999999999\n")},
      {"zero byte in the title", std::string("B\0x", 3) + b.substr(1)},
      {"zero byte in a number", replace_all(b, "2.000000", std::string("2.0\0", 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given a good record followed by a damaged one
    const std::string bytes = good + c.damaged + format_gear_record(C);
    // When the text is read
    const GearReading reading = parse_gear_records(bytes, kHeldRecords);
    // Then only the good record is taken, and reading stopped right after it
    ASSERT_EQ(reading.records.size(), 1u);
    expect_same_gear(reading.records[0], A);
    EXPECT_EQ(reading.stop, good.size());
  }
}

TEST(ParseGearRecords, CutsALongTitleAndKeepsTheRestInLine) {
  // Given a title of 30 characters
  const std::string title = "Princess_Royal_class_pacific_X";
  const std::string bytes = title + format_gear_record(B).substr(1) + format_gear_record(C);
  // When read
  const GearReading reading = parse_gear_records(bytes, kHeldRecords);
  // Then its first 19 characters are the title, and every field after it is in its place
  ASSERT_EQ(reading.records.size(), 2u);
  locodata expected = B;
  std::snprintf(expected.name, sizeof expected.name, "%s", title.substr(0, 19).c_str());
  expect_same_gear(reading.records[0], expected);
  expect_same_gear(reading.records[1], C);
}

TEST(ParseGearRecords, StopsAtTheLimitAfterTheLastRecordsLineEnd) {
  const std::string first = replace_all(text_of({A, B}), "\n", " \r\n");
  const std::string bytes = first + format_gear_record(C);
  const GearReading reading = parse_gear_records(bytes, 2);
  ASSERT_EQ(reading.records.size(), 2u);
  EXPECT_EQ(reading.stop, first.size());
  // And a text without a record gives none
  EXPECT_TRUE(parse_gear_records("", kHeldRecords).records.empty());
  EXPECT_TRUE(parse_gear_records(" \r\n\t", kHeldRecords).records.empty());
  EXPECT_EQ(parse_gear_records("only a title", kHeldRecords).stop, 0u);
}

TEST(FormatGearRecord, WritesOneLinePerFieldWithSixDecimals) {
  fixtures::use_demo_gear();
  EXPECT_EQ(format_gear_record(*program.x),
            "Marvane_demo\n-1\n4.250000\n40.000000\n10.056000\n0.430000\n0.560000\n8.500000\n"
            "8.014000\n20.000000\n7.585000\n8.014000\n2.000000\n10.056000\n1.136000\n0.000000\n"
            "20.000000\n10.000000\n9.585000\n38.000000\n22.000000\n");
}

// ---- the file in the working directory ----

// Each test works in a fresh folder of its own as the working directory.
class DataFileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_state();
    std::string name = (fs::temp_directory_path() / "marvane-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    old_cwd_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    store_calls() = system_calls_;
    fs::current_path(old_cwd_);
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  static void put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::set<std::string> files() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
  }

  fs::path folder_, old_cwd_;
  const StoreCalls system_calls_ = store_calls();
};

using DataFileName = DataFileFolder;

TEST_F(DataFileName, FindsTheFileWhateverItsCase) {
  struct Case {
    std::vector<std::string> present;
    const char* asked;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "MARDATA", "mardata"},  // a new file is made in lower case
      {{"MARDATA"}, "mardata", "MARDATA"},
      {{"mardata"}, "MARDATA", "mardata"},
      {{"MARDATA", "mardata"}, "MARDATA", "mardata"},  // the lower-case one, however asked,
      {{"MARDATA", "mardata"}, "mardata", "mardata"},  // so that reading and saving agree
      {{"MarData", "mardata"}, "MARDATA", "mardata"},
      {{"mArData", "MarData"}, "mardata", "MarData"},  // then the first in sorted order
      {{"mardata.bak", "xmardata"}, "mardata", "mardata"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    for (const std::string& name : c.present) put(name, "");
    EXPECT_EQ(data_file_name(c.asked), c.expected);
  }
  // A folder of that name is not the data file
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  fs::create_directory("MARDATA");
  put("MarData", "");
  EXPECT_EQ(data_file_name("MARDATA"), "MarData");
}

using Input = DataFileFolder;

TEST_F(Input, WithoutAFileTellsTheUserAndTakesTheDemonstrationGear) {
  ScriptedSession session("{F1}", false);
  input("mardata");
  EXPECT_EQ(session.transcript(),
            "cannot open file mardata\ndefault values will be used\nany key to continue");
  EXPECT_EQ(session.unread_keys(), "");  // both bytes of the key were taken
  const locodata loaded = *program.x;
  defaults();
  expect_same_gear(loaded, *program.x);
  EXPECT_TRUE(files().empty());  // input never makes the file
}

TEST_F(Input, WithoutACompleteRecordLeavesTheFileAndTakesTheDemonstrationGear) {
  // Given a file whose only record is cut short
  const std::string damaged = format_gear_record(A).substr(0, 40);
  put("mardata", damaged);
  ScriptedSession session(" ", false);
  // When the file is read
  input("mardata");
  // Then the user is told, the demonstration gear is loaded and the file is as it was
  EXPECT_EQ(session.transcript(),
            "no complete gear record in file mardata\ndefault values will be used\n"
            "any key to continue");
  EXPECT_STREQ(program.x->name, "Marvane_demo");
  EXPECT_EQ(program.x->jt, 22.0);
  EXPECT_EQ(get("mardata"), damaged);
}

TEST_F(Input, LoadsASingleRecordWithoutAQuestion) {
  const std::string text = replace_all(format_gear_record(B), "\n", "\r\n");
  put("mardata", text);
  ScriptedSession session("", false);  // a question would find no key and end the run
  input("mardata");
  expect_same_gear(*program.x, B);
  EXPECT_EQ(session.transcript(), "");
  EXPECT_EQ(get("mardata"), text);
}

TEST_F(Input, MenuLoadsAndDeletesAndRewritesWhatIsLeft) {
  struct Case {
    const char* what;
    std::vector<locodata> in_file;
    const char* keys;
    locodata loaded;
    std::vector<locodata> file_after;
    std::vector<std::string> in_transcript;
    const char* not_in_transcript;
  };
  const std::string first_list = "Files available are:-\n\n1 A\n2 B\n3 C\n\nselect loco\t";
  const Case cases[] = {
      {"load without deleting", {A, B}, "2\nl", B, {A, B}, {"Load or Delete?\n\n"}, "Try again"},
      {"delete one of two loads the other", {A, B}, "1\nD", B, {B}, {}, "Try again"},
      {"delete record 1 of three",
       {A, B, C},
       "1\nD1\nL",
       B,
       {B, C},
       {first_list, "Files available are:-\n\n1 B\n2 C\n\nselect loco\t"},
       "Try again"},
      {"delete the last-numbered record", {A, B, C}, "3\nd2\nL", B, {A, B}, {}, "Try again"},
      {"a number with letters after it",
       {A, B, C},
       "2abc\nD1\nL",
       A,
       {A, C},
       {"2abc\n"},
       "Try again"},
      {"not a number", {A, B}, "x\n\n 2\nL", B, {A, B}, {"select loco\tx\nTry again\n"}, "exist"},
      {"out of the list",
       {A, B},
       "0\n3\n-1\n2\nL",
       B,
       {A, B},
       {"0\nselection doesn't exist, try again\t3\nselection doesn't exist, try again\t-1\n"},
       "Try again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given a file of records
    std::string before;
    for (const locodata& g : c.in_file) before += format_gear_record(g);
    put("mardata", before);
    ScriptedSession session(c.keys, false);
    // When the user picks and deletes through the menu
    input("mardata");
    // Then the gear chosen is loaded, and the file holds what the last list held, in order
    expect_same_gear(*program.x, c.loaded);
    std::string after;
    for (const locodata& g : c.file_after) after += format_gear_record(g);
    EXPECT_EQ(get("mardata"), after);
    EXPECT_EQ(files(), std::set<std::string>{"mardata"});
    const std::string transcript = session.transcript();
    for (const std::string& text : c.in_transcript)
      EXPECT_NE(transcript.find(text), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find(c.not_in_transcript), std::string::npos) << transcript;
    EXPECT_EQ(session.unread_keys(), "");
  }
}

TEST_F(Input, ReadsAFileFromAPcAndRewritesItWithPlainLineBreaks) {
  put("mardata", replace_all(text_of({A, B}), "\n", "\r\n"));
  ScriptedSession session("1\nD", false);
  input("mardata");
  expect_same_gear(*program.x, B);
  EXPECT_EQ(get("mardata"), format_gear_record(B));
}

TEST_F(Input, OffersNineAndKeepsTheRecordsAfterThemInOrder) {
  // Given eleven records, the last two with CR LF line ends
  std::vector<locodata> gears;
  for (int k = 0; k < 11; ++k) gears.push_back(gear(std::string(1, char('A' + k)), k + 1.0));
  std::string first_nine, last_two;
  for (int k = 0; k < 9; ++k) first_nine += format_gear_record(gears[k]);
  for (int k = 9; k < 11; ++k) last_two += replace_all(format_gear_record(gears[k]), "\n", "\r\n");
  put("mardata", first_nine + last_two);
  // When record 3 is deleted and then the first loaded
  ScriptedSession session("3\nD1\nL", false);
  input("mardata");
  // Then only nine were offered, and the rewritten file keeps records 10 and 11 as they were
  const std::string transcript = session.transcript();
  EXPECT_NE(transcript.find("9 I\n\nselect"), std::string::npos);
  EXPECT_EQ(transcript.find("J"), std::string::npos);
  expect_same_gear(*program.x, gears[0]);
  std::string expected;
  for (int k : {0, 1, 3, 4, 5, 6, 7, 8}) expected += format_gear_record(gears[k]);
  EXPECT_EQ(get("mardata"), expected + last_two);
}

TEST_F(Input, KeepsAnUnreadableRestAsItWas) {
  const std::string rest = "C\r\n1\r\n4.25\r\nabc\r\n";
  put("mardata", text_of({A, B}) + rest);
  ScriptedSession session("1\nD", false);
  input("mardata");
  expect_same_gear(*program.x, B);
  EXPECT_EQ(get("mardata"), format_gear_record(B) + rest);
}

TEST_F(Input, RewritesTheFileUnderItsOwnNameAndPermissions) {
  put("MARDATA", text_of({A, B}));
  fs::permissions("MARDATA",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ScriptedSession session("2\nD", false);
  input("mardata");
  EXPECT_EQ(files(), std::set<std::string>{"MARDATA"});
  EXPECT_EQ(get("MARDATA"), format_gear_record(A));
  EXPECT_EQ(fs::status("MARDATA").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Input, LeavesAReadOnlyFileWholeAndSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop a process run as root";
  const std::string before = text_of({A, B});
  put("mardata", before);
  fs::permissions("mardata", fs::perms::owner_read);
  ScriptedSession session("1\nD ", false);
  input("mardata");
  expect_same_gear(*program.x, B);
  EXPECT_EQ(get("mardata"), before);
  EXPECT_NE(session.transcript().find("cannot rewrite file mardata: Permission denied\n"
                                      "the file is kept as it was\nany key to continue"),
            std::string::npos);
  EXPECT_EQ(session.unread_keys(), "");
}

ssize_t write_until_the_disk_is_full(int fd, const void* buffer, std::size_t count) {
  if (count <= 16) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, buffer, count / 2);
}

struct StoreFailure {
  const char* what;
  StoreCalls calls;
  const char* reason;
};

const StoreFailure kStoreFailures[] = {
    {"the disk fills while writing",
     {write_until_the_disk_is_full, ::fsync, ::rename},
     "No space left on device"},
    {"the data cannot be flushed",
     {::write,
      [](int) {
        errno = EIO;
        return -1;
      },
      ::rename},
     "Input/output error"},
    {"the new file cannot take the old one's place",
     {::write, ::fsync,
      [](const char*, const char*) {
        errno = EXDEV;
        return -1;
      }},
     "Invalid cross-device link"},
};

TEST_F(Input, KeepsTheOldFileWhenTheRewriteFails) {
  for (const StoreFailure& f : kStoreFailures) {
    SCOPED_TRACE(f.what);
    // Given a file of two records, and a store that fails
    const std::string before = text_of({A, B});
    put("mardata", before);
    store_calls() = f.calls;
    ScriptedSession session("1\nD{F2}", false);
    // When a record is deleted
    input("mardata");
    store_calls() = system_calls_;
    // Then the user is told why, the old file is whole, and nothing half written stays behind
    EXPECT_NE(session.transcript().find("cannot rewrite file mardata: " + std::string(f.reason) +
                                        "\nthe file is kept as it was\nany key to continue"),
              std::string::npos)
        << session.transcript();
    EXPECT_EQ(session.unread_keys(), "");
    expect_same_gear(*program.x, B);
    EXPECT_EQ(get("mardata"), before);
    EXPECT_EQ(files(), std::set<std::string>{"mardata"});
  }
}

using Append = DataFileFolder;

TEST_F(Append, GivesBackEveryFieldToSixDecimals) {
  // Given a gear with values finer than the file keeps
  locodata saved = gear("Duchess_of_Hamilton", 0.0);
  saved.ab = 1234.5678904;
  saved.cb = -0.0000004;
  saved.fe = 1e9 + 0.1234567;
  saved.jt = 22.00000049;
  *program.x = saved;
  // When it is saved into a folder without a data file and read at the next start
  ScriptedSession session("", false);
  append("MARDATA");
  reset_state();
  input("mardata");
  // Then the file was made in lower case and every field came back to six decimals
  EXPECT_EQ(files(), std::set<std::string>{"mardata"});
  expect_same_gear(*program.x, saved);
}

TEST_F(Append, AddsAtTheEndOfTheFileWhateverItsCase) {
  put("MarData", text_of({A}));
  *program.x = B;
  append("MARDATA");
  *program.x = C;
  append("mardata");
  EXPECT_EQ(files(), std::set<std::string>{"MarData"});
  EXPECT_EQ(get("MarData"), text_of({A, B, C}));
}

TEST_F(Append, StartsOnANewLineAfterALastLineWithoutBreak) {
  std::string a = format_gear_record(A);
  a.pop_back();
  put("mardata", a);
  *program.x = B;
  append("MARDATA");
  const GearReading reading = parse_gear_records(get("mardata"), kHeldRecords);
  ASSERT_EQ(reading.records.size(), 2u);
  expect_same_gear(reading.records[1], B);
}

TEST_F(Append, ThatCannotWriteLeavesTheFileAndSaysSoInTheStrip) {
  struct Case {
    const char* what;
    bool folder_in_the_way;
    StoreCalls calls;
    const char* message;
  };
  const Case cases[] = {
      {"the disk fills part-way", false, kStoreFailures[0].calls,
       "cannot save to file mardata: No space left on device"},
      {"the data cannot be flushed", false, kStoreFailures[1].calls,
       "cannot save to file mardata: Input/output error"},
      {"a folder has the file's name", true, StoreCalls{::write, ::fsync, ::rename},
       "cannot save to file mardata: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given the editor's screen, and a file that cannot be added to
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    const std::string before = text_of({A});
    if (c.folder_in_the_way)
      fs::create_directory("mardata");
    else
      put("mardata", before);
    ScriptedSession session("{F3}");
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    setviewport(0, 325, getmaxx(), getmaxy(), 1);
    store_calls() = c.calls;
    *program.x = B;
    // When the gear is saved
    append("MARDATA");
    store_calls() = system_calls_;
    // Then the message and the request for a key stand in the strip below the title field
    const decltype(session.drawn) expected = {
        {50, 325 + 130, getcolor(), c.message},
        {50, 325 + 145, getcolor(), "any key to continue"},
    };
    EXPECT_EQ(session.drawn, expected);
    EXPECT_EQ(session.unread_keys(), "");
    // And the file is exactly as it was
    if (!c.folder_in_the_way) {
      EXPECT_EQ(get("mardata"), before);
    }
  }
}

}  // namespace
}  // namespace marvane
