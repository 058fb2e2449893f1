#pragma once
#include <string>

namespace host {

// Gives every sentence from a live far end a line of its own, ended as the
// program reads lines: up to a CR. Phone apps and multiplexers often end
// their lines with LF alone, which the program would run together into one
// over-long line; so a lone LF gets its CR. Many receivers put binary frames
// (u-blox UBX) or NUL padding between sentences with no line end before the
// next "$", which the program would read as the start of that sentence's
// line; so a "$" that follows other bytes on its line starts a new one. NMEA
// keeps "$" for the start of a sentence, so no sentence is cut by this.
// Replayed logs and scripted output do not pass here: they stay byte for byte.
class SentenceLineEnds {
 public:
  // Rewrites the bytes of one read in place; a line may span reads.
  void Mend(std::string& bytes);

 private:
  bool afterCarriageReturn_ = false;
  bool lineHasBytes_ = false;  // since the last line end
};

}  // namespace host
