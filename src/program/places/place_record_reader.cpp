#include "places/place_record_reader.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "pc/dos/dos_files.h"
#include "places/place_records.h"
#include "places/place_word.h"
#include "util/byte_scan.h"

PlaceRecordReader::PlaceRecordReader(pc::DosFileSystem& dos, int channel, int pieceBytes)
    // A piece never holds more than a whole record may: so only a line that
    // began in an earlier piece can be too long.
    : dos_(dos), channel_(channel), pieceBytes_(std::clamp(pieceBytes, 1, int(kLongestPlaceRecord))) {}

bool PlaceRecordReader::ReadPiece() {
  if (ended_) return false;
  bytes_.erase(0, at_);
  at_ = 0;
  // The last piece comes with the error that the file ended; its bytes count.
  if (dos_.ReadBytes(channel_, pieceBytes_, piece_) != 0) ended_ = true;
  bytes_ += piece_;
  return true;
}

std::size_t PlaceRecordReader::LastLineEndBefore(std::size_t from, std::size_t to) const {
  const char* begin = bytes_.data() + from;
  const auto* lineFeed = static_cast<const char*>(memrchr(begin, '\n', to - from));
  const auto* carriageReturn = static_cast<const char*>(memrchr(begin, '\r', to - from));
  std::size_t last = std::string::npos;
  if (lineFeed != nullptr) last = std::size_t(lineFeed - bytes_.data());
  if (carriageReturn != nullptr && (last == std::string::npos || std::size_t(carriageReturn - bytes_.data()) > last)) {
    last = std::size_t(carriageReturn - bytes_.data());
  }
  return last;
}

std::size_t PlaceRecordReader::WholeLinesEnd() const {
  if (ended_) return bytes_.size();
  std::size_t last = LastLineEndBefore(at_, bytes_.size());
  // A CR last ends a whole line, but whether it is CR or CR LF the next piece tells.
  if (last != std::string::npos && last + 1 == bytes_.size() && bytes_[last] == '\r') {
    last = LastLineEndBefore(at_, last);
  }
  return last == std::string::npos ? at_ : AfterLineEnd(last);
}

std::size_t PlaceRecordReader::LineEndFrom(std::size_t from, std::size_t limit) const {
  const char* begin = bytes_.data();
  const char* p = begin + from;
  const char* const end = begin + limit;
#ifdef __SSE2__
  // Sixteen bytes at a time: a search passes over every line end of the file.
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed)));
    if (ends != 0) return std::size_t(p - begin) + std::size_t(__builtin_ctz(unsigned(ends)));
  }
#endif
  const char* found = byte_scan::FindFirst(
      p, end, [](std::uint64_t word) { return byte_scan::BytesEqual(word, '\r') | byte_scan::BytesEqual(word, '\n'); },
      [](unsigned char c) { return c == '\r' || c == '\n'; });
  return std::size_t(found - begin);
}

std::size_t PlaceRecordReader::AfterLineEnd(std::size_t lineEnd) const {
  if (bytes_[lineEnd] == '\r' && lineEnd + 1 < bytes_.size() && bytes_[lineEnd + 1] == '\n') return lineEnd + 2;
  return lineEnd + 1;
}

bool PlaceRecordReader::AskBeforeLine(const std::function<bool()>& keepGoing) {
  if (asked_ || !keepGoing) return true;
  if (!keepGoing()) return false;
  asked_ = true;
  return true;
}

namespace {

// A bit for each CR or LF among the first min(16, count) bytes.
inline __attribute__((always_inline)) unsigned LineEndBits(const char* p, std::size_t count) {
#ifdef __SSE2__
  if (count >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
  }
#endif
  unsigned bits = 0;
  for (std::size_t k = 0; k < count && k < 16; ++k) {
    if (p[k] == '\r' || p[k] == '\n') bits |= 1u << k;
  }
  return bits;
}

}  // namespace

bool PlaceRecordReader::PassOver(std::size_t until, const std::function<bool()>& keepGoing) {
  if (!keepGoing) {
    if (until != at_) asked_ = false;
    at_ = until;
    return true;
  }
  // The line ends are found sixteen bytes at a time, each block once,
  // however many lines it holds.
  const char* data = bytes_.data();
  std::size_t block = at_;
  unsigned ends = LineEndBits(data + block, until - block);
  while (at_ < until) {
    if (!AskBeforeLine(keepGoing)) return false;
    std::size_t lineEnd = until;  // the last line of the file may have no end
    for (;;) {
      if (ends != 0) {
        const std::size_t end = block + std::size_t(__builtin_ctz(ends));
        ends &= ends - 1;
        if (end < at_) continue;  // the LF of a CR LF already passed
        lineEnd = end;
        break;
      }
      block += 16;
      if (block >= until) break;
      ends = LineEndBits(data + block, until - block);
    }
    at_ = lineEnd == until ? until : AfterLineEnd(lineEnd);
    asked_ = false;
  }
  return true;
}

PlaceRecordReader::Result PlaceRecordReader::PassOverLongLine(const std::function<bool()>& keepGoing) {
  for (;;) {
    const std::size_t end = LineEndFrom(at_, bytes_.size());
    // A CR last may have its LF in the next piece.
    const bool lastReturn = end + 1 == bytes_.size() && bytes_[end] == '\r' && !ended_;
    if (end < bytes_.size() && !lastReturn) {
      at_ = AfterLineEnd(end);
      asked_ = false;
      return Result::kTooLong;
    }
    at_ = end;  // drops what was read of the line, keeping a CR that may end it
    if (!ReadPiece()) {
      at_ = bytes_.size();
      asked_ = false;
      return Result::kTooLong;
    }
    if (keepGoing && !keepGoing()) return Result::kStopped;
  }
}

PlaceRecordReader::Result PlaceRecordReader::Next(std::string& record, const std::function<bool()>& keepGoing,
                                                  const PlaceWordPattern* word) {
  record.clear();
  if (word != nullptr && word->empty()) word = nullptr;  // an empty word is in every line
  for (;;) {
    const std::size_t whole = WholeLinesEnd();
    if (whole == at_) {
      if (ended_) return Result::kEnd;
      if (bytes_.size() - at_ > kLongestPlaceRecord) {
        if (!AskBeforeLine(keepGoing)) return Result::kStopped;
        return PassOverLongLine(keepGoing);
      }
      ReadPiece();
      continue;
    }
    // The first line may have come in several pieces, and be too long; each
    // line behind it lies in the last piece.
    const std::size_t firstEnd = LineEndFrom(at_, whole);
    if (firstEnd - at_ > kLongestPlaceRecord) {
      if (!AskBeforeLine(keepGoing)) return Result::kStopped;
      at_ = firstEnd == whole ? whole : AfterLineEnd(firstEnd);
      asked_ = false;
      return Result::kTooLong;
    }
    // The first line that may hold the word: the one where its first match
    // among the whole lines begins. Every line before it holds none, or that
    // match would have been found first.
    std::size_t candidate = at_;
    if (word != nullptr) {
      const std::size_t found = word->FindIn(bytes_.data() + at_, whole - at_);
      if (found == whole - at_) {
        candidate = whole;
      } else {
        const std::size_t last = LastLineEndBefore(at_, at_ + found);
        candidate = last == std::string::npos ? at_ : last + 1;
        // The LF of a CR LF belongs to the line before it.
        if (candidate > at_ && bytes_[candidate - 1] == '\r' && bytes_[candidate] == '\n') ++candidate;
      }
    }
    if (!PassOver(candidate, keepGoing)) return Result::kStopped;
    if (at_ == whole) continue;
    if (!AskBeforeLine(keepGoing)) return Result::kStopped;
    const std::size_t lineEnd = LineEndFrom(at_, whole);
    const char* line = bytes_.data() + at_;
    const std::size_t length = lineEnd - at_;
    at_ = lineEnd == whole ? whole : AfterLineEnd(lineEnd);
    asked_ = false;
    // A match found across a line end (a "?" on it) is none.
    if (word != nullptr && word->FindIn(line, length) == length) continue;
    record.assign(line, length);
    return Result::kRecord;
  }
}
