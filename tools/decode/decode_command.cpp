// terrix-tool decode: runs recorded NMEA0183 lines through the program's own
// sentence parser and writes what it made of each as one CSV line.
#include <sys/mman.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gps/nmea_parser.h"
#include "host/charset/cp437.h"
#include "host/receivers/talker_adapter.h"
#include "state/display_units.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "util/byte_scan.h"
#include "util/line_splitter.h"
#include "util/short_copy.h"
#include "util/text_routines.h"

int RunDecodeCommand(int argc, char** argv);

namespace {

constexpr const char* kUsage = "decode [--units metric|statute|nautical] [--policy 1-4] [--talker GP] [FILE]";
constexpr char kCommand[] = "decode";
constexpr std::size_t kReadChunk = 1 << 20;     // bytes per fread
constexpr std::size_t kOutputFlush = 1 << 20;   // bytes gathered before one fwrite

const ToolCommandRegistration kDecodeRegistration{"decode", kUsage, RunDecodeCommand};

const char* ResultName(SentenceResult result) {
  switch (result) {
    case SentenceResult::SentenceIgnored:
      return "ignored";
    case SentenceResult::SentenceIncomplete:
      return "incomplete";
    case SentenceResult::SentenceCorrupted:
      return "corrupted";
    case SentenceResult::LocationInvalid:
      return "invalid";
    case SentenceResult::FixAccepted:
      return "fix";
  }
  return "ignored";
}

// The PC characters of the summary (the degree sign is 248) as UTF-8, looked up
// rather than converted one by one: a long log has millions of them.
class PcToUtf8Table {
 public:
  PcToUtf8Table() {
    for (int code = 0; code < 256; ++code) {
      const std::string utf8 = host::PcCharToUtf8(static_cast<unsigned char>(code));
      Utf8Char& entry = utf8_[static_cast<std::size_t>(code)];
      entry.length = static_cast<std::uint8_t>(utf8.size() < sizeof entry.bytes ? utf8.size() : sizeof entry.bytes);
      std::memcpy(entry.bytes, utf8.data(), entry.length);
      if (entry.length > longest_) longest_ = entry.length;
    }
  }

  // The most bytes PutField can make of a text of this many characters.
  std::size_t LongestField(std::size_t characters) const { return characters * (longest_ > 2 ? longest_ : 2) + 2; }

  // Writes text at p as one CSV field, quoted when asked or when it holds a
  // quote, and returns where it ends; p has room for LongestField. Runs of
  // plain characters are copied whole: a fix's summary is about 80 characters,
  // and taking them one by one costs more than its parse.
  char* PutField(char* p, const std::string& text, bool quoted) const {
    quoted = quoted || std::memchr(text.data(), '"', text.size()) != nullptr;
    if (quoted) *p++ = '"';
    const char* from = text.data();
    const char* const end = from + text.size();
    while (from < end) {
      const char* special = NextSpecial(from, end);
      CopyShort(p, from, static_cast<std::size_t>(special - from));
      p += special - from;
      if (special == end) break;
      const auto c = static_cast<unsigned char>(*special);
      if (c == '"') {
        *p++ = '"';
        *p++ = '"';
      } else {
        const Utf8Char& entry = utf8_[c];
        std::memcpy(p, entry.bytes, sizeof entry.bytes);  // whole, then only its length counts
        p += entry.length;
      }
      from = special + 1;
    }
    if (quoted) *p++ = '"';
    return p;
  }

 private:
  // Printable ASCII but the quote is copied as it is; anything else is special.
  static bool IsSpecial(unsigned char c) { return c < 0x20 || c >= 0x80 || c == '"'; }

  // The first special character from p on, or end (a byte from 0x80 shows in
  // its own high bit).
  static const char* NextSpecial(const char* p, const char* end) {
    return byte_scan::FindFirst(
        p, end,
        [](std::uint64_t word) {
          return (word & byte_scan::kHighBits) | byte_scan::BytesBelow(word, 0x20) | byte_scan::BytesEqual(word, '"');
        },
        IsSpecial);
  }

  struct Utf8Char {
    char bytes[4] = {};  // a PC character is at most 3 bytes of UTF-8
    std::uint8_t length = 0;
  };
  std::array<Utf8Char, 256> utf8_;
  std::size_t longest_ = 1;
};

// The most bytes PutDegrees writes.
constexpr std::size_t kLongestDegrees = 64;

// Degrees with 6 decimals, as std::to_chars writes them in fixed notation, at
// p; returns where they end. A float's 24-bit mantissa times 10^6 (15625 *
// 2^6) needs fewer than 53 bits, so for a float the product in double
// precision is exact and its rounding to an integer (halves to even) is the
// correctly rounded decimal that to_chars gives; integer digits are several
// times faster to write.
char* PutDegrees(char* p, float degrees) {
  const double scaled = static_cast<double>(degrees) * 1e6;
  if (!(std::fabs(scaled) < 0x1p62)) {
    return std::to_chars(p, p + kLongestDegrees, static_cast<double>(degrees), std::chars_format::fixed, 6).ptr;
  }
  // Below 2^52 a double's last bit is worth at most 1/2, so adding 2^52 and
  // taking it away again rounds to a whole number as the hardware rounds
  // (halves to even), without a library call.
  const double magnitude = std::fabs(scaled);
  const auto micro = static_cast<std::uint64_t>(magnitude < 0x1p52 ? (magnitude + 0x1p52) - 0x1p52 : magnitude);
  if (std::signbit(degrees)) *p++ = '-';
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const std::uint64_t whole = micro / 1000000;
  if (whole < 10) {
    *p++ = static_cast<char>('0' + whole);
  } else if (whole < 100) {
    std::memcpy(p, kPairs + 2 * whole, 2);
    p += 2;
  } else {
    p = std::to_chars(p, p + kLongestDegrees, whole).ptr;
  }
  *p++ = '.';
  // Six decimals, two at a time.
  auto fraction = static_cast<unsigned>(micro % 1000000);
  for (int k = 4; k >= 0; k -= 2) {
    std::memcpy(p + k, kPairs + 2 * (fraction % 100), 2);
    fraction /= 100;
  }
  return p + 6;
}

// Why lines were ignored, for a stream whose every line was: a receiver of
// another satellite system's talker, the policy leaving a type out, or no
// position sentence at all. Looked at only for ignored lines, a few bytes each.
class IgnoredLines {
 public:
  void Count(const std::string& line, SentenceResult result) {
    ++lines_;
    if (result != SentenceResult::SentenceIgnored) {
      ++used_;
      return;
    }
    const std::string talker = line.size() >= 3 && line[0] == '$' ? line.substr(1, 2) : std::string();
    if (lines_ == 1) talker_ = talker;
    if (talker != talker_) talker_.clear();
    const bool positionType = line.size() >= 6 && (line.compare(3, 3, "RMC") == 0 || line.compare(3, 3, "GGA") == 0);
    if (positionType && talker != "GP") ++otherTalkers_;
    if (positionType && talker == "GP") ++leftOutByPolicy_;
  }

  // One line telling why, when every line was ignored; empty otherwise.
  std::string Explanation(bool talkerAdapted) const {
    if (lines_ == 0) return "the input holds no lines";
    if (used_ > 0) return std::string();
    const bool one = lines_ == 1;
    const std::string all = one ? "its one line " : "all " + std::to_string(lines_) + " lines ";
    const std::string are = one ? "is" : "are";
    const std::string hint = talkerAdapted ? "" : " (--talker GP reads a GNSS receiver's RMC and GGA as $GPRMC and $GPGGA)";
    if (!talker_.empty() && talker_ != "GP") return all + (one ? "has" : "have") + " the talker " + talker_ + (otherTalkers_ > 0 ? hint : "");
    if (otherTalkers_ > 0) {
      return all + are + " ignored: " + std::to_string(otherTalkers_) + " RMC and GGA sentences have a talker other than GP" +
             hint;
    }
    if (leftOutByPolicy_ > 0) {
      return all + are + " ignored: the sentence policy leaves out the type of " + std::to_string(leftOutByPolicy_) +
             " $GPRMC and $GPGGA sentences, or they are cut short";
    }
    return all + are + " ignored: none is a $GPRMC or $GPGGA sentence";
  }

 private:
  long lines_ = 0;
  long used_ = 0;
  long otherTalkers_ = 0;
  long leftOutByPolicy_ = 0;
  std::string talker_;  // the talker every line so far has, or empty
};

// One CSV line for each input line, gathered in a buffer of kOutputFlush
// bytes and written in large pieces.
class Decoder {
 public:
  Decoder(std::FILE* out, int unitsMode, std::int16_t policy)
      : out_(out), buffer_(kOutputFlush + 4096), units_(FixTextUnitsOfMode(unitsMode)), policy_(policy) {}

  void DecodeLine(const std::string& line) {
    const SentenceResult result = DecodeNmeaSentence(line, policy_, units_, fix_);
    ignored_.Count(line, result);
    const char* name = ResultName(result);
    if (result != SentenceResult::FixAccepted) {
      char* p = Room(16);
      const std::size_t length = std::strlen(name);
      std::memcpy(p, name, length);
      std::memcpy(p + length, ",,,,\n", 5);
      used_ += length + 5;
      return;
    }
    char* const start = Room(8 + 2 * kLongestDegrees + table_.LongestField(fix_.timeText.size()) +
                             table_.LongestField(fix_.fixSummary.size()));
    char* p = start;
    std::memcpy(p, "fix,", 4);
    p = PutDegrees(p + 4, fix_.latitude);
    *p++ = ',';
    p = PutDegrees(p, fix_.longitude);
    *p++ = ',';
    p = table_.PutField(p, fix_.timeText, false);
    *p++ = ',';
    p = table_.PutField(p, fix_.fixSummary, true);
    *p++ = '\n';
    used_ += static_cast<std::size_t>(p - start);
  }

  // False once any write has failed (a full disk, /dev/full), then and after.
  bool Flush() {
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, out_) != used_) writeFailed_ = true;
    used_ = 0;
    return !writeFailed_;
  }

  const IgnoredLines& ignored() const { return ignored_; }

 private:
  // Where the next line goes, with room for bytes more: the gathered lines
  // are written first when the buffer is full (and it grows for a line longer
  // than the whole buffer).
  char* Room(std::size_t bytes) {
    if (used_ + bytes > buffer_.size() || used_ >= kOutputFlush) Flush();
    if (bytes > buffer_.size()) buffer_.resize(bytes);
    return buffer_.data() + used_;
  }

  std::FILE* out_;
  GpsFix fix_;
  PcToUtf8Table table_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;  // bytes of buffer_ gathered for output
  bool writeFailed_ = false;
  IgnoredLines ignored_;
  FixTextUnits units_;
  std::int16_t policy_;  // read and locked as the program's policy is
};

// Hands over each line of the input as the replay reads it (ended by CR LF,
// CR or LF). A file is mapped into memory and read in place, which spares
// copying a long log through a buffer; anything else (a pipe, standard
// input) is read in large chunks.
bool DecodeStream(std::FILE* in, Decoder& decoder, bool adaptTalker) {
  LineSplitter lines;
  host::TalkerAdapter adapter;
  adapter.Enable(adaptTalker);
  std::string adapted;
  // The adapter ends what it holds at a line end, so each line is given one.
  auto decode = [&](const std::string& line) {
    if (!adaptTalker) return decoder.DecodeLine(line);
    adapted.assign(line).push_back('\n');
    adapter.Adapt(adapted);
    adapted.pop_back();
    decoder.DecodeLine(adapted);
  };
  struct stat file{};
  if (::fstat(::fileno(in), &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0) {
    const auto size = static_cast<std::size_t>(file.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, ::fileno(in), 0);
    if (mapped != MAP_FAILED) {
      ::madvise(mapped, size, MADV_SEQUENTIAL);
      lines.Feed(static_cast<const char*>(mapped), size, decode);
      lines.Finish(decode);
      ::munmap(mapped, size);
      return true;
    }
  }
  std::string chunk(kReadChunk, '\0');
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) lines.Feed(chunk.data(), got, decode);
  lines.Finish(decode);
  return std::ferror(in) == 0;
}

// The command line: the settings the program starts with unless told otherwise.
struct DecodeOptions {
  int unitsMode = kStartUnitsMode;
  int policy = kRmcPreferredPolicy;  // as the program starts
  bool adaptTalker = false;  // as TERRIX_TALKER=GP does for a live receiver
  std::string input = "-";
};

bool ParseDecodeOptions(int argc, char** argv, DecodeOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  bool haveInput = false;
  while (arguments.Next()) {
    if (arguments.Is("--units")) {
      if (auto value = arguments.Value()) {
        if (*value == "metric") options.unitsMode = 1;
        else if (*value == "statute") options.unitsMode = 2;
        else if (*value == "nautical") options.unitsMode = 3;
        else arguments.Fail("--units takes metric, statute or nautical, not " + *value);
      }
    } else if (arguments.Is("--policy")) {
      if (auto value = arguments.Value()) {
        if (auto policy = tool_arguments::WholeNumber(*value, 1, 4)) options.policy = int(*policy);
        else arguments.Fail("--policy takes 1 to 4, not " + *value);
      }
    } else if (arguments.Is("--talker")) {
      if (auto value = arguments.Value()) {
        if (*value == "GP") options.adaptTalker = true;
        else arguments.Fail("--talker takes GP (the talker the program reads), not " + *value);
      }
    } else if (arguments.IsOperand() && !haveInput) {
      options.input = arguments.Current();
      haveInput = true;
    } else {
      arguments.Unknown();
    }
  }
  return arguments.Finish(error);
}

}  // namespace

int RunDecodeCommand(int argc, char** argv) {
  DecodeOptions options;
  std::string error;
  if (!ParseDecodeOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);

  std::FILE* in = stdin;
  if (options.input != "-") {
    in = std::fopen(options.input.c_str(), "rb");
    if (in == nullptr) return tool_arguments::Failure(kCommand, tool_arguments::CannotOpen(options.input, errno));
  }
  Decoder decoder(stdout, options.unitsMode, static_cast<std::int16_t>(options.policy));
  const bool readOk = DecodeStream(in, decoder, options.adaptTalker);
  const int readError = errno;
  const bool writeOk = decoder.Flush() && std::fflush(stdout) == 0;
  if (in != stdin) std::fclose(in);
  if (!readOk) return tool_arguments::Failure(kCommand, tool_arguments::CannotRead(options.input, readError));
  if (!writeOk) return tool_arguments::Failure(kCommand, tool_arguments::CannotWriteStandardOutput(errno));
  const std::string explanation = decoder.ignored().Explanation(options.adaptTalker);
  if (!explanation.empty()) std::fprintf(stderr, "terrix-tool %s: %s: %s\n", kCommand,
                                         tool_arguments::InputName(options.input).c_str(), explanation.c_str());
  return tool_arguments::kSucceeded;
}
