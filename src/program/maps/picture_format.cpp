/*
 * Writes and reads the two header lines of a picture file, the row count before the bytes per row.
 * ReadPictureHeader takes whatever number a line yields, while ParsePictureLineCount refuses text
 * that is not a plain whole number of 0 or more. Both convert through HeaderNumber.
 */
#include "maps/picture_format.h"

#include <string>

#include "pc/dos/dos_files.h"
#include "pc/language/line_input.h"
#include "pc/language/number_text.h"
#include "util/text_routines.h"

namespace {

int HeaderNumber(const std::string& line) { return pc::RoundToInt16(pc::NumericValue(line)); }

}  // namespace

std::string PictureHeaderText(const PictureHeader& header) {
  return std::to_string(header.lineCount) + kPictureLineEnd + std::to_string(header.rowBytes) + kPictureLineEnd;
}

std::string LogoHeaderText(const PictureHeader& header) {
  const std::string lines = std::to_string(header.lineCount);
  const std::string bytes = std::to_string(header.rowBytes);
  // The two line ends take 4 of the 13 bytes. Counts of 175 and 80 take 5 more, which leaves 4
  // blanks, 2 before each number; an odd blank goes to the first line.
  const int blanks = kLogoHeaderBytes - 2 * 2 - int(lines.size() + bytes.size());
  if (blanks < 0) return "";
  // Leading blanks right-align the two numbers, as a listing would show them.
  return std::string(std::size_t(blanks - blanks / 2), ' ') + lines + kPictureLineEnd +
         std::string(std::size_t(blanks / 2), ' ') + bytes + kPictureLineEnd;
}

bool ReadPictureHeader(pc::DosFileSystem& dos, int channel, PictureHeader& header) {
  std::string line;
  const bool lineCountRead = dos.ReadLine(channel, line) == 0;
  header.lineCount = HeaderNumber(line);
  const bool rowBytesRead = dos.ReadLine(channel, line) == 0;
  header.rowBytes = HeaderNumber(line);
  return lineCountRead && rowBytesRead;
}

bool ParsePictureLineCount(const std::string& line, int& lineCount) {
  const std::string text = TrimBlanks(line);
  if (text.empty() || !pc::IsWholeNumber16Text(text)) return false;
  const int value = HeaderNumber(text);
  // The caller's lineCount is set only on success, so a refused line leaves it as it was.
  if (value < 0) return false;
  lineCount = value;
  return true;
}
