#pragma once
#include <string>
#include <vector>

#include "mkplaces/mkplaces_inputs.h"
#include "mkplaces/mkplaces_name_counts.h"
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
  long withOtherNames = 0;  // a city that keeps other names beside its own
};

// Turns the places of an input into database records, each as it is read,
// so that memory stays the same however long the list: a city list is read
// twice, first to count the names (CountName for every row, then
// FinishCounting), since a name shared by several places is told apart by
// its country; then Add writes every record.
class PlaceRecordMaker {
 public:
  // Records are appended to `out`, which the caller empties when it likes.
  PlaceRecordMaker(const MkplacesOptions& options, std::string& out) : options_(options), out_(out) {}
  bool CountsNamesFirst() const { return !options_.airports; }
  void CountName(const PlaceRow& row);
  void FinishCounting() { sharedNames_.Finish(); }
  void Add(const PlaceRow& row);
  const PlaceCounts& counts() const { return counts_; }

 private:
  // What a row gives a city or an airport, once it is known to be written:
  // its name in PC characters and where it lies.
  struct Place {
    std::string name;
    std::string nameAsGiven;  // the source's own name, when the record takes its ASCII one
    double longitude = 0, latitude = 0, feet = 0;
  };
  // The place of the row, or false (counted in counts_) when it cannot be written.
  bool PlaceOf(const PlaceRow& row, Place& place);
  // The PC text of one field of the row; a name may be the row's ASCII name.
  std::string Field(const PlaceRow& row, const std::string* utf8, bool name, std::string* nameAsGiven = nullptr);
  void AddCity(const PlaceRow& row, const Place& place);
  void AddAirport(const PlaceRow& row, const Place& place);

  const MkplacesOptions& options_;
  std::string& out_;
  PlaceCounts counts_;
  SharedPlaceNames sharedNames_;
  bool respelt_ = false, cut_ = false, unspelt_ = false, marked_ = false;
};

// The summary of one conversion: how many written, respelt, cut, told apart
// and dropped, and why.
std::string PlaceSummary(const PlaceCounts& counts, const std::string& outPath, const std::string& encoding);
// Why nothing could be written, for the error line.
std::string DroppedReasons(const PlaceCounts& counts);
