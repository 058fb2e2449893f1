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

// A bit for each line end among the first min(64, count) bytes: each LF,
// and each CR that no LF follows in them. A CR LF is so one bit, at its LF,
// and a line costs one bit to find, whatever its ending.
inline __attribute__((always_inline)) std::uint64_t LineEndBits(const char* p, std::size_t count) {
  std::uint64_t returns = 0, feeds = 0;
#ifdef __SSE2__
  if (count >= 64) {
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      returns |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))))) << (16 * k);
      feeds |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))))) << (16 * k);
    }
    return feeds | (returns & ~(feeds >> 1));
  }
#endif
  for (std::size_t k = 0; k < count && k < 64; ++k) {
    if (p[k] == '\r') returns |= std::uint64_t(1) << k;
    if (p[k] == '\n') feeds |= std::uint64_t(1) << k;
  }
  return feeds | (returns & ~(feeds >> 1));
}

}  // namespace

bool PlaceRecordReader::PassOver(std::size_t until, const std::function<bool()>& keepGoing) {
  if (!keepGoing || at_ == until) {
    if (until != at_) asked_ = false;
    at_ = until;
    return true;
  }
  // The line ends are found 64 bytes at a time, and keepGoing is asked once
  // for each of them: once before each line, with nothing else done a line.
  const char* data = bytes_.data();
  std::size_t lineStart = at_;  // the start of the line asked for next
  bool skipAsk = asked_;        // the line at at_ was asked for already
  bool afterReturn = false;     // the block before ended in a CR
  for (std::size_t block = at_; block < until; block += 64) {
    const std::size_t count = std::min<std::size_t>(64, until - block);
    std::uint64_t ends = LineEndBits(data + block, count);
    // The LF of a CR LF that the blocks split: its CR ended the line.
    if (afterReturn && data[block] == '\n') ends &= ~std::uint64_t(1);
    afterReturn = data[block + count - 1] == '\r';
    if (ends == 0) continue;
    const std::size_t lastEnd = block + 63 - std::size_t(__builtin_clzll(ends));
    for (std::uint64_t left = ends; left != 0; left &= left - 1) {
      if (skipAsk) {
        skipAsk = false;
        continue;
      }
      if (keepGoing()) continue;
      // Told to stop before the line that ends at this end: it begins after the one before.
      for (std::uint64_t before = ends & ~left; before != 0; before &= before - 1) {
        lineStart = AfterLineEnd(block + std::size_t(__builtin_ctzll(before)));
      }
      at_ = lineStart;
      asked_ = false;
      return false;
    }
    lineStart = AfterLineEnd(lastEnd);
    skipAsk = false;
  }
  // The last line of the file may have no end, and is asked for all the same.
  if (lineStart < until && !skipAsk && !keepGoing()) {
    at_ = lineStart;
    asked_ = false;
    return false;
  }
  at_ = until;
  asked_ = false;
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
