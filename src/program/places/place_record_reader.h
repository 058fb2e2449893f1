#pragma once
#include <cstddef>
#include <functional>
#include <string>

class PlaceWordPattern;

namespace pc {
class DosFileSystem;
}

// Reads the records of a database one line after another from an open
// channel, a piece of pieceBytes at a time, holding at most
// kLongestPlaceRecord bytes of one: a longer line is passed over without
// being kept, however long it is, so a file without line ends costs no more
// memory than a short one. A line ends at CR, LF or CR LF, as the channel's
// own line reading ends it.
class PlaceRecordReader {
 public:
  enum class Result { kRecord, kTooLong, kEnd, kStopped };

  PlaceRecordReader(pc::DosFileSystem& dos, int channel, int pieceBytes);
  // The next record that holds the word (with no word, the next record) into
  // `record`. kTooLong after passing over a line that was too long, whether
  // it held the word or not. keepGoing is asked before every line, also
  // before each one that does not hold the word, and between the pieces of a
  // line that is too long; kStopped when it said no, and the next call goes
  // on with the line it was asked for.
  //
  // The lines that do not hold the word are passed over by looking for the
  // word in all the lines of a piece at once, not line by line: that is what
  // lets a search through millions of lines run at the pace of reading them.
  Result Next(std::string& record, const std::function<bool()>& keepGoing, const PlaceWordPattern* word = nullptr);

 private:
  // Moves the unread bytes to the front and appends the next piece; false
  // at the end of the file (or on an error) with nothing appended.
  bool ReadPiece();
  // The end of the last whole line among the unread bytes: after its CR, LF
  // or CR LF; a CR last in the buffer is not yet known to be whole, since
  // its LF may begin the next piece. At the end of the file, the end.
  std::size_t WholeLinesEnd() const;
  // The last CR or LF in [from, to), npos when none.
  std::size_t LastLineEndBefore(std::size_t from, std::size_t to) const;
  // Where the line that begins at `from` ends (its CR or LF, or `limit`).
  std::size_t LineEndFrom(std::size_t from, std::size_t limit) const;
  // Moves past the line end at `lineEnd` (CR LF as one).
  std::size_t AfterLineEnd(std::size_t lineEnd) const;
  // Asks keepGoing once for the line at the read position.
  bool AskBeforeLine(const std::function<bool()>& keepGoing);
  // Passes over lines up to `until` (a line start), asking before each;
  // false when told to stop, at the line it was asked for.
  bool PassOver(std::size_t until, const std::function<bool()>& keepGoing);
  // Passes over the rest of a line longer than the limit, reading on.
  Result PassOverLongLine(const std::function<bool()>& keepGoing);

  pc::DosFileSystem& dos_;
  int channel_;
  int pieceBytes_;
  std::string bytes_;       // the unread bytes from at_ on, and the ones before it not yet dropped
  std::size_t at_ = 0;      // the start of the next line
  bool ended_ = false;      // the file has no more bytes
  bool asked_ = false;      // keepGoing was asked for the line at at_
  std::string piece_;       // the piece just read, kept for its capacity
};
