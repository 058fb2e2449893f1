/*
 * Reads a line of text from the keyboard, echoing it in place, and repeats the question until the
 * answer suits the requested kind. The inner loop of InputLine edits the answer up to Enter; the
 * outer one passes it to Accepts and, on refusal, shows a notice and starts over. The number
 * checks judge only the form of a text, so converting it is left to the caller.
 */
#include "pc/language/line_input.h"

#include <cctype>
#include <cstring>

#include "pc/bios/bios_keyboard.h"
#include "pc/devices/cga.h"
#include "pc/machine.h"
#include "pc/bios/screen.h"

namespace pc {

namespace {

constexpr char kRefusal[] = "?REDO FROM START";
constexpr int kRefusalTicks = 18;

// Returns text.size() when only blanks remain, which the callers use to test for a blank rest.
std::size_t SkipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

bool Accepts(LineInputKind kind, const std::string& answer) {
  switch (kind) {
    case LineInputKind::kText:
      return true;
    case LineInputKind::kTextWithoutComma:
      return answer.find(',') == std::string::npos;
    case LineInputKind::kNumber:
      // The number checks refuse a text without digits, so a blank answer has to be let through
      // here.
      return SkipBlanks(answer, 0) == answer.size() || IsNumberText(answer);
    case LineInputKind::kWholeNumber16:
      return SkipBlanks(answer, 0) == answer.size() || IsWholeNumber16Text(answer);
  }
  return false;
}

}  // namespace

bool IsNumberText(const std::string& text) {
  std::size_t at = SkipBlanks(text, 0);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  int digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  }
  // Digits on both sides of the point count together: "5." and ".5" pass, a lone "." does not.
  if (digits == 0) return false;
  if (at < text.size() && std::strchr("EeDd", text[at]) != nullptr) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    int exponentDigits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return SkipBlanks(text, at) == text.size();
}

bool IsWholeNumber16Text(const std::string& text) {
  std::size_t at = SkipBlanks(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long value = 0;
  int digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = value * 10 + (text[at++] - '0');
    // Leaving at once keeps value from overflowing on long input; 32768 itself goes on, since it
    // is valid after a minus sign.
    if (value > 32768) return false;
    ++digits;
  }
  if (digits == 0 || SkipBlanks(text, at) != text.size()) return false;
  return negative ? value <= 32768 : value <= 32767;
}

std::string InputLine(int row, int column, const std::string& prompt, LineInputKind kind) {
  Machine& machine = Current();
  const int answerColumn = column + int(prompt.size());
  // Cells from the answer's first column to the row's end. One stays free for the cursor: in an
  // 80-column row, an answer starting at column 11 has 70 cells and takes 69 characters.
  const int room = kTextColumns - answerColumn + 1;
  for (;;) {
    WriteText(row, column, prompt);
    std::string answer;
    machine.cga().SetCursor(row, answerColumn, true);
    for (;;) {
      std::uint16_t word = BiosWaitKey();
      auto character = static_cast<unsigned char>(word & 0xFF);
      if (character == '\r') break;
      if (character == 8) {
        if (!answer.empty()) {
          // Shortened first, so that the new size points at the cell to blank.
          answer.pop_back();
          WriteText(row, answerColumn + int(answer.size()), " ");
        }
      } else if (character == 27) {
        // Must come before the clear, as the answer's size tells how many cells to blank.
        WriteText(row, answerColumn, std::string(answer.size(), ' '));
        answer.clear();
      } else if (character >= 32 && int(answer.size()) < room - 1) {
        WriteText(row, answerColumn + int(answer.size()), std::string(1, char(character)));
        answer.push_back(char(character));
      }
      machine.cga().SetCursor(row, answerColumn + int(answer.size()), true);
    }
    machine.cga().SetCursor(row, answerColumn, false);
    if (Accepts(kind, answer)) return answer;
    // Refused: say so briefly where the answer stood, then ask again.
    WriteText(row, column, std::string(std::size_t(kTextColumns - column + 1), ' '));
    WriteText(row, column, kRefusal);
    // The signed difference keeps the wait right when the 32-bit count wraps: from 0xFFFFFFF8 the
    // end is 0x0000000A, and the difference still starts at -18.
    std::uint32_t until = machine.Ticks() + kRefusalTicks;
    while (std::int32_t(machine.Ticks() - until) < 0) machine.WaitForEvent();
    WriteText(row, column, std::string(std::size_t(kTextColumns - column + 1), ' '));
  }
}

}  // namespace pc
