#pragma once
#include <string>
#include <vector>

// Sorts entries 1 to count of list in place by unsigned character codes (a
// prefix before the longer text); descending when the flag is non-zero. A count
// larger than the list holds is cut to its last entry.
void SortStrings(std::vector<std::string>& list, int count, int descending);
