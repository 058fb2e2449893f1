#include "mkplaces/mkplaces_other_names.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <vector>

#include "place_texts.h"
#include "places/place_records.h"
#include "places/place_word.h"

std::vector<std::string> CommaSeparatedNames(const std::string& utf8) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t comma = utf8.find(',', at);
    if (comma == std::string::npos) comma = utf8.size();
    if (comma > at) names.push_back(utf8.substr(at, comma - at));
    at = comma + 1;
  }
  return names;
}

std::string OtherNamesText(const std::string& name, const std::vector<std::string>& utf8Names) {
  struct Candidate {
    std::string text;  // PC characters
    std::string key;   // folded as the search folds
  };
  std::vector<Candidate> candidates;
  std::unordered_set<std::string> keys{PlaceWordKey(name)};
  for (const std::string& utf8 : utf8Names) {
    std::string text = SpellPlaceText(utf8, kLongestPlaceText).text;
    std::replace(text.begin(), text.end(), kOtherNamesSeparator, '/');
    if (text.empty()) continue;
    std::string key = PlaceWordKey(text);
    if (!keys.insert(key).second) continue;
    candidates.push_back({std::move(text), std::move(key)});
  }
  if (candidates.empty()) return std::string();
  // The shortest first, as long as they fit: a short name is found by fewer
  // words than a long one holding it, but takes less room, and the places
  // that reach the limit are the ones with names in every language.
  std::vector<std::size_t> byLength(candidates.size());
  std::iota(byLength.begin(), byLength.end(), 0);
  std::stable_sort(byLength.begin(), byLength.end(),
                   [&](std::size_t a, std::size_t b) { return candidates[a].text.size() < candidates[b].text.size(); });
  const std::string nameKey = PlaceWordKey(name);
  std::vector<bool> fits(candidates.size(), false);
  std::vector<bool> redundant(candidates.size(), false);
  for (std::size_t i = 0; i < candidates.size(); ++i) redundant[i] = nameKey.find(candidates[i].key) != std::string::npos;
  // A name inside the record's name or inside another kept one adds nothing:
  // each round keeps what fits, then drops what a longer kept name holds,
  // and the room so won goes to the next round.
  for (bool changed = true; changed;) {
    changed = false;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) bytes += fits[i] ? candidates[i].text.size() + 1 : 0;
    for (std::size_t i : byLength) {
      if (fits[i] || redundant[i]) continue;
      if (bytes + candidates[i].text.size() > kMostOtherNamesBytes) break;
      bytes += candidates[i].text.size() + 1;
      fits[i] = true;
      changed = true;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (!fits[i]) continue;
      for (std::size_t j = 0; j < candidates.size(); ++j) {
        if (j != i && fits[j] && candidates[j].key.size() > candidates[i].key.size() &&
            candidates[j].key.find(candidates[i].key) != std::string::npos) {
          fits[i] = false;
          redundant[i] = true;
          break;
        }
      }
    }
  }
  std::string text;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!fits[i]) continue;
    if (!text.empty()) text += kOtherNamesSeparator;
    text += candidates[i].text;
  }
  return text;
}
