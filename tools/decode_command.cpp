// terrix-tool decode: runs recorded NMEA0183 lines through the program's own
// sentence parser and writes what it made of each as one CSV line.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gps/nmea_parser.h"
#include "host/cp437.h"
#include "shell/preferences.h"
#include "shell/shared_state.h"
#include "tool_commands.h"
#include "util/line_splitter.h"
#include "util/text_routines.h"

namespace {

constexpr const char* kUsage = "decode [--units metric|statute|nautical] [--policy 1-4] [FILE]";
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
    for (int code = 0; code < 256; ++code) utf8_[static_cast<std::size_t>(code)] = host::PcCharToUtf8(static_cast<unsigned char>(code));
  }
  // Appends text as one CSV field; quoted when asked or when it holds a quote.
  void AppendField(std::string& out, const std::string& text, bool quoted) const {
    quoted = quoted || text.find('"') != std::string::npos;
    if (quoted) out.push_back('"');
    for (unsigned char c : text) {
      if (c < 0x80 && c >= 0x20) {
        out.push_back(static_cast<char>(c));
        if (c == '"') out.push_back('"');
      } else {
        out += utf8_[c];
      }
    }
    if (quoted) out.push_back('"');
  }

 private:
  std::array<std::string, 256> utf8_;
};

void AppendDegrees(std::string& out, float degrees) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(degrees),
                                 std::chars_format::fixed, 6);
  out.append(digits, end.ptr);
}

class Decoder {
 public:
  explicit Decoder(std::FILE* out) : out_(out) { output_.reserve(kOutputFlush + 4096); }

  void DecodeLine(const std::string& line) {
    const SentenceResult result = ParseNmeaSentence(line, fix_);
    output_ += ResultName(result);
    if (result == SentenceResult::FixAccepted) {
      output_.push_back(',');
      AppendDegrees(output_, fix_.latitude);
      output_.push_back(',');
      AppendDegrees(output_, fix_.longitude);
      output_.push_back(',');
      table_.AppendField(output_, fix_.timeText, false);
      output_.push_back(',');
      table_.AppendField(output_, fix_.fixSummary, true);
      output_.push_back('\n');
    } else {
      output_ += ",,,,\n";
    }
    if (output_.size() >= kOutputFlush) Flush();
  }

  // False once any write has failed (a full disk, /dev/full), then and after.
  bool Flush() {
    if (std::fwrite(output_.data(), 1, output_.size(), out_) != output_.size()) writeFailed_ = true;
    output_.clear();
    return !writeFailed_;
  }

 private:
  std::FILE* out_;
  GpsFix fix_;
  PcToUtf8Table table_;
  std::string output_;
  bool writeFailed_ = false;
};

// Reads the whole input in large chunks and hands over each line as the
// replay reads it (ended by CR LF, CR or LF).
bool DecodeStream(std::FILE* in, Decoder& decoder) {
  std::string chunk(kReadChunk, '\0');
  LineSplitter lines;
  auto decode = [&decoder](const std::string& line) { decoder.DecodeLine(line); };
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) lines.Feed(chunk.data(), got, decode);
  lines.Finish(decode);
  return std::ferror(in) == 0;
}

int UsageError(const char* message, const char* argument) {
  std::fprintf(stderr, "terrix-tool decode: %s%s%s\nusage: terrix-tool %s\n", message,
               argument != nullptr ? ": " : "", argument != nullptr ? argument : "", kUsage);
  return 2;
}

}  // namespace

int RunDecodeCommand(int argc, char** argv) {
  int unitsMode = 2;
  int policy = 3;
  const char* fileName = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--units" || argument == "--policy") {
      if (i + 1 >= argc) return UsageError("missing value after", argv[i]);
      const std::string value = argv[++i];
      if (argument == "--units") {
        if (value == "metric") {
          unitsMode = 1;
        } else if (value == "statute") {
          unitsMode = 2;
        } else if (value == "nautical") {
          unitsMode = 3;
        } else {
          return UsageError("unknown units", argv[i]);
        }
      } else {
        if (value.size() != 1 || value[0] < '1' || value[0] > '4') return UsageError("policy must be 1 to 4", argv[i]);
        policy = value[0] - '0';
      }
    } else if (argument == "-h" || argument == "--help") {
      std::printf("usage: terrix-tool %s\n", kUsage);
      return 0;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option", argv[i]);
    } else if (fileName == nullptr) {
      fileName = argv[i];
    } else {
      return UsageError("more than one file", argv[i]);
    }
  }

  // The settings the program starts with, then the chosen units and policy.
  shared = SharedState{};
  SetFieldDelimiter(',');
  ApplyUnitsMode(unitsMode);
  shared.sentencePolicy = static_cast<std::int16_t>(policy);

  std::FILE* in = stdin;
  if (fileName != nullptr && std::strcmp(fileName, "-") != 0) {
    in = std::fopen(fileName, "rb");
    if (in == nullptr) {
      std::fprintf(stderr, "terrix-tool decode: cannot open %s\n", fileName);
      return 1;
    }
  }
  Decoder decoder(stdout);
  const bool readOk = DecodeStream(in, decoder);
  const bool writeOk = decoder.Flush() && std::fflush(stdout) == 0;
  if (in != stdin) std::fclose(in);
  if (!readOk) {
    std::fprintf(stderr, "terrix-tool decode: read error\n");
    return 1;
  }
  if (!writeOk) {
    std::fprintf(stderr, "terrix-tool decode: cannot write standard output\n");
    return 1;
  }
  return 0;
}
