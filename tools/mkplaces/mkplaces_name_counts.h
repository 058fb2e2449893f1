#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Which names are shared by several places, and which of them within one
// country as well, learnt in a first pass over the input so that the second
// can write each record as it reads it. A place list of thirteen million
// rows (GeoNames' allCountries) must not stand in memory: each place is one
// 64-bit word here, its name's hash with its country's number in the low
// bits, and once counted only the words of shared names are kept.
class SharedPlaceNames {
 public:
  // A place to be written, by its name as the search folds it (PlaceWordKey) and its country.
  void Count(const std::string& nameKey, const std::string& country);
  // Ends the counting: from here on only the questions below.
  void Finish();
  bool NameShared(const std::string& nameKey) const;
  bool SharedInCountry(const std::string& nameKey, const std::string& country) const;

 private:
  std::uint64_t WordOf(const std::string& nameKey, const std::string& country);
  std::uint64_t WordOf(const std::string& nameKey, const std::string& country) const;

  std::unordered_map<std::string, std::uint16_t> countryNumbers_;  // 0 for none
  std::vector<std::uint64_t> places_;       // while counting: a word a place
  std::vector<std::uint64_t> sharedNames_;  // sorted: the name bits of names shared by several places
  std::vector<std::uint64_t> sharedInCountry_;  // sorted: the words shared by several places
};
