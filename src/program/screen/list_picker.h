#pragma once
#include <string>

// Lets the user choose one of pickItems 1..pickCount, 13 a page, by its letter;
// "N" turns to the next page. Sets pickResult, or leaves it on Escape.
void PickFromList();
// Sorts pickItems 1..pickCount ascending first.
void PickFromSortedList();

// Offers the count files matching pattern (as CountFiles just counted them) in
// the sorted picker. The chosen name as the listing gives it (blank-padded to
// 12 characters), or empty after Escape; pickItems is released afterwards.
std::string PickListedFile(const std::string& pattern, int count);

// A key text with a to z taken to upper case (only those letters change).
std::string UpperCaseKey(std::string key);
