/*
 * Turns a text script into a queue of timed bytes that the emulated serial port draws from.
 * Loading reads the text, splits it into lines, decodes the escapes and queues the bytes under the
 * line's time in cycles. The port side then asks for the time of the front byte and takes it, so
 * the queue must stay in time order.
 */
#include "host/receivers/scripted_serial.h"

#include "host/automation/script_text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// The bytes of one script line's text; false when an escape is malformed.
bool DecodeText(const std::string& text, std::string& bytes) {
  bytes.clear();
  bool lineEnd = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes.push_back(text[i]);
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case 'r': bytes.push_back('\r'); break;
      case 'n': bytes.push_back('\n'); break;
      case '\\': bytes.push_back('\\'); break;
      case 'c':
        // \c must be the last thing in the text: "500 AB\c" queues just A and B, while "500 AB"
        // queues A, B, CR, LF.
        if (i + 1 != text.size()) return false;
        lineEnd = false;
        break;
      case 'x': {
        unsigned char byte = 0;
        if (!ReadHexByte(text, i + 1, byte)) return false;
        bytes.push_back(char(byte));
        // Steps to the second hex digit; the loop's own ++i then moves past it.
        i += 2;
        break;
      }
      default: return false;
    }
  }
  if (lineEnd) bytes += "\r\n";
  return true;
}

}  // namespace

void ScriptedSerial::AddBytes(pc::Cycles when, const std::string& bytes) {
  // With a last byte at 900, bytes added for 700 are queued at 900, so times never run backwards.
  if (!pending_.empty() && when < pending_.back().when) when = pending_.back().when;
  for (char c : bytes) pending_.push_back(Byte{when, std::uint8_t(c)});
}

bool ScriptedSerial::AddScript(const std::string& script, std::string& error) {
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::size_t blank = line.find(' ');
    std::string tickText = line.substr(0, blank);
    char* end = nullptr;
    unsigned long long tick = std::strtoull(tickText.c_str(), &end, 10);
    std::string bytes;
    bool tickOk = !tickText.empty() && *end == '\0';
    // A line with a tick and no blank has empty text and sends a bare CR LF.
    if (!tickOk || !DecodeText(blank == std::string::npos ? "" : line.substr(blank + 1), bytes)) {
      error = "serial script line " + std::to_string(number) + " is not TICK TEXT: " + line;
      // Lines before the bad one stay queued.
      return false;
    }
    AddBytes(pc::TicksToCycles(tick), bytes);
  }
  return true;
}

bool ScriptedSerial::Load(const std::string& path, std::string& error) {
  std::string script;
  return ReadScriptFile(path, "serial script", script, error) && AddScript(script, error);
}

pc::Cycles ScriptedSerial::NextByteTime(pc::Cycles) {
  return pending_.empty() ? kNever : pending_.front().when;
}

std::uint8_t ScriptedSerial::TakeByte() {
  // An empty queue gives 0, which looks the same as a scripted \x00; NextByteTime tells them apart
  // with kNever.
  if (pending_.empty()) return 0;
  std::uint8_t value = pending_.front().value;
  pending_.pop_front();
  return value;
}

void ScriptedSerial::SetModemOutputs(bool dataTerminalReady, bool requestToSend) {
  dataTerminalReady_ = dataTerminalReady;
  requestToSend_ = requestToSend;
}

}  // namespace host
