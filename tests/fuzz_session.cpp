// Fuzz target for a whole session: a data file and a key script together run the program from the
// title screen to its end, in a folder of its own. The input is the data file's bytes, a zero
// byte, then the key script (no zero byte: a data file and no keys). Whatever they hold, the run
// ends with one of the program's statuses, draws no number that is not one, and leaves the data
// file whole: every byte where it stood, less records the menu deleted, and at most the gear the
// editor saved behind it, with no temporary file beside it.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ending.h"
#include "app/startup.h"
#include "gear/record_format.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "screens/program_state.h"

namespace {

using namespace marvane;

void check(bool ok) {
  if (!ok) std::abort();
}

// A {WAIT} longer than this keeps the moving picture turning for simulated hours: it is sound,
// but it only slows the search.
constexpr int kLongestWaitMs = 60000;

// The texts drawn on the graphics screen, except where a title stands (the table's first line and
// the title field), since a title may well read "nan".
class Recorder : public HeadlessFrontEnd {
 public:
  using HeadlessFrontEnd::HeadlessFrontEnd;
  void graphics_text(int x, int y, int, const std::string& text) override {
    if (x == 50 && (y == 345 || y == 445)) return;
    numbers_shown += text + "\n";
  }
  std::string numbers_shown;
};

// "nan" or "inf" standing alone, as printf writes a number that is not one.
bool shows_a_non_number(const std::string& text) {
  for (const char* word : {"nan", "inf"})
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const auto letter = [&](std::size_t k) {
        return k < text.size() && std::isalpha(static_cast<unsigned char>(text[k]));
      };
      if ((at == 0 || !letter(at - 1)) && !letter(at + 3)) return true;
    }
  return false;
}

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether `after` is `before` with some of the records that the menu lists taken out (the others
// as kept_record_text keeps them) and at most the saved gear added at the end.
bool nothing_lost(const std::string& before, const std::string& after, const locodata& saved) {
  const GearReading reading = parse_gear_records(before, kHeldRecords);
  const std::string rest = before.substr(reading.stop);
  const std::string record = format_gear_record(saved);
  const std::size_t n = reading.spans.size();
  for (unsigned kept = 0; kept < (1u << n); ++kept) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k)
      if (kept & (1u << k)) text += kept_record_text(before, reading.spans[k]);
    // With nothing deleted the file is not rewritten at all.
    text = kept + 1 == (1u << n) ? before : text + rest;
    if (after.compare(0, text.size(), text) != 0) continue;
    const std::string added = after.substr(text.size());
    if (added.empty() || added == record || added == "\n" + record) return true;
  }
  return false;
}

// The session's own folder; the fuzzer's corpus paths are those of the folder it started in, to
// which each run returns.
std::filesystem::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string name = (std::filesystem::temp_directory_path() / "marvane-fuzz-XXXXXX").string();
  check(mkdtemp(name.data()) != nullptr);
  folder = name;
  std::atexit([] { std::filesystem::remove_all(folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string data_file = input.substr(0, zero);
  const std::string keys = zero == std::string::npos ? "" : input.substr(zero + 1);

  std::vector<ScriptItem> script;
  try {
    script = parse_key_script(keys);
  } catch (const KeyScriptError&) {
    return 0;  // refused before the start
  }
  for (const ScriptItem& item : script)
    if (item.kind == ScriptItem::Kind::Shot || item.wait_ms > kLongestWaitMs) return 0;

  const std::filesystem::path started_in = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::remove_all(entry);
  if (!data_file.empty()) std::ofstream("mardata", std::ios::binary) << data_file;

  reset_state();
  reset_graphics();
  reset_console();
  Recorder front(std::move(script), HeadlessOptions{});
  set_front_end(&front);
  const int status = run_guarded(main_sequence);
  set_front_end(nullptr);

  check(status == 0 || status == 1 || status == 3);
  check(!shows_a_non_number(front.numbers_shown));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    left.push_back(entry.path().filename());
  check(left.empty() || (left.size() == 1 && left[0] == "mardata"));
  const std::string after = left.empty() ? "" : read_file("mardata");
  check(nothing_lost(data_file, after, *program.x));
  std::filesystem::current_path(started_in);
  return 0;
}
