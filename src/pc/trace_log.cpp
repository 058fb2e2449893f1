/*
 * Formats each event as one line of text, tick first, and appends it to the attached stream. The
 * event methods build the line and hand it to Line, which does the writing and drops the line
 * while no stream is attached.
 */
#include "pc/trace_log.h"

namespace pc {

void TraceLog::Line(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  // A run can end at any moment (a closed window, a crash under test): keep
  // what was written complete up to the last event.
  std::fflush(file_);
}

void TraceLog::Text(std::uint32_t tick, int row, int column, const std::string& pcText) {
  // Line makes the same test; making it here too spares the text conversion when tracing is off.
  if (!file_) return;
  Line(std::to_string(tick) + " text " + std::to_string(row) + " " + std::to_string(column) + " " +
       (toUtf8_ ? toUtf8_(pcText) : pcText));
}

void TraceLog::Mode(std::uint32_t tick, bool graphics) {
  Line(std::to_string(tick) + (graphics ? " mode graphics" : " mode text"));
}

void TraceLog::Clear(std::uint32_t tick) { Line(std::to_string(tick) + " clear"); }

void TraceLog::Tone(std::uint32_t tick, int hertz, std::uint32_t ticks) {
  Line(std::to_string(tick) + " tone " + std::to_string(hertz) + " " + std::to_string(ticks));
}

void TraceLog::Key(std::uint32_t tick, const std::string& keyText) {
  Line(std::to_string(tick) + " key " + KeyName(keyText));
}

std::string TraceLog::KeyName(const std::string& keyText) {
  // An extended key is a zero character followed by its code, which is written as it stands: "\0H"
  // gives <ext H>.
  if (keyText.size() == 2 && keyText[0] == '\0') return std::string("<ext ") + keyText[1] + ">";
  if (keyText.size() != 1) return "<none>";
  unsigned char c = static_cast<unsigned char>(keyText[0]);
  switch (c) {
    case 13: return "<enter>";
    case 27: return "<esc>";
    case 8: return "<bs>";
    case 32: return "<space>";
    default: break;
  }
  if (c > 32 && c < 127) return std::string(1, char(c));
  static const char* digits = "0123456789abcdef";
  // The high four bits come first: 0xE9 gives <xe9>.
  return std::string("<x") + digits[c >> 4] + digits[c & 15] + ">";
}

}  // namespace pc
