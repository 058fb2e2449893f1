#include "shell/menu_actions.h"

#include "gps/data_sources.h"
#include "shell/preferences.h"

namespace {

// Entries of groups 1 to 3 that this build does not have yet are nullptr.
const MenuGroup kGroups[] = {
    {'1', 0, "ABCDE", {nullptr, nullptr, nullptr, SelectDataSource, SelectLogFile}},
    {'2', 6, "ABCD", {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {'3', 11, "A", {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {'4', 13, "ABCDE",
     {ToggleMapInversion, ChoosePointerShape, ToggleTraceOfTrip, ChooseDisplayUnits, ChooseNmeaSentence}},
};

}  // namespace

// The result points into the static table and stays valid; a digit without a group, such as 5 or
// 6, gives null.
const MenuGroup* FindMenuGroup(char digit) {
  for (const MenuGroup& group : kGroups) {
    if (group.digit == digit) return &group;
  }
  return nullptr;
}
