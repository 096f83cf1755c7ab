// The start-up menu of the gear data file, which loads or deletes its gears, and the editor's
// save of the current gear at its end.
#include "screens/file_menu.h"

#include <cstring>
#include <string>

#include "entry/choose.h"
#include "gear/record_format.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/program_state.h"
#include "store/data_file.h"

namespace marvane {

namespace {

// One key, the two bytes of a function or cursor key included, so that none reaches the next
// question.
void wait_for_key() {
  if (getch() == 0) getch();
}

void discard_line() {
  while (con_fgetc() != '\n') {
  }
}

// A title as the list shows it: control characters, of seven bits or of eight (0x9B starts a
// terminal's control sequence as ESC [ does), would act on the screen instead of showing.
std::string printable(const char* name) {
  std::string text(name, strnlen(name, sizeof(locodata::name)));
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || (byte >= 0x80 && byte <= 0x9F)) c = '?';
  }
  return text;
}

void fall_back_on_defaults(const std::string& first_line) {
  con_write(first_line);
  con_printf("default values will be used\n");
  con_printf("any key to continue");
  wait_for_key();
  defaults();
}

// The number of a listed record, asked for until one of 1 to max_i is typed.
int select_record(int max_i) {
  for (;;) {
    int i = 0;
    if (con_scanf_int(&i) != 1) {
      discard_line();
      con_puts("Try again");
      continue;
    }
    discard_line();
    if (i >= 1 && i <= max_i) return i;
    con_printf("selection doesn't exist, try again\t");
  }
}

// Why a record just saved at `at` will not be listed at the next start, or nullptr when it will:
// the next start's reader is asked.
const char* why_not_listed(const std::string& path, std::size_t at) {
  DataFileText text;
  std::string why;
  if (read_data_file(path, &text, &why) != ReadOutcome::Read) return nullptr;
  const GearReading reading = parse_gear_records(text.bytes, kHeldRecords);
  for (const RecordSpan& span : reading.spans) {
    std::size_t title = span.begin;
    while (title < span.end && is_blank(text.bytes[title])) ++title;
    if (title == at) return nullptr;
  }
  if (reading.records.size() == kHeldRecords)
    return "saved, but as gear 10 or later: only 9 are listed at the start";
  return "saved, but behind a part that does not read: not listed at the start";
}

}  // namespace

void input(const char* filename) {
  const std::string path = data_file_name(filename);
  DataFileText text;
  std::string why;
  switch (read_data_file(path, &text, &why)) {
    case ReadOutcome::Read:
      break;
    case ReadOutcome::Missing:
      fall_back_on_defaults("cannot open file " + std::string(filename) + "\n");
      return;
    case ReadOutcome::Refused:
      fall_back_on_defaults("cannot open file " + std::string(filename) + ": " + why + "\n");
      return;
  }
  const std::string& bytes = text.bytes;
  GearReading reading = parse_gear_records(bytes, kHeldRecords);
  std::vector<locodata>& held = reading.records;
  std::vector<RecordSpan>& spans = reading.spans;
  if (held.empty()) {
    fall_back_on_defaults("no complete gear record in file " + std::string(filename) + "\n");
    return;
  }

  int i = 1;
  signed char choice = 'D';
  bool change = false;
  while (choice != 'L' && held.size() > 1) {
    con_printf("Files available are:-\n\n");
    for (std::size_t k = 0; k < held.size(); ++k)
      con_printf("%d %s\n", int(k + 1), printable(held[k].name).c_str());
    con_printf("\nselect loco\t");
    i = select_record(int(held.size()));
    con_printf("\nLoad or Delete?\n\n");
    choice = choose("LD");
    if (choice == 'D') {
      change = true;
      held.erase(held.begin() + (i - 1));
      spans.erase(spans.begin() + (i - 1));
      clrscr();
    }
  }
  *program.x = choice == 'L' ? held[std::size_t(i - 1)] : held.front();

  if (!change) return;
  // The records kept stand as they stood; the records after the ninth, a rest that does not read
  // and whatever another copy has added since are kept behind them.
  std::string head;
  for (const RecordSpan& span : spans) head += kept_record_text(bytes, span);
  if (!rewrite_data_file(path, bytes, head, reading.stop, &why)) {
    con_printf("cannot rewrite file %s: %s\n", path.c_str(), why.c_str());
    con_printf("the file is kept as it was\n");
    con_printf("any key to continue");
    wait_for_key();
  }
}

void append(const char* filename) {
  const std::string path = data_file_name(filename);
  std::size_t at = 0;
  std::string why;
  const char* note = nullptr;
  if (append_to_file(path, format_gear_record(*program.x), &at, &why)) {
    note = why_not_listed(path, at);
    if (!note) return;
  }
  // The editor's title field ends at y = 128 of the strip; the message goes below it.
  outtextxy(50, 130, note ? note : ("cannot save to file " + path + ": " + why).c_str());
  outtextxy(50, 145, "any key to continue");
  wait_for_key();
}

}  // namespace marvane
