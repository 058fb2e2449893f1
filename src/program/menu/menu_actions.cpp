/*
 * Ties the digit and letters of each menu group to the functions they run. A letter's position
 * picks the action, so both lists must keep the same order. FindMenuGroup returns a pointer into
 * the constant table, or nullptr for a digit that heads no group.
 */
#include "menu/menu_actions.h"

#include "display/map_display.h"
#include "gps/data_sources.h"
#include "maps/map_selection.h"
#include "maps/map_views.h"
#include "places/place_search.h"
#include "places/place_view.h"
#include "menu/preferences.h"
#include "world/coastline_map.h"

namespace {

// Entries of groups 1 to 3 that this build does not have yet are nullptr.
const MenuGroup kGroups[] = {
    {'1', 0, "ABCDE", {SelectMapFile, SearchCity, SearchAirport, SelectDataSource, SelectLogFile}},
    {'2', 6, "ABCD", {ViewMap, StartMapDisplay, ShowPlaceView, ShowCoastlineMap, nullptr}},
    {'3', 11, "A", {CalibrateMap, nullptr, nullptr, nullptr, nullptr}},
    {'4', 13, "ABCDE",
     {ToggleMapInversion, ChoosePointerShape, ToggleTraceOfTrip, ChooseDisplayUnits, ChooseNmeaSentence}},
};

}  // namespace

const MenuGroup* FindMenuGroup(char digit) {
  for (const MenuGroup& group : kGroups) {
    if (group.digit == digit) return &group;
  }
  return nullptr;
}
