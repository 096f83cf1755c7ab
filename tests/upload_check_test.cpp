// An uploaded data file: taken when every record in it reads whole and holds values the program
// can work with, otherwise refused with the record, the line and the value.
#include "web/upload_check.h"

#include <gtest/gtest.h>

#include <string>

#include "gear/locodata.h"
#include "gear/record_format.h"

namespace marvane {
namespace {

std::string record(const std::string& title) {
  locodata gear = demonstration_gear();
  set_title(&gear, title);
  return format_gear_record(gear);
}

// The record's text with line `line` (from 1) replaced.
std::string with_line(std::string text, int line, const std::string& replacement) {
  std::size_t start = 0;
  for (int k = 1; k < line; ++k) start = text.find('\n', start) + 1;
  return text.replace(start, text.find('\n', start) - start, replacement);
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST(CheckUpload, TakesFilesWhoseRecordsAllRead) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t records;
  };
  std::string twelve;
  for (int k = 0; k < 12; ++k) twelve += record("gear" + std::to_string(k));
  const Case cases[] = {
      {"one record", record("one"), 1},
      {"two records", record("one") + record("two"), 2},
      {"CR LF line ends", crlf(record("one") + record("two")), 2},
      {"blank lines after the last", record("one") + "\n \n\t\n", 1},
      {"no line break at the end", record("one").substr(0, record("one").size() - 1), 1},
      {"more records than the program offers", twelve, 12},
  };
  for (const Case& c : cases) {
    const UploadVerdict verdict = check_upload(c.bytes);
    EXPECT_EQ(verdict.refusal, "") << c.what;
    EXPECT_EQ(verdict.records, c.records) << c.what;
  }
}

TEST(CheckUpload, RefusesWhatDoesNotReadNamingTheRecordLineAndValue) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string refusal;
  };
  const std::string good = record("good");
  const Case cases[] = {
      {"an empty file", "", "it holds no gear record"},
      {"only blanks", " \r\n\n", "it holds no gear record"},
      {"a dimension that is a word", good + with_line(record("bad"), 4, "abc"),
       "record 2, line 25: the cb \"abc\" is not a number"},
      {"a dimension that is not finite", with_line(good, 21, "inf"),
       "record 1, line 21: the jt \"inf\" is not a number"},
      {"a number with a rest", with_line(good, 3, "4.25x"),
       "record 1, line 3: the ab \"4.25x\" is not a number"},
      {"a slide that is not whole", with_line(good, 2, "-1.5"),
       "record 1, line 2: the slide \"-1.5\" is not a whole number"},
      {"a title with a zero byte", good + with_line(record("bad"), 1, std::string("ba\0d", 4)),
       "record 2, line 22: the title \"ba?d\" holds a zero byte"},
      {"a record cut short", good + "cut\n-1\n4.25\n40\n",
       "record 2, from line 22, ends after 4 of its 21 lines"},
      {"a picture, not a data file", "\x89PNG\r\n\x1a\n\x01\x02 IHDR",
       "record 1, line 2: the slide \"?\" is not a whole number"},
      {"a long value", with_line(good, 5, std::string(40, '7') + "x"),
       "record 1, line 5: the fe \"777777777777777777777777...\" is not a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(check_upload(c.bytes).refusal, c.refusal) << c.what;
}

TEST(CheckUpload, RefusesAValueTheEditorRefusesWithItsReason) {
  const std::string good = record("good");
  const struct {
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {with_line(good, 6, "1e308"), "record 1, line 6: lap 1e+308 is out of range"},
      {with_line(good, 10, "1e155"), "record 1, line 10: pn 1e+155 is out of range"},
      {good + with_line(record("bad"), 4, "0"), "record 2, line 25: cb must not be 0"},
      {with_line(good, 3, "-1e308"), "record 1, line 3: ab -1e+308 is out of range"},
      {with_line(good, 21, "1e-300"), "record 1, line 21: jt 1e-300 is out of range"},
  };
  for (const auto& c : cases) {
    // Given an upload whose records all read, one holding a value no entry field could take
    // When it is checked, then it is refused, naming the record, the line and the editor's reason
    EXPECT_EQ(check_upload(c.bytes).refusal, c.refusal);
  }
  // And a gear left unfinished (a lap of 0 for the design aids) is taken, as the editor takes it
  EXPECT_EQ(check_upload(with_line(good, 6, "0")).refusal, "");
}

}  // namespace
}  // namespace marvane
