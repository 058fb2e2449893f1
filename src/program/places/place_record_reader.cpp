#include "places/place_record_reader.h"

#include <algorithm>

#include "pc/dos/dos_files.h"
#include "places/place_records.h"

PlaceRecordReader::PlaceRecordReader(pc::DosFileSystem& dos, int channel, int pieceBytes)
    : dos_(dos), channel_(channel), pieceBytes_(std::max(pieceBytes, 1)) {}

bool PlaceRecordReader::ReadPiece() {
  for (;;) {
    piece_.clear();
    at_ = 0;
    if (ended_) return false;
    // The last piece comes with the error that the file ended; its bytes count.
    if (dos_.ReadBytes(channel_, pieceBytes_, piece_) != 0) ended_ = true;
    if (skipLineFeed_ && !piece_.empty()) {
      if (piece_[0] == '\n') at_ = 1;
      skipLineFeed_ = false;
    }
    // A piece that held only the LF of the last line's end holds nothing of the next.
    if (at_ < piece_.size()) return true;
  }
}

PlaceRecordReader::Result PlaceRecordReader::Next(std::string& record, const std::function<bool()>& keepGoing) {
  record.clear();
  bool tooLong = false;
  bool any = false;  // a byte of this line, or its end, was seen
  for (;;) {
    if (at_ >= piece_.size()) {
      if (!ReadPiece()) {
        if (!any) return Result::kEnd;
        return tooLong ? Result::kTooLong : Result::kRecord;  // the last line has no line end
      }
      if (tooLong && !keepGoing()) return Result::kStopped;
    }
    any = true;
    const char* begin = piece_.data() + at_;
    const char* end = piece_.data() + piece_.size();
    const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
    if (!tooLong) {
      if (record.size() + std::size_t(stop - begin) > kLongestPlaceRecord) {
        tooLong = true;
        record.clear();
        record.shrink_to_fit();
      } else {
        record.append(begin, stop);
      }
    }
    at_ = std::size_t(stop - piece_.data());
    if (stop == end) continue;
    ++at_;
    if (*stop == '\r') {
      if (at_ < piece_.size()) {
        if (piece_[at_] == '\n') ++at_;
      } else {
        skipLineFeed_ = true;
      }
    }
    return tooLong ? Result::kTooLong : Result::kRecord;
  }
}
