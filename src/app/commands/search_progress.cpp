// The progress line of a long search.
#include "app/commands/search_progress.h"

#include "app/commands/number_text.h"

namespace marvane {

namespace {

constexpr double kQuietSeconds = 1.0;  // a search shorter than this shows nothing
constexpr double kEverySeconds = 0.1;

}  // namespace

void ProgressLine::update(const SearchProgress& progress, double seconds) {
  if (!terminal_ || seconds < kQuietSeconds) return;
  if (shown_at_ >= 0 && seconds - shown_at_ < kEverySeconds) return;
  shown_at_ = seconds;
  std::string line = "\rsearching: " + std::to_string(progress.evaluations) + " of " +
                     std::to_string(progress.budget) + " evaluations, best " + figure_name_ + " ";
  line += progress.best ? fixed_text(*progress.best, 4) : "none yet";
  err_ << line << "\033[K" << std::flush;
}

void ProgressLine::finish() {
  if (shown_at_ >= 0) err_ << "\r\033[K" << std::flush;
  shown_at_ = -1;
}

}  // namespace marvane
