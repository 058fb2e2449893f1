#include <utility>

#include "util/sort_strings.h"

namespace {

// Unsigned byte order, a prefix before the longer text.
int CompareTexts(const std::string& a, const std::string& b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t k = 0; k < common; ++k) {
    const auto ca = static_cast<unsigned char>(a[k]);
    const auto cb = static_cast<unsigned char>(b[k]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

void SortStrings(std::vector<std::string>& list, int count, int descending) {
  if (list.empty()) return;
  const int lastEntry = static_cast<int>(list.size()) - 1;
  if (count > lastEntry) count = lastEntry;
  if (count < 2) return;
  auto before = [descending](const std::string& a, const std::string& b) {
    const int order = CompareTexts(a, b);
    return descending != 0 ? order > 0 : order < 0;
  };

  // Ranges still to sort; the smaller side is always taken next, so the stack
  // never holds more than about log2(count) ranges.
  std::vector<std::pair<int, int>> ranges;
  ranges.emplace_back(1, count);
  while (!ranges.empty()) {
    auto [low, high] = ranges.back();
    ranges.pop_back();
    while (low < high) {
      const std::string pivot = list[static_cast<std::size_t>(low + (high - low) / 2)];
      int i = low;
      int j = high;
      while (i <= j) {
        while (before(list[static_cast<std::size_t>(i)], pivot)) ++i;
        while (before(pivot, list[static_cast<std::size_t>(j)])) --j;
        if (i <= j) {
          std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
          ++i;
          --j;
        }
      }
      // Keep the larger side for later, go on with the smaller one.
      if (j - low < high - i) {
        if (i < high) ranges.emplace_back(i, high);
        high = j;
      } else {
        if (low < j) ranges.emplace_back(low, j);
        low = i;
      }
    }
  }
}
