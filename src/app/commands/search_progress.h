// What a long search shows while it runs: the evaluations done and the best figure so far, on
// one line of the terminal rewritten a few times a second, once the search has run a second.
// Nothing at all when the messages do not go to a terminal.
#pragma once

#include <ostream>
#include <string>

#include "search/optimise.h"

namespace marvane {

class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool terminal, std::string figure_name)
      : err_(err), terminal_(terminal), figure_name_(std::move(figure_name)) {}
  // Called after every evaluation, with the seconds since the search began.
  void update(const SearchProgress& progress, double seconds);
  // Clears the line, if one was shown.
  void finish();

 private:
  std::ostream& err_;
  bool terminal_;
  std::string figure_name_;
  double shown_at_ = -1;
};

}  // namespace marvane
