#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The city and airport databases: menu entries 1B and 1C search CITIES.DAT or
// AIRPORTS.DAT for a word, offer the matching records in the list picker and
// keep the chosen one as the selected city or airport.
void SearchCity();
void SearchAirport();

// The 1-based byte position from which the line-by-line search of the file
// may begin: the start of the first line after the last 4096-byte block that
// holds no match of the word. 1 when the file cannot be read.
std::int32_t SkipToFirstMatch(const std::string& fileName, const std::string& searchWord);

// The line search behind both menu entries: from SkipToFirstMatch's position,
// every line that holds the word (as PlaceWordPattern matches it) is handed to
// onMatch, in file order, until maxRecords matched or the file ends. A line
// longer than kLongestPlaceRecord is passed over and counted in
// tooLongRecords. With pollEscape the keyboard is looked at before every
// line, and between the pieces of a long one, and Escape ends the search.
// Returns true when Escape ended it.
bool SearchDatabase(const std::string& fileName, const std::string& searchWord, int maxRecords, bool pollEscape,
                    const std::function<void(const std::string& line)>& onMatch, long* tooLongRecords = nullptr);
