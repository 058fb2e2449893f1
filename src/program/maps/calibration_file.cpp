#include "maps/calibration_file.h"

#include <cmath>
#include <cstdint>

#include "pc/dos/dos_files.h"
#include "pc/dos/dos_temporary_file.h"
#include "pc/language/line_input.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "util/file_channels.h"
#include "util/text_routines.h"

namespace {

constexpr std::size_t kPrintZone = 14;      // characters
constexpr std::int64_t kLongestFile = 65536;  // bytes read; four numbers and a title need far less
constexpr char kCtrlZ = '\x1a';              // ends a text file
const char kTemporaryExtension[] = "$$$";

// A number as the language prints it: its number text and one blank.
std::string PrintedNumber(const std::string& numberText) { return numberText + " "; }

// Pads a printed item to the start of the next print zone.
std::string ToNextZone(std::string item) {
  const std::size_t zones = item.size() / kPrintZone + 1;
  item.resize(zones * kPrintZone, ' ');
  return item;
}

std::string NameWithExtension(const std::string& mapFileName, const std::string& extension) {
  const std::string name = TrimBlanks(mapFileName);
  const int dot = FindText(1, name, ".");
  if (dot == 0) return name + "." + extension;
  return name.substr(0, std::size_t(dot)) + extension;
}

// Reads the file's items as the language's free-format input does: numbers
// end at a blank, a comma or a line end; a text item ends at a comma or a line
// end.
class ItemReader {
 public:
  explicit ItemReader(const std::string& text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size() || text_[at_] == kCtrlZ; }

  // The next number; false when there is none or text stands in its place.
  bool Number(double& value) {
    while (!AtEnd() && IsSeparator(text_[at_])) ++at_;
    const std::size_t start = at_;
    while (!AtEnd() && !IsSeparator(text_[at_])) ++at_;
    const std::string item = text_.substr(start, at_ - start);
    if (item.empty() || !pc::IsNumberText(item)) return false;
    value = pc::NumericValue(item);
    EndItem();
    return true;
  }

  // The next text item, without its blanks at either end.
  std::string Text() {
    while (!AtEnd() && text_[at_] == ' ') ++at_;
    const std::size_t start = at_;
    while (!AtEnd() && text_[at_] != ',' && !IsLineEnd(text_[at_])) ++at_;
    std::string item = TrimBlanks(text_.substr(start, at_ - start));
    EndItem();
    return item;
  }

 private:
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
  static bool IsSeparator(char c) { return c == ' ' || c == ',' || IsLineEnd(c); }

  // Blanks after an item, then one comma or one line end (CR LF) are its end.
  void EndItem() {
    while (!AtEnd() && text_[at_] == ' ') ++at_;
    if (AtEnd()) return;
    if (text_[at_] == ',') {
      ++at_;
    } else if (text_[at_] == '\r') {
      ++at_;
      if (!AtEnd() && text_[at_] == '\n') ++at_;
    } else if (text_[at_] == '\n') {
      ++at_;
    }
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

bool ToPixel(double value, int& pixel) {
  if (!std::isfinite(value) || value < -32768.5 || value > 32767.5) return false;
  pixel = pc::RoundToInt16(value);
  return true;
}

bool ToDegrees(double value, float& degrees) {
  degrees = pc::ToSingle(value);
  return std::isfinite(degrees);
}

constexpr float kLongestLongitude = 180.0f;  // degrees either way
constexpr float kLongestLatitude = 90.0f;
// Pixels per degree, either sign. Below the least the grid's size would pass
// the 99999.999 units its text can show (the whole earth in 36 pixels); above
// the most it would fall below 0.001 units (a tenth of a metre a pixel).
constexpr float kLeastScale = 0.1f;
constexpr float kMostScale = 1.0e6f;

// Zero stays allowed: two reference points on one pixel row or column, which
// the grid and the pointer know how to treat.
bool IsUsableScale(float pixelsPerDegree) {
  const float size = std::fabs(pixelsPerDegree);
  return size == 0.0f || (size >= kLeastScale && size <= kMostScale);
}

}  // namespace

std::string CalibrationFileNameOf(const std::string& mapFileName) { return NameWithExtension(mapFileName, "RES"); }

std::string CalibrationFileText(const CalibrationValues& values) {
  const std::string lineEnd = "\r\n";
  std::string text;
  text += ToNextZone(PrintedNumber(pc::NumberText(values.refX))) + PrintedNumber(pc::NumberText(values.refLon));
  text += lineEnd;
  text += ToNextZone(PrintedNumber(pc::NumberText(values.refY))) + PrintedNumber(pc::NumberText(values.refLat));
  text += lineEnd;
  text += PrintedNumber(pc::NumberText(values.pixelsPerDegreeLon)) + lineEnd;
  text += PrintedNumber(pc::NumberText(values.pixelsPerDegreeLat)) + lineEnd;
  if (!values.title.empty()) text += values.title + lineEnd;
  return text;
}

bool IsUsableCalibration(const CalibrationValues& values) {
  return std::fabs(values.refLon) <= kLongestLongitude && std::fabs(values.refLat) <= kLongestLatitude &&
         IsUsableScale(values.pixelsPerDegreeLon) && IsUsableScale(values.pixelsPerDegreeLat);
}

bool WriteCalibrationFile(const std::string& fileName, const CalibrationValues& values) {
  // A file the display would refuse to read is not written either.
  if (!IsUsableCalibration(values)) return false;
  pc::DosFileSystem& dos = pc::Current().dos();
  // Written beside the final file and renamed over it when complete, so that
  // a failed write leaves the earlier calibration as it was. The temporary
  // name must be free: a user's own file of that name, or a link that would
  // carry the write out of drive C:, is left alone.
  pc::DosTemporaryFile temporary(dos, NameWithExtension(fileName, kTemporaryExtension));
  if (temporary.Open(kWorkFileChannel, pc::DosFileSystem::kDefaultChannelBuffer) != 0) return false;
  const int written = dos.WriteText(kWorkFileChannel, CalibrationFileText(values));
  const int closed = dos.CloseChannel(kWorkFileChannel);
  if (written != 0 || closed != 0) return false;
  return temporary.PutInPlace(fileName) == 0;
}

bool ParseCalibrationText(const std::string& text, CalibrationValues& values) {
  ItemReader reader(text);
  double number[6] = {};
  for (double& value : number) {
    if (!reader.Number(value)) return false;
  }
  CalibrationValues read = values;
  if (!ToPixel(number[0], read.refX) || !ToDegrees(number[1], read.refLon) || !ToPixel(number[2], read.refY) ||
      !ToDegrees(number[3], read.refLat) || !ToDegrees(number[4], read.pixelsPerDegreeLon) ||
      !ToDegrees(number[5], read.pixelsPerDegreeLat) || !IsUsableCalibration(read)) {
    return false;
  }
  read.hasTitle = !reader.AtEnd();
  if (read.hasTitle) read.title = reader.Text();
  values = read;
  return true;
}

bool ReadCalibrationFile(const std::string& fileName, CalibrationValues& values) {
  pc::DosFileSystem& dos = pc::Current().dos();
  if (dos.OpenChannel(kWorkFileChannel, fileName, pc::ChannelMode::Binary,
                      pc::DosFileSystem::kDefaultChannelBuffer) != 0) {
    return false;
  }
  const std::int64_t length = dos.ChannelLength(kWorkFileChannel);
  std::string text;
  int status = 0;
  if (length > 0) status = dos.ReadBytes(kWorkFileChannel, int(length < kLongestFile ? length : kLongestFile), text);
  dos.CloseChannel(kWorkFileChannel);
  if (status != 0) return false;
  return ParseCalibrationText(text, values);
}
