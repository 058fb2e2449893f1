#pragma once
#include <cstddef>
#include <string>

namespace host {

// Gives every sentence from a live far end a line of its own, ended as the
// program reads lines: up to a CR. Phone apps and multiplexers often end
// their lines with LF alone, which the program would run together into one
// over-long line; so a lone LF gets its CR. Many receivers put binary frames
// (u-blox UBX) or NUL padding between sentences with no line end before the
// next "$", which the program would read as the start of that sentence's
// line; so the bytes of a line that does not begin with "$" are held until
// its line end, and dropped when a "$" comes first. A "$" inside a line that
// began with one starts a new line: NMEA keeps "$" for the start of a
// sentence, so no whole sentence is cut by this. Replayed logs and scripted
// output do not pass here: they stay byte for byte.
class SentenceLineEnds {
 public:
  // More of a line without "$" than this is passed on as it is, up to its end.
  static constexpr std::size_t kLongestHeld = 512;

  // Rewrites the bytes of one read in place; a line may span reads.
  void Mend(std::string& bytes);

 private:
  enum class Line { kStart, kSentence, kHeld, kPassed };
  Line line_ = Line::kStart;
  bool afterCarriageReturn_ = false;
  std::string held_;  // the line so far, while it is kHeld
};

}  // namespace host
