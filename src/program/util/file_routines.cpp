#include "util/file_routines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "pc/devices/cga.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "util/text_routines.h"

// The system would answer a failing disk with its abort-or-retry prompt. On
// this machine a host I/O error already comes back from the DOS layer as an
// error number of the call that met it, the same way a critical-error handler
// answering "fail" would leave it: there is no prompt to keep away and no
// handler to put back afterwards, so each routine below only turns the error
// numbers into its failure value, and every path closes what it opened.

namespace {

constexpr std::size_t kMaxNameLength = 78;    // the name buffer holds 78 characters and the NUL
constexpr std::uint8_t kSearchAttributes = 0x27;  // normal, read-only, hidden, system, archive
constexpr std::size_t kListedNameLength = 12;
constexpr std::size_t kMinWorkBuffer = 256;       // bytes
constexpr std::size_t kMaxPathLength = 64;
constexpr std::uint32_t kCgaMemoryEnd = 0xC0000;

// The name as the system receives it: copied into a buffer of its own and
// ended with a NUL, so the system sees it up to its first NUL. False for a
// name the buffer cannot take.
bool SystemName(const std::string& name, std::string& systemName) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  std::array<char, kMaxNameLength + 1> buffer{};
  std::memcpy(buffer.data(), name.data(), name.size());
  buffer[name.size()] = '\0';
  systemName = buffer.data();
  return !systemName.empty();
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::int16_t FileExists(const std::string& name) {
  std::string systemName;
  if (!SystemName(name, systemName)) return 0;
  pc::Machine& machine = pc::Current();
  machine.Sync();
  pc::DosFind search;
  return machine.dos().FindFirst(systemName, kSearchAttributes, search) == 0 ? -1 : 0;
}

std::int16_t CountFiles(const std::string& pattern) {
  std::string systemName;
  if (!SystemName(pattern, systemName)) return 0;
  pc::Machine& machine = pc::Current();
  machine.Sync();
  pc::DosFileSystem& dos = machine.dos();
  pc::DosFind search;
  long count = 0;
  for (int result = dos.FindFirst(systemName, kSearchAttributes, search); result == 0; result = dos.FindNext(search)) {
    ++count;
  }
  return ClampToInt16(count);
}

void ListFiles(std::vector<std::string>& items) {
  std::string systemName;
  if (items.empty() || !SystemName(items[0], systemName)) return;
  pc::Machine& machine = pc::Current();
  machine.Sync();
  pc::DosFileSystem& dos = machine.dos();
  pc::DosFind search;
  std::size_t element = 1;
  for (int result = dos.FindFirst(systemName, kSearchAttributes, search); result == 0; result = dos.FindNext(search)) {
    // The caller sized the array for the files there were a moment ago; a
    // file that has appeared since has no element to go to.
    if (element >= items.size() || items[element].size() < kListedNameLength) return;
    std::string name = search.current.name.substr(0, kListedNameLength);
    name.resize(kListedNameLength, ' ');
    items[element].replace(0, kListedNameLength, name);
    ++element;
  }
}

std::int32_t CountLines(const std::string& name, std::string& workBuffer) {
  std::string systemName;
  if (workBuffer.size() < kMinWorkBuffer || !SystemName(name, systemName)) return -1;
  pc::Machine& machine = pc::Current();
  machine.Sync();
  pc::DosFileSystem& dos = machine.dos();
  int handle = -1;
  if (dos.OpenHandle(systemName, 0, handle) != 0) return -1;

  long carriageReturns = 0;
  bool readAny = false;
  int lastByte = -1;  // the last byte of the file that is not a line feed; -1 for none so far
  const int result = dos.ReadHandleToEnd(handle, [&](const char* bytes, std::size_t count) {
    readAny = true;
    const char* end = bytes + count;
    for (const char* at = bytes; (at = static_cast<const char*>(std::memchr(at, '\r', std::size_t(end - at)))) != nullptr; ++at) {
      ++carriageReturns;
    }
    for (const char* at = end; at != bytes;) {
      --at;
      if (*at != '\n') {
        lastByte = static_cast<unsigned char>(*at);
        break;
      }
    }
  });
  if (result != 0) {
    dos.CloseHandle(handle);
    return -1;
  }
  dos.CloseHandle(handle);
  if (carriageReturns == 0 && !readAny) return 0;
  // An unterminated last line counts too; so does a file of line feeds only.
  if (lastByte != '\r') ++carriageReturns;
  return std::int32_t(std::min<long>(carriageReturns, INT32_MAX));
}

std::int16_t IsValidPath(const std::string& name) {
  if (name.empty() || name.size() > kMaxPathLength) return 0;
  bool dotInComponent = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    auto code = static_cast<unsigned char>(c);
    char previous = i > 0 ? name[i - 1] : '\0';
    if (code < 33 || std::strchr("\"/[]*?|<>+=;,", c) != nullptr) return 0;
    if (c == ':' && (i != 1 || !IsLetter(previous))) return 0;
    if (c == '\\') {
      if (previous == '\\') return 0;
      dotInComponent = false;
    }
    if (c == '.') {
      if (dotInComponent || i == 0 || previous == '\\' || previous == ':') return 0;
      dotInComponent = true;
    }
  }
  char last = name.back();
  return (last == ':' || last == '\\') ? 0 : -1;
}

void FillWords(std::uint16_t segment, std::uint16_t offset, std::uint16_t value, std::uint16_t count) {
  pc::Machine& machine = pc::Current();
  pc::Memory& memory = machine.memory();
  std::uint32_t start = pc::Memory::Linear(segment, offset);
  std::uint32_t end = start + 2 * std::uint32_t(count);  // one past the last byte
  bool touchesScreen = false;
  if (end <= pc::Memory::kSize) {
    // The usual case, a block that does not wrap past the top of memory.
    std::uint8_t* bytes = memory.At(start);
    for (std::uint32_t i = 0; i < count; ++i) {
      bytes[2 * i] = std::uint8_t(value);
      bytes[2 * i + 1] = std::uint8_t(value >> 8);
    }
    touchesScreen = count > 0 && end > pc::kCgaLinear && start < kCgaMemoryEnd;
  } else {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t at = (start + 2 * i) & (pc::Memory::kSize - 1);
      *memory.At(at) = std::uint8_t(value);
      *memory.At(at + 1) = std::uint8_t(value >> 8);
      touchesScreen = touchesScreen || (at + 1 >= pc::kCgaLinear && at < kCgaMemoryEnd);
    }
  }
  // The card shows what lands in its memory; the screen must learn of it.
  if (touchesScreen) machine.cga().MarkChanged();
}
