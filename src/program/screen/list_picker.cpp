/*
 * Pages through shared.pickItems and turns a typed letter into an item number in
 * shared.pickResult, where 0 means that nothing is chosen. PickFromList does not reset pickResult,
 * so it must be 0 on entry. PickListedFile does that itself, fills the list with file names, runs
 * the sorted picker and returns the chosen text.
 */
#include "screen/list_picker.h"

#include <algorithm>

#include "pc/bios/screen.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {
// Thirteen items take the letters A to M, which leaves N free for the next page.
constexpr int kItemsPerPage = 13;
constexpr std::size_t kListedNameLength = 12;  // a short name and its blanks
}  // namespace

std::string PickListedFile(const std::string& pattern, int count) {
  shared.pickItems.assign(std::size_t(count) + 1, std::string(kListedNameLength, ' '));
  shared.pickItems[0] = pattern;
  ListFiles(shared.pickItems);
  shared.pickCount = static_cast<std::int16_t>(count);
  // A value left from an earlier pick would end the picker at its first key.
  shared.pickResult = 0;
  PickFromSortedList();
  std::string chosen;
  if (shared.pickResult > 0 && shared.pickResult <= count) chosen = shared.pickItems[std::size_t(shared.pickResult)];
  shared.pickItems.clear();
  return chosen;
}

std::string UpperCaseKey(std::string key) {
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return key;
}

void PickFromList() {
  int first = 1;
  // A negative pickCount counts as an empty list: last is then 0, no letter is accepted, and
  // Escape is the way out.
  const int count = std::max<int>(0, shared.pickCount);
  for (;;) {
    ShowTitleScreen();
    int last = std::min(first + kItemsPerPage - 1, count);
    for (int j = first; j <= last; ++j) {
      const std::string& item = std::size_t(j) < shared.pickItems.size() ? shared.pickItems[std::size_t(j)]
                                                                          : std::string();
      pc::WriteText(shared.menuTop + (j - first), shared.menuColumn,
                    std::string(1, char(65 + (j - first))) + ". " + item);
    }
    if (count > last) pc::WriteText(shared.menuTop + kItemsPerPage, shared.menuColumn, "N. --> MORE");

    std::string key = UpperCaseKey(WaitForKey());
    if (key == shared.keyEsc) return;
    int code = static_cast<unsigned char>(key[0]);
    // With 20 items, N moves first from 1 to 14; on that page C gives 14 + 67 - 65 = 16.
    if (code == 'N' && count > last) first += kItemsPerPage;
    // The letter is checked against the page just shown but counted from the
    // new first item, so after "N" no letter of the old page is taken.
    if (code >= 65 && code <= 65 + last - first) shared.pickResult = std::int16_t(first + code - 65);
    if (shared.pickResult != 0) return;
  }
}

void PickFromSortedList() {
  SortStrings(shared.pickItems, shared.pickCount, 0);
  PickFromList();
}
