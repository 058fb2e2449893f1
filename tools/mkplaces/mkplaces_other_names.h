#pragma once
#include <string>
#include <vector>

// The other names a city record keeps, so that a search finds the place by
// a name people use for it: in Latin letters as they write it (Moskva,
// Athina, Kyiv), or in its own script, which the search spells in Latin
// letters as mkplaces spells the record (Москва as Moskva, 北京 as bei jing).
//
// Every name is spelt in PC characters; a spelling that folds (as the
// search folds letters) to the record's name or to one kept already is left
// out, and so is one that stands whole inside another: a search that finds
// the shorter finds the longer too. What remains is kept up to
// kMostOtherNamesBytes, the shorter names first, since the few places with
// hundreds of names (capitals in every language) would otherwise make up
// much of the file.
inline constexpr std::size_t kMostOtherNamesBytes = 400;

// The other names, kOtherNamesSeparator between them, for a record whose
// name (PC characters) is `name`, from the UTF-8 names of the source.
std::string OtherNamesText(const std::string& name, const std::vector<std::string>& utf8Names);

// GeoNames' alternatenames: names separated by commas.
std::vector<std::string> CommaSeparatedNames(const std::string& utf8);
