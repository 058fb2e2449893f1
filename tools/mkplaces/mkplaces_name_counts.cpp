#include "mkplaces/mkplaces_name_counts.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

// The low bits of a word number the country: 65535 countries are more than
// any list has; beyond them a country's hash stands in.
constexpr int kCountryBits = 16;
constexpr std::uint64_t kCountryMask = (std::uint64_t(1) << kCountryBits) - 1;
// The name's hash keeps 48 bits: among thirteen million names two unlike
// ones share them less than once in three such lists, and then only give
// two places their country that did not need it.
std::uint64_t NameBits(const std::string& nameKey) {
  return std::uint64_t(std::hash<std::string_view>{}(nameKey)) & ~kCountryMask;
}

// The sorted values that occur more than once in a sorted list, each once.
std::vector<std::uint64_t> Repeated(const std::vector<std::uint64_t>& sorted, std::uint64_t mask) {
  std::vector<std::uint64_t> repeated;
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    const std::uint64_t value = sorted[i] & mask;
    if ((sorted[i + 1] & mask) == value && (repeated.empty() || repeated.back() != value)) repeated.push_back(value);
  }
  return repeated;
}

}  // namespace

std::uint64_t SharedPlaceNames::WordOf(const std::string& nameKey, const std::string& country) {
  std::uint64_t number = 0;
  if (!country.empty()) {
    auto found = countryNumbers_.find(country);
    if (found != countryNumbers_.end()) {
      number = found->second;
    } else if (countryNumbers_.size() < kCountryMask) {
      number = countryNumbers_.size() + 1;
      countryNumbers_.emplace(country, std::uint16_t(number));
    } else {
      number = std::hash<std::string>{}(country) & kCountryMask;
    }
  }
  return NameBits(nameKey) | number;
}

std::uint64_t SharedPlaceNames::WordOf(const std::string& nameKey, const std::string& country) const {
  std::uint64_t number = 0;
  if (!country.empty()) {
    auto found = countryNumbers_.find(country);
    number = found != countryNumbers_.end() ? found->second : std::hash<std::string>{}(country) & kCountryMask;
  }
  return NameBits(nameKey) | number;
}

void SharedPlaceNames::Count(const std::string& nameKey, const std::string& country) {
  places_.push_back(WordOf(nameKey, country));
}

void SharedPlaceNames::Finish() {
  // Sorted by name first: each name's places, and within it each country's, stand together.
  std::sort(places_.begin(), places_.end());
  sharedNames_ = Repeated(places_, ~kCountryMask);
  sharedInCountry_ = Repeated(places_, ~std::uint64_t(0));
  places_.clear();
  places_.shrink_to_fit();
}

bool SharedPlaceNames::NameShared(const std::string& nameKey) const {
  return std::binary_search(sharedNames_.begin(), sharedNames_.end(), NameBits(nameKey));
}

bool SharedPlaceNames::SharedInCountry(const std::string& nameKey, const std::string& country) const {
  return std::binary_search(sharedInCountry_.begin(), sharedInCountry_.end(), WordOf(nameKey, country));
}
