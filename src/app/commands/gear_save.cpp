// Adding a gear to a data file from a command: the title checked, the file read to its end, the
// record appended whole under the file's write lock.
#include "app/commands/gear_save.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/commands/command_error.h"
#include "gear/gear_check.h"
#include "gear/record_format.h"
#include "store/data_file.h"

namespace marvane {

namespace {

// The title is not in the file yet, and the file reads to its end. Returns how many records the
// file holds.
std::size_t check_free(const std::string& path, const std::string& title, const std::string& option,
                       const DataFileText& text) {
  // An empty file counts as free with 0 records; every_record would refuse it for holding no
  // complete record.
  if (text.bytes.empty() && text.whole) return 0;
  std::vector<locodata> records;
  try {
    records = every_record(path, text);
  } catch (const CommandError& error) {
    // The status is kept, so a damaged file still exits with kExitFailed; only the message grows.
    throw CommandError(error.status, std::string(error.what()) + "; nothing written");
  }
  for (const locodata& record : records)
    if (title_of(record) == title)
      throw CommandError(kExitUsage, option + " '" + title +
                                         "': a gear of that title is already in '" + path +
                                         "'; nothing written");
  return records.size();
}

}  // namespace

void check_title(const std::string& title, const std::string& option) {
  // A NUL counts as blank too, since it would end the title early in the record's fixed char
  // array.
  const bool blank =
      std::any_of(title.begin(), title.end(), [](char c) { return is_blank(c) || c == '\0'; });
  // One byte of the name array stays free for the closing NUL: with 20 bytes, 19 characters pass
  // and 20 are refused. Empty needs its own test, as any_of finds nothing in it.
  if (title.empty() || blank || title.size() >= sizeof(locodata{}.name))
    throw CommandError(kExitUsage, option + " '" + title + "': a title is one word of 1 to " +
                                       std::to_string(sizeof(locodata{}.name) - 1) + " characters");
}

std::string save_path(const GearOptions& options, const ChosenGear& gear) {
  if (!options.file.empty()) return options.file;
  if (!gear.data_file.empty()) return gear.data_file;
  return data_file_name(kDataFileName);
}

void check_free(const std::string& path, const std::string& title, const std::string& option) {
  DataFileText text;
  std::string why;
  const ReadOutcome outcome = read_data_file(path, &text, &why);
  if (outcome == ReadOutcome::Missing) return;
  if (outcome == ReadOutcome::Refused)
    throw CommandError(kExitFailed, "the data file '" + path + "': " + why + "; nothing written");
  // The four-argument overload does the check, the same one save_gear runs under the lock; its
  // count is not needed here.
  check_free(path, title, option, text);
}

// The record is taken by value, so retitling it leaves the caller's gear as it was.
void save_gear(const std::string& path, const std::string& title, locodata record,
               const std::string& option, const std::string& command, std::ostream& err) {
  set_title(&record, title);
  const GearCheck check = check_gear(record);
  if (const GearReason* fault = check.value_fault())
    throw CommandError(kExitFailed, "nothing saved: " + fault->text);
  // The append check can hand back only text, so the whole error is kept here; without it a taken
  // title would exit with kExitFailed instead of kExitUsage.
  std::optional<CommandError> refused;
  std::size_t before = 0;
  const AppendCheck title_free = [&](const DataFileText& now) -> std::optional<std::string> {
    try {
      // Counted from the text the append itself sees, so records added since an earlier check_free
      // are included.
      before = check_free(path, title, option, now);
    } catch (const CommandError& error) {
      refused = error;
      return error.what();
    }
    return std::nullopt;
  };
  std::string why;
  std::size_t at = 0;
  if (!append_to_file(path, format_gear_record(record), &at, &why, title_free)) {
    if (refused) throw *refused;
    throw CommandError(kExitFailed, "cannot save to '" + path + "': " + why);
  }
  // The new gear is number before + 1: when before equals kHeldRecords, it is the first one past
  // the list.
  if (before >= kHeldRecords)
    err << "marvane " << command << ": saved, but as gear " << before + 1 << " of '" << path
        << "': only " << kHeldRecords << " are listed at the program's start\n";
}

}  // namespace marvane
