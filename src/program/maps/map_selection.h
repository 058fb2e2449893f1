#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Choosing the map picture (menu 1A) and indexing its lines, so that the
// picture loader can reach any window with one seek.

// Menu 1A: lets the user pick one of the "*.CGA" files of the current
// directory into mapFileName and indexes it. A cancelled choice, and a file
// that cannot be indexed, leave no map selected (mapFileName empty).
void SelectMapFile();

// Scans mapFileName once, in large reads, and records in
// mapLineIndex[k] the 1-based byte position of picture line k (1 to H) and in
// mapLineIndex[H+1] the file length plus 1; sets mapLineCount to H.
// A file the loader could not be trusted with (a first line that is not a
// number, a line without CR LF, a line longer than kLongestPictureLine bytes,
// more or fewer picture lines than H) is refused: the reason goes through
// ShowStatus, mapFileName and mapLineIndex are emptied and mapLineCount is 0.
// Returns true when the map was indexed.
bool IndexMapFile();

// Why a picture file cannot be indexed; the loader could not be trusted with it.
enum class IndexFault {
  kNone,
  kNotReadable,
  kFirstLineNotANumber,
  kNoHeaderLines,
  kLastLineUnended,
  kLineTooLong,
  kCrWithoutLf,
  kLfWithoutCr,
  kTooManyLines,
  kTooFewLines,
  kTooLarge,
};

// The message a refused file gets ("MAP FILE REFUSED: ..."); empty for kNone.
std::string IndexFaultMessage(IndexFault fault);

// H from line 1 of the picture file `name` (without blanks), read as the
// index takes it: a whole number from 0 up with blanks around it, and no more
// of the file read than one line may hold.
IndexFault ReadMapLineCount(const std::string& name, int& lineCount);

// The scan of IndexMapFile into the caller's storage, with no message: for a
// map the moving-map display changes to, whose index must not replace the
// shown map's until it is complete.
IndexFault IndexPictureLines(const std::string& name, std::int16_t& lineCount, std::vector<std::int32_t>& index);
