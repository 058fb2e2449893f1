#pragma once
#include <functional>
#include <istream>
#include <map>
#include <string>

#include "mkplaces/mkplaces_encoding.h"
#include "mkplaces/mkplaces_options.h"

// One place of the input: its values by lower-case key, as UTF-8 text; empty
// values are left out.
using PlaceRow = std::map<std::string, std::string>;

// Each place of the input is handed on as soon as it is read, so that a list
// of a hundred thousand places never stands in memory whole.
using PlaceRowSink = std::function<void(const PlaceRow&)>;

// The format of a file by its content: GeoNames' table (19 tab-separated
// columns, the first a number), JSON (an array or object first), else CSV.
PlaceInputFormat DetectPlaceFormat(const std::string& path);

// Each reader returns false with a message in `error`. `decoder` is null for
// UTF-8 input; the stream readers get their text already decoded.
bool ReadJsonPlaces(std::istream& in, const std::string& path, const PlaceRowSink& sink, std::string& error);
bool ReadGeoNamesPlaces(std::istream& in, const PlaceRowSink& sink, std::string& error);
bool ReadCsvPlaces(const std::string& path, TextDecoder* decoder, const PlaceRowSink& sink, std::string& error);
