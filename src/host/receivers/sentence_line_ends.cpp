#include "host/receivers/sentence_line_ends.h"

namespace host {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kSentenceStart = '$';

}  // namespace

void SentenceLineEnds::Mend(std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + held_.size() + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (line_ == Line::kSentence || line_ == Line::kPassed) {
      // The rest of a line that goes on as it came, copied at once.
      std::size_t end = i;
      while (end < bytes.size() && bytes[end] != kLineFeed && bytes[end] != kCarriageReturn &&
             bytes[end] != kSentenceStart) {
        ++end;
      }
      if (end > i) {
        out.append(bytes, i, end - i);
        afterCarriageReturn_ = false;
        i = end;
        if (i == bytes.size()) break;
      }
    }
    const char byte = bytes[i];
    if (byte == kLineFeed || byte == kCarriageReturn) {
      // A line without a sentence goes on as it came, now that it has ended.
      out += held_;
      held_.clear();
      if (byte == kLineFeed && !afterCarriageReturn_) out += kCarriageReturn;
      out += byte;
      line_ = Line::kStart;
    } else if (byte == kSentenceStart) {
      if (line_ == Line::kSentence || line_ == Line::kPassed) {
        out += kCarriageReturn;
        out += kLineFeed;
      }
      held_.clear();  // binary or padding before the sentence
      out += byte;
      line_ = Line::kSentence;
    } else {
      // Only a line not yet known for a sentence gets here: a sentence's or
      // a passed line's other bytes were copied above.
      line_ = Line::kHeld;
      held_ += byte;
      if (held_.size() > kLongestHeld) {
        out += held_;
        held_.clear();
        line_ = Line::kPassed;
      }
    }
    afterCarriageReturn_ = byte == kCarriageReturn;
  }
  bytes.swap(out);
}

}  // namespace host
