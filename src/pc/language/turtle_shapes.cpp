/*
 * Interprets a shape text one command at a time, changing the caller's turtle and drawing on the
 * caller's canvas as it goes, so effects before a failure remain. RunShape makes a reader with a
 * fresh command count, and Run loops over the text, reading numbers through shared cursor helpers.
 * Moves go through Move, while a sub-shape re-enters Run on the same reader, sharing the turtle
 * and count but borrowing the cursor, which must be put back afterwards.
 */
#include "pc/language/turtle_shapes.h"

#include <cctype>
#include <cmath>

#include "pc/language/angles.h"

namespace pc {

namespace {

// Also keeps Number from overflowing: the value is tested after each digit, so it never exceeds
// 32767 * 10 + 9.
constexpr long kMaxNumber = 32767;

class ShapeReader {
 public:
  ShapeReader(TurtleState& turtle, TurtleCanvas& canvas, const ShapeLibrary* library, long& commands)
      : turtle_(turtle), canvas_(canvas), library_(library), commands_(commands) {}

  // noDraw is local to each level: in "BXbox;U5" the sub-shape's own moves still draw, and the
  // pending B applies to U5 after it returns.
  ShapeResult Run(const std::string& shape, int depth) {
    if (depth > kMaxShapeDepth) return ShapeResult::kTooDeep;
    text_ = &shape;
    pos_ = 0;
    bool noDraw = false;
    while (true) {
      SkipSeparators();
      if (pos_ >= text_->size()) return ShapeResult::kDone;
      // The count covers every nesting level, so sub-shapes that run others repeatedly cannot
      // multiply the work past the limit.
      if (++commands_ > kMaxShapeCommands) return ShapeResult::kTooLong;
      char command = char(std::toupper(static_cast<unsigned char>((*text_)[pos_++])));
      long n = 0;
      switch (command) {
        case 'B':
          noDraw = true;
          break;
        case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H':
          // "U-5" moves down 5, but "U-" is malformed because a sign commits to a number.
          if (!OptionalNumber(n, 1)) return ShapeResult::kMalformed;
          Move(command, n, !noDraw);
          noDraw = false;
          break;
        case 'C':
          if (!Number(n, true) || n < 0 || n > 1) return ShapeResult::kMalformed;
          turtle_.colour = int(n);
          break;
        case 'S':
          if (!Number(n, false) || n < 1 || n > 255) return ShapeResult::kMalformed;
          turtle_.scale = int(n);
          break;
        case 'T':
          // The A must follow directly: "T A90" is malformed. The angle replaces the earlier one
          // rather than adding to it.
          if (pos_ >= text_->size() || std::toupper(static_cast<unsigned char>((*text_)[pos_])) != 'A') {
            return ShapeResult::kMalformed;
          }
          ++pos_;
          if (!Number(n, true) || n < -360 || n > 360) return ShapeResult::kMalformed;
          turtle_.angle = int(n);
          break;
        case 'P': {
          long border = 0;
          // Signs are refused here, so n cannot be negative and only the upper end needs a test.
          if (!Number(n, false) || n > 1) return ShapeResult::kMalformed;
          SkipBlanks();
          if (pos_ >= text_->size() || (*text_)[pos_] != ',') return ShapeResult::kMalformed;
          ++pos_;
          if (!Number(border, false) || border > 1) return ShapeResult::kMalformed;
          canvas_.Paint(turtle_.x, turtle_.y, int(n), int(border));
          break;
        }
        case 'X': {
          ShapeResult result = RunSubShape(depth);
          if (result != ShapeResult::kDone) return result;
          break;
        }
        default:
          return ShapeResult::kMalformed;
      }
    }
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_->size() && (*text_)[pos_] == ' ') ++pos_;
  }
  // Only here is ";" skipped. In "U;5" the move therefore takes its default of 1, and the 5 is
  // then rejected as a command.
  void SkipSeparators() {
    while (pos_ < text_->size() && ((*text_)[pos_] == ' ' || (*text_)[pos_] == ';')) ++pos_;
  }
  bool AtDigitOrSign() {
    SkipBlanks();
    if (pos_ >= text_->size()) return false;
    char c = (*text_)[pos_];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+';
  }
  // Digits with an optional sign, at most kMaxNumber in size.
  bool Number(long& value, bool signAllowed) {
    SkipBlanks();
    int sign = 1;
    if (pos_ < text_->size() && ((*text_)[pos_] == '-' || (*text_)[pos_] == '+')) {
      if (!signAllowed) return false;
      if ((*text_)[pos_] == '-') sign = -1;
      ++pos_;
    }
    std::size_t first = pos_;
    value = 0;
    while (pos_ < text_->size() && std::isdigit(static_cast<unsigned char>((*text_)[pos_]))) {
      value = value * 10 + ((*text_)[pos_] - '0');
      if (value > kMaxNumber) return false;
      ++pos_;
    }
    value *= sign;
    // False when no digit followed, even if a sign was consumed.
    return pos_ > first;
  }
  bool OptionalNumber(long& value, long fallback) {
    if (!AtDigitOrSign()) {
      value = fallback;
      return true;
    }
    return Number(value, true);
  }

  void Move(char command, long n, bool draw) {
    double mx = 0.0;
    double my = 0.0;  // units, y downwards
    switch (command) {
      case 'U': my = -n; break;
      case 'D': my = n; break;
      case 'L': mx = -n; break;
      case 'R': mx = n; break;
      case 'E': mx = n; my = -n; break;
      case 'F': mx = n; my = n; break;
      case 'G': mx = -n; my = n; break;
      case 'H': mx = -n; my = -n; break;
      default: break;
    }
    double unit = turtle_.scale / 4.0;  // pixels
    double dx = mx * unit;
    double dy = my * unit;
    if (turtle_.angle != 0) {
      // Turned as it looks: a pixel row is 1/aspect times as tall as a column is wide.
      double aspect = turtle_.aspect > 0.0 && std::isfinite(turtle_.aspect) ? turtle_.aspect : 1.0;
      // The vertical part is divided by aspect before turning and multiplied back after. With y
      // downwards, these signs turn counterclockwise: at angle 90 and scale 4, "R10" gives dx near
      // 0 and dy = -10 * aspect, which is upwards.
      double a = turtle_.angle * kRadiansPerDegree;
      double tallX = dx;
      double tallY = dy / aspect;
      double turnedX = tallX * std::cos(a) + tallY * std::sin(a);
      double turnedY = -tallX * std::sin(a) + tallY * std::cos(a);
      dx = turnedX;
      dy = turnedY * aspect;
    }
    double x2 = turtle_.x + dx;
    double y2 = turtle_.y + dy;
    // Must come before the turtle is updated, since the line starts at the old position.
    if (draw) canvas_.Line(turtle_.x, turtle_.y, x2, y2, turtle_.colour);
    turtle_.x = x2;
    turtle_.y = y2;
  }

  // "X" and a name up to ";" or the end: the named shape of the library.
  ShapeResult RunSubShape(int depth) {
    std::size_t end = text_->find(';', pos_);
    if (end == std::string::npos) end = text_->size();
    std::string name = text_->substr(pos_, end - pos_);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (library_ == nullptr || name.empty()) return ShapeResult::kMalformed;
    auto found = library_->find(name);
    if (found == library_->end()) return ShapeResult::kMalformed;
    // The nested Run overwrites text_ and pos_, so both are restored even on failure. Resuming at
    // the ";" is enough, as the outer loop skips it.
    const std::string* outer = text_;
    std::size_t resume = end;
    ShapeResult result = Run(found->second, depth + 1);
    text_ = outer;
    pos_ = resume;
    return result;
  }

  TurtleState& turtle_;
  TurtleCanvas& canvas_;
  const ShapeLibrary* library_;
  long& commands_;
  // Borrowed, not owned; null until Run sets it, so the helpers may only be called from within
  // Run.
  const std::string* text_ = nullptr;
  std::size_t pos_ = 0;
};

}  // namespace

ShapeResult RunShape(const std::string& shape, TurtleState& turtle, TurtleCanvas& canvas,
                     const ShapeLibrary* library) {
  long commands = 0;
  ShapeReader reader(turtle, canvas, library, commands);
  return reader.Run(shape, 0);
}

}  // namespace pc
