// The name a mistyped word most likely meant.
#include "app/commands/near_miss.h"

#include <algorithm>

namespace marvane {

namespace {

// Edits from one word to the other, a swap of neighbours counting as one (the slip of a typist).
std::size_t slips(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); i++) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); j++) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); i++) {
    for (std::size_t j = 1; j <= b.size(); j++) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> near_miss(const std::string& word,
                                     const std::vector<std::string>& names) {
  std::optional<std::string> best;
  std::size_t best_slips = 3;
  for (const std::string& name : names) {
    const std::size_t n = slips(word, name);
    if (n == 0) return std::nullopt;
    // Two slips from a short name are as likely another word altogether.
    if (n < best_slips && (n == 1 || name.size() >= 5)) {
      best = name;
      best_slips = n;
    }
  }
  return best;
}

std::string did_you_mean(const std::string& word, const std::vector<std::string>& names) {
  const std::optional<std::string> name = near_miss(word, names);
  return name ? "; did you mean " + *name + "?" : "";
}

std::string not_one_of(const std::string& word, const std::vector<std::string>& names,
                       const std::string& what) {
  if (std::find(names.begin(), names.end(), word) != names.end()) return "";
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : "|") + name;
  return "'" + word + "' is not " + what + " (" + list + ")" + did_you_mean(word, names);
}

}  // namespace marvane
