// mkplaces cities|airports IN OUT.DAT: a list of places (a JSON array of
// objects, CSV with a header line, or GeoNames' tab-separated table) written
// as the program's city or airport database: quoted texts, longitude before
// latitude, altitude in feet, CR LF.
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "host/output_file.h"
#include "mkplaces/mkplaces_encoding.h"
#include "mkplaces/mkplaces_inputs.h"
#include "mkplaces/mkplaces_options.h"
#include "mkplaces/mkplaces_records.h"
#include "tool_arguments.h"
#include "tool_commands.h"

namespace {

constexpr char kCommand[] = "mkplaces";

// The encoding chosen or found ("" for UTF-8), and its name for the summary.
bool ChooseEncoding(const MkplacesOptions& options, std::string& encoding, std::string& encodingName, std::string& error) {
  encoding = options.encoding;
  // A named encoding is taken as it is, without looking at the file; whether the name is known
  // shows in ReadPlaces.
  if (encoding.empty()) {
    bool readable = false;
    std::optional<std::int64_t> invalid = FirstInvalidUtf8(options.input, readable);
    // Asked before the result is used, since a file that could not be read tells nothing about its
    // encoding.
    if (!readable) {
      error = "cannot read " + options.input;
      return false;
    }
    if (invalid) {
      // Latin-1 has a character for each of the 256 byte values, so no byte of the input can be
      // invalid in it.
      encoding = "ISO-8859-1";
      // Printed one higher, so that offset 0 is told as byte 1.
      std::printf("mkplaces: %s is not UTF-8 (byte %lld is not): read as Latin-1\n", options.input.c_str(),
                  static_cast<long long>(*invalid + 1));
    }
  }
  encodingName = encoding.empty() ? "UTF-8" : encoding == "ISO-8859-1" ? "Latin-1" : encoding;
  return true;
}

// Hands every place of the input to the sink, read in the encoding.
bool ReadPlaces(const MkplacesOptions& options, const std::string& encoding, const PlaceRowSink& sink, std::string& error) {
  // The decoder stays null for UTF-8, which is read without conversion. It is made anew on each
  // call, as is the input stream below, so a second pass over the file starts from the beginning
  // with no state left from the first.
  std::unique_ptr<TextDecoder> decoder;
  if (!encoding.empty()) {
    decoder = std::make_unique<TextDecoder>(encoding);
    if (!decoder->Known()) {
      error = "unknown encoding " + encoding;
      return false;
    }
  }
  PlaceInputFormat format = options.format;
  if (format == PlaceInputFormat::kByContent) format = DetectPlaceFormat(options.input);
  // The CSV reader is given the file's name and the decoder, and opens the input itself; the other
  // two formats share the stream built below.
  if (format == PlaceInputFormat::kCsv) return ReadCsvPlaces(options.input, decoder.get(), sink, error);

  std::ifstream raw(options.input, std::ios::binary);
  if (!raw) {
    error = "cannot read " + options.input;
    return false;
  }
  // Declared before the stream that reads through it, so that it is destroyed after it.
  std::unique_ptr<DecodingStreamBuffer> decoding;
  std::istream decoded(nullptr);
  if (decoder) decoding = std::make_unique<DecodingStreamBuffer>(raw, *decoder);
  // The stream was made without a buffer and is in a failed state until now; setting a buffer
  // clears that. With no decoder it reads straight from the file's own buffer.
  decoded.rdbuf(decoder ? static_cast<std::streambuf*>(decoding.get()) : raw.rdbuf());
  if (format == PlaceInputFormat::kGeoNames) return ReadGeoNamesPlaces(decoded, sink, error);
  return ReadJsonPlaces(decoded, options.input, sink, error);
}

int RunMkplacesCommand(int argc, char** argv) {
  MkplacesOptions options;
  std::string error;
  // Mistakes in the command line are answered with the usage; failures from here on give just
  // their reason.
  if (!ParseMkplacesOptions(argc, argv, options, error) ||
      !tool_arguments::RefuseStandardOutput(options.output, "the summary goes there", error)) {
    return tool_arguments::UsageError(kCommand, kMkplacesUsage, error);
  }
  if (!tool_arguments::CheckInput(options.input, error)) return tool_arguments::Failure(kCommand, error);
  std::string encoding, encodingName;
  if (!ChooseEncoding(options, encoding, encodingName, error)) return tool_arguments::Failure(kCommand, error);
  std::string records;
  // The maker keeps hold of `records` and adds its output there, which the code below writes out
  // and empties.
  PlaceRecordMaker maker(options, records);
  // Some choices of options need the names of the whole input before the first record can be made.
  // The input is then read twice, and counting must be finished before Add is called.
  if (maker.CountsNamesFirst()) {
    if (!ReadPlaces(options, encoding, [&](const PlaceRow& row) { maker.CountName(row); }, error)) {
      return tool_arguments::Failure(kCommand, error);
    }
    maker.FinishCounting();
  }
  // Each record goes to the file as it is made, a large piece at a time.
  host::OutputFile output;
  // Opened after the counting pass, so an input that fails there never gets as far as the output
  // file.
  if (!output.Open(options.output)) return tool_arguments::Failure(kCommand, tool_arguments::CannotWrite(output.error()));
  const auto writeRecords = [&] {
    if (!records.empty()) std::fwrite(records.data(), 1, records.size(), output.stream());
    records.clear();
  };
  // 1 << 20 is 1048576 bytes. The size is tested after a record is added, so a piece may run over
  // by that record, and memory stays bounded however long the input is.
  constexpr std::size_t kPieceBytes = 1 << 20;
  const PlaceRowSink sink = [&](const PlaceRow& row) {
    maker.Add(row);
    if (records.size() >= kPieceBytes) writeRecords();
  };
  if (!ReadPlaces(options, encoding, sink, error)) return tool_arguments::Failure(kCommand, error);
  // Writes the last piece, which did not reach the size that triggers a write.
  writeRecords();
  const PlaceCounts& counts = maker.counts();
  // An empty database would only look like a successful conversion.
  if (counts.read == 0) {
    return tool_arguments::Failure(kCommand, options.input + " holds no places");
  }
  if (counts.written == 0) {
    std::string reasons = DroppedReasons(counts);
    // The types are a separate count from the dropped places, so they are joined on here, with a
    // comma when other reasons stand before them: "..., 12 left out by their type".
    if (counts.leftOutByType != 0) reasons += (reasons.empty() ? "" : ", ") + std::to_string(counts.leftOutByType) + " left out by their type";
    return tool_arguments::Failure(kCommand, "none of the " + std::to_string(counts.read) + " places of " + options.input +
                                                 " can be written: " + reasons);
  }
  if (!output.Commit()) return tool_arguments::Failure(kCommand, tool_arguments::CannotWrite(output.error()));
  // Printed after Commit has succeeded, so the summary never reports a database that could not be
  // put in place.
  std::printf("%s\n", PlaceSummary(counts, options.output, encodingName).c_str());
  return 0;
}

// One line for each operand and option, in --help.
const char kArguments[] =
    "  cities|airports  which database to make\n"
    "  IN         a JSON array of objects, a CSV file with a header line, or GeoNames' tab-separated table\n"
    "  OUT.DAT    the database to write (CITIES.DAT, AIRPORTS.DAT)\n"
    "  --format json|csv|geonames\n"
    "             the kind of IN, when its content does not tell\n"
    "  --encoding NAME\n"
    "             the encoding of IN (windows-1252, cp437 ...; UTF-8, else Latin-1, unless given)\n"
    "  --types T1,T2\n"
    "             OurAirports' types of airport kept (medium_airport,large_airport unless given)\n"
    "  --name KEY       the field of the place's name (name, city, location ... unless given)\n"
    "  --id KEY         the field of an airport's ID (ident, icao, gps_code ... unless given)\n"
    "  --latitude KEY   the field of the latitude in degrees (latitude, lat, latitude_deg ...)\n"
    "  --longitude KEY  the field of the longitude in degrees (longitude, lon, lng, longitude_deg ...)\n"
    "  --feet KEY       the field of the altitude in feet (elevation_ft ...)\n"
    "  --metres KEY     the field of the altitude in metres (elevation, dem ...)\n"
    "  --variation KEY  the field of an airport's magnetic variation text\n"
    "  --runways KEY    the field of an airport's runways text\n"
    "  --approaches KEY the field of an airport's approaches text\n";

const ToolCommandRegistration kMkplaces{"mkplaces", kMkplacesUsage, RunMkplacesCommand, kArguments};

}  // namespace
