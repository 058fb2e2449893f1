#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace pc {
class DosFileSystem;
}

// Reads the records of a database one line after another from an open
// channel, holding at most kLongestPlaceRecord bytes of one: a longer line
// is passed over without being kept, however long it is, so a file without
// line ends costs no more memory than a short one. A line ends at CR, LF or
// CR LF, as the channel's own line reading ends it.
class PlaceRecordReader {
 public:
  enum class Result { kRecord, kTooLong, kEnd, kStopped };

  PlaceRecordReader(pc::DosFileSystem& dos, int channel, int pieceBytes);
  // The next record into `record`. kTooLong after passing over a line that
  // was too long; kStopped when keepGoing, asked between the pieces of such a
  // line, said no.
  Result Next(std::string& record, const std::function<bool()>& keepGoing);

 private:
  // Reads the next piece; false at the end of the file or on an error.
  bool ReadPiece();

  pc::DosFileSystem& dos_;
  int channel_;
  int pieceBytes_;
  std::string piece_;
  std::size_t at_ = 0;       // next unread byte of piece_
  bool ended_ = false;
  bool skipLineFeed_ = false;  // a CR ended the last piece: an LF first in the next one belongs to it
};
