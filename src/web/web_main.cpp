// marvane in a web page: one run of the program after another, the data file kept in the
// browser's storage between visits, and the page's download and upload of it.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/ending.h"
#include "app/startup.h"
#include "gear/sweep_digest.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/program_state.h"
#include "store/data_file.h"
#include "web/upload_check.h"
#include "web/web_front_end.h"

namespace {

// The program's working folder in the browser's memory, and the name it reads its gears from.
constexpr const char* kFolder = "/marvane";
constexpr const char* kDataFile = "mardata";

// clang-format off
EM_JS(int, page_wants_graphics, (), {
  return marvanePage.wantsGraphics() ? 1 : 0;
});

// Suspends the program until the files the browser keeps are back in the folder.
EM_ASYNC_JS(void, page_restore_files, (const char* folder), {
  await marvanePage.restoreFiles(FS, UTF8ToString(folder));
});

EM_JS(void, page_keep_file, (const char* path), {
  const name = UTF8ToString(path);
  marvanePage.keepFile(name.split("/").pop(), FS.readFile(name));
});

EM_JS(void, page_ended, (int status), {
  marvanePage.ended(status);
});

// Suspends the program until the page asks for a new run.
EM_ASYNC_JS(void, page_wait_start, (), {
  await marvanePage.waitForStart();
});

EM_JS(void, page_upload_taken, (int records), {
  marvanePage.uploadTaken(records);
});

EM_JS(void, page_upload_refused, (const char* why), {
  marvanePage.uploadRefused(UTF8ToString(why));
});

EM_JS(void, page_offer_download, (const char* name, const char* bytes, int size), {
  marvanePage.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});

EM_JS(void, page_no_download, (), {
  marvanePage.noDownload();
});
// clang-format on

void keep_in_browser(const std::string& path) {
  page_keep_file(path.c_str());
}

}  // namespace

extern "C" {

// The gear records of an uploaded file, before the page asks whether it may replace the data
// file; -1, with the page told why, when it may not.
EMSCRIPTEN_KEEPALIVE int marvane_web_upload_records(const char* bytes, int size) {
  const marvane::UploadVerdict verdict =
      marvane::check_upload(std::string(bytes, std::size_t(size > 0 ? size : 0)));
  if (!verdict.refusal.empty()) {
    page_upload_refused(verdict.refusal.c_str());
    return -1;
  }
  return int(verdict.records);
}

// The gear records the data file holds now, which an upload would replace (0 without one).
EMSCRIPTEN_KEEPALIVE int marvane_web_stored_records() {
  marvane::DataFileText file;
  std::string why;
  if (marvane::read_data_file(marvane::data_file_name(kDataFile), &file, &why) !=
      marvane::ReadOutcome::Read)
    return 0;
  return int(marvane::check_upload(file.bytes).records);
}

// The page has read an uploaded file whole. It takes the data file's place, by the same whole
// write as every rewrite of the program, only if it reads whole as gear records.
EMSCRIPTEN_KEEPALIVE void marvane_web_upload(const char* bytes, int size) {
  const std::string text(bytes, std::size_t(size > 0 ? size : 0));
  const marvane::UploadVerdict verdict = marvane::check_upload(text);
  if (!verdict.refusal.empty()) {
    page_upload_refused(verdict.refusal.c_str());
    return;
  }
  const std::string path = marvane::data_file_name(kDataFile);
  std::string why;
  if (!marvane::replace_data_file(path, text, &why)) {
    page_upload_refused(("it could not be written: " + why).c_str());
    return;
  }
  page_upload_taken(int(verdict.records));
}

EMSCRIPTEN_KEEPALIVE void marvane_web_download() {
  const std::string path = marvane::data_file_name(kDataFile);
  marvane::DataFileText file;
  std::string why;
  if (marvane::read_data_file(path, &file, &why) != marvane::ReadOutcome::Read || !file.whole) {
    page_no_download();
    return;
  }
  const std::string& bytes = file.bytes;
  page_offer_download(path.c_str(), bytes.data(), int(bytes.size()));
}

// The digest of the reference sweeps as this build works them out, half by half (0 the low 32
// bits, 1 the high): the page's tests compare it with the native build's.
EMSCRIPTEN_KEEPALIVE unsigned marvane_web_sweep_digest(int half) {
  return unsigned(marvane::reference_sweeps_digest() >> (half ? 32 : 0));
}

}  // extern "C"

int main() {
  mkdir(kFolder, 0777);
  if (chdir(kFolder) != 0) return 1;
  page_restore_files(kFolder);
  marvane::set_after_write(keep_in_browser);
  const bool graphics = page_wants_graphics() != 0;
  for (;;) {
    marvane::reset_graphics();
    marvane::reset_console();
    marvane::reset_state();
    marvane::WebFrontEnd front(graphics);
    marvane::set_front_end(&front);
    const int status = marvane::run_guarded(marvane::main_sequence);
    front.present();  // the screen the program leaves
    marvane::set_front_end(nullptr);
    page_ended(status);
    page_wait_start();
  }
}
