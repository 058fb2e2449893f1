#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace pc {

// One line for each thing the program shows or plays, with the tick it
// happened at, so that a scripted run can be checked (and diffed) as text:
//   TICK text ROW COL TEXT     TICK mode text|graphics     TICK clear
//   TICK tone HERTZ TICKS      TICK key KEY
class TraceLog {
 public:
  TraceLog() = default;
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // Writes the lines to stream from now on (null: no trace). The host opens
  // and closes the stream, and decides where the file ends up; the trace only
  // writes to it.
  void Attach(std::FILE* stream) { file_ = stream; }
  bool enabled() const { return file_ != nullptr; }
  // Turns PC characters into the UTF-8 the trace file holds (set by the host).
  void SetTextConverter(std::function<std::string(const std::string&)> converter) {
    toUtf8_ = std::move(converter);
  }

  void Text(std::uint32_t tick, int row, int column, const std::string& pcText);
  void Mode(std::uint32_t tick, bool graphics);
  void Clear(std::uint32_t tick);
  void Tone(std::uint32_t tick, int hertz, std::uint32_t ticks);
  void Key(std::uint32_t tick, const std::string& keyText);

  // How a key text is written in the trace: the character itself when printable,
  // else a name in angle brackets (<enter>, <esc>, <bs>, <ext H>, <x01>).
  static std::string KeyName(const std::string& keyText);

 private:
  void Line(const std::string& line);
  std::FILE* file_ = nullptr;  // not owned
  std::function<std::string(const std::string&)> toUtf8_;
};

}  // namespace pc
