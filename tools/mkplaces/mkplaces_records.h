#pragma once
#include <string>
#include <vector>

#include "mkplaces/mkplaces_inputs.h"
#include "mkplaces/mkplaces_options.h"
#include "places/place_records.h"

// What became of the places of an input, for the summary line.
struct PlaceCounts {
  long read = 0;
  long written = 0;
  long respelt = 0;      // a text spelt in Latin letters, or the source's ASCII name taken
  long cut = 0;          // a text cut to the longest a field takes
  long toldApart = 0;    // a name shared with others, given its country (and region where that is not enough)
  long marked = 0;       // a double quote or a control character replaced
  long unspelt = 0;      // a text that lost characters without any Latin spelling
  long leftOutByType = 0;
  long noPosition = 0;
  long positionOutOfRange = 0;
  long altitudeOutOfRange = 0;
  long noName = 0;
  long noId = 0;
};

// Turns the places of an input into database records. Cities are kept until
// the end, since a name is told apart only once every place is known.
class PlaceRecordMaker {
 public:
  explicit PlaceRecordMaker(const MkplacesOptions& options) : options_(options) {}
  void Add(const PlaceRow& row);
  // The records, CR LF after each.
  std::string Records();
  const PlaceCounts& counts() const { return counts_; }

 private:
  struct CityEntry {
    CityRecordToWrite city;  // its name in PC characters
    std::string country;  // as the source writes it
    std::string region;   // the first division of the country (a US state), as the source writes it
  };
  // The PC text of one field of the row; a name may be the row's ASCII name.
  std::string Field(const PlaceRow& row, const std::string* utf8, bool name);

  const MkplacesOptions& options_;
  PlaceCounts counts_;
  std::vector<CityEntry> cities_;
  std::vector<AirportRecordToWrite> airports_;
  bool respelt_ = false, cut_ = false, unspelt_ = false, marked_ = false;
};

// The summary of one conversion: how many written, respelt, cut, told apart
// and dropped, and why.
std::string PlaceSummary(const PlaceCounts& counts, const std::string& outPath, const std::string& encoding);
// Why nothing could be written, for the error line.
std::string DroppedReasons(const PlaceCounts& counts);
