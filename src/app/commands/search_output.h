// What the design commands print: a study's grid and a search's before and after, as aligned
// text for reading, CSV and JSON for other programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commands/gear_options.h"
#include "search/optimise.h"
#include "search/study.h"

namespace marvane {

// Where a design command judged its gear: the --over text as given, and its notches.
struct Range {
  std::string text;
  Notches notches;
};

std::string study_table(const ChosenGear& gear, const Range& over, const std::vector<Axis>& axes,
                        const std::vector<StudyRow>& rows);
std::string study_csv(const std::vector<Axis>& axes, const std::vector<StudyRow>& rows,
                      const LengthStyle& style);
std::string study_json(const ChosenGear& gear, const Range& over, const std::vector<Axis>& axes,
                       const std::vector<StudyRow>& rows);

// A search and how it went.
struct SearchReport {
  const ChosenGear* gear = nullptr;
  Range over;
  SearchSetup setup;
  SearchOutcome outcome;
  double seconds = 0;
  int threads = 1;
  bool default_keep = false;            // no --keep was given: every lead kept at or above 0
  std::optional<std::string> saved_as;  // the title the result was saved under
  std::string saved_in;                 // and the data file
};

std::string search_table(const SearchReport& report);
std::string search_csv(const SearchReport& report);
std::string search_json(const SearchReport& report);

}  // namespace marvane
