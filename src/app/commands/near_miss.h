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

// Nothing when the word is one of the names; else "'WORD' is not WHAT (a|b|c); did you mean
// B?", for an option that takes one of a few words.
std::string not_one_of(const std::string& word, const std::vector<std::string>& names,
                       const std::string& what);

}  // namespace marvane
