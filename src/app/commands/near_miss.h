// The name a mistyped word most likely meant, for "did you mean" in the commands' messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marvane {

// The one name within two typing slips (a letter missed, added, changed, or two swapped) of the
// word, the closest if several; none when no name is that near, or the word is one of them.
std::optional<std::string> near_miss(const std::string& word,
                                     const std::vector<std::string>& names);

// "; did you mean NAME?" for the near miss, else nothing.
std::string did_you_mean(const std::string& word, const std::vector<std::string>& names);

}  // namespace marvane
