#include "host/receivers/sentence_line_ends.h"

namespace host {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kSentenceStart = '$';

}  // namespace

void SentenceLineEnds::Mend(std::string& bytes) {
  std::string out;
  for (char byte : bytes) {
    if (byte == kLineFeed) {
      if (!afterCarriageReturn_) out += kCarriageReturn;
      lineHasBytes_ = false;
    } else if (byte == kCarriageReturn) {
      lineHasBytes_ = false;
    } else {
      if (byte == kSentenceStart && lineHasBytes_) {
        out += kCarriageReturn;
        out += kLineFeed;
      }
      lineHasBytes_ = true;
    }
    out += byte;
    afterCarriageReturn_ = byte == kCarriageReturn;
  }
  bytes.swap(out);
}

}  // namespace host
