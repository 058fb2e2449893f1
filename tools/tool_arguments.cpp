/*
 * Splits a command's arguments into options, values and operands, and builds the messages and exit
 * statuses its failures end with. ArgumentReader copies the arguments, and Next and Value move one
 * shared index over them, so a value taken by Value is not seen again by Next. The first failure
 * is stored as text, and that stored text also ends the loop over Next. The remaining functions
 * keep no state: they check numbers and inputs and word the system's errors.
 */
#include "tool_arguments.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace tool_arguments {

namespace {

bool IsHelpWord(const char* word) { return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0; }

// A lone "-" is too short to count and stays an operand; "-5" counts as an option, so a negative
// number gets through only as an option's value or after "--".
bool LooksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    // Values are not told apart from options here: in "--name -h" the -h still asks for help.
    if (IsHelpWord(argv[i])) return true;
  }
  return false;
}

ArgumentReader::ArgumentReader(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
}

bool ArgumentReader::Next() {
  if (failed() || next_ >= arguments_.size()) return false;
  current_ = arguments_[next_++];
  if (!afterDoubleDash_ && current_ == "--") {
    afterDoubleDash_ = true;
    // Recurses at most once, since the flag is now set: a second "--" is an ordinary operand.
    return Next();
  }
  currentIsOperand_ = afterDoubleDash_ || !LooksLikeOption(current_);
  return true;
}

bool ArgumentReader::Is(const char* name) const {
  if (currentIsOperand_) return false;
  const std::size_t length = std::strlen(name);
  // The comparison fails for a word shorter than the name, so current_[length] is read only within
  // the string; "--unitsx" does not match "--units".
  return current_.compare(0, length, name) == 0 && (current_.size() == length || current_[length] == '=');
}

std::optional<std::string> ArgumentReader::Value() {
  const std::size_t equals = current_.find('=');
  if (equals != std::string::npos) return current_.substr(equals + 1);
  if (next_ >= arguments_.size()) {
    Fail(current_ + " needs a value");
    return std::nullopt;
  }
  // Taken as it stands, even when it starts with "-".
  return arguments_[next_++];
}

bool ArgumentReader::NoValue() {
  const std::size_t equals = current_.find('=');
  if (equals == std::string::npos) return true;
  Fail(current_.substr(0, equals) + " takes no value");
  return false;
}

bool ArgumentReader::IsOperand() const { return currentIsOperand_; }

void ArgumentReader::Unknown() {
  Fail(currentIsOperand_ ? "one argument too many: " + current_
                         : "unknown option " + current_.substr(0, current_.find('=')));
}

void ArgumentReader::Fail(const std::string& message) {
  // Later failures are dropped, so the message names the first cause. An empty message would leave
  // failed() false.
  if (error_.empty()) error_ = message;
}

std::optional<long> WholeNumber(const std::string& text, long lowest, long highest) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value, 10);
  // from_chars skips no blanks and takes no "+", and it stops at the first non-digit: "12x" leaves
  // stop before end and is refused, as is a number too large for long.
  if (text.empty() || failure != std::errc() || stop != end || value < lowest || value > highest) return std::nullopt;
  return value;
}

std::string Counted(long count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

std::string OutputName(const std::string& path) { return path == "-" ? "standard output" : path; }

std::string CannotOpen(const std::string& path, int errorNumber) {
  return "cannot open " + InputName(path) + ": " + std::strerror(errorNumber);
}

std::string CannotRead(const std::string& path, int errorNumber) {
  return "cannot read " + InputName(path) + ": " + std::strerror(errorNumber);
}

std::string CannotWrite(const std::string& pathAndReason) { return "cannot write " + pathAndReason; }

std::string CannotWriteStandardOutput(int errorNumber) {
  return CannotWrite(std::string("standard output: ") + std::strerror(errorNumber));
}

int Failure(const char* command, const std::string& text) {
  std::fprintf(stderr, "terrix-tool %s: %s\n", command, text.c_str());
  return kFailed;
}

int UsageError(const char* command, const char* usage, const std::string& text) {
  std::fprintf(stderr, "terrix-tool %s: %s\nusage: terrix-tool %s\n", command, text.c_str(), usage);
  return kBadUsage;
}

int PrintUsage(const char* usage, const char* arguments) {
  std::printf("usage: terrix-tool %s\n", usage);
  if (arguments != nullptr) std::printf("%s", arguments);
  return std::fflush(stdout) == 0 ? kSucceeded : kFailed;
}

bool CheckInput(const std::string& path, std::string& error) {
  if (path == "-") {
    error = "cannot read standard input (\"-\"): name a file";
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = CannotOpen(path, errno);
    return false;
  }
  ::close(fd);
  return true;
}

// Appends to text without clearing it, so earlier content stays in front; after a failed read,
// text keeps the bytes that came before.
bool ReadInput(const std::string& path, std::string& text, std::string& error) {
  const bool standardInput = path == "-";
  std::FILE* in = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = CannotOpen(path, errno);
    return false;
  }
  char chunk[1 << 16];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  // A folder opens but gives EISDIR at the first read.
  const bool ok = std::ferror(in) == 0;
  // Saved before fclose, which may change errno; used only when the stream has an error.
  const int readError = errno;
  if (!standardInput) std::fclose(in);
  if (!ok) error = CannotRead(path, readError);
  return ok;
}

bool RefuseStandardOutput(const std::string& path, const char* why, std::string& error) {
  if (path != "-") return true;
  error = std::string("cannot write to standard output (\"-\"): ") + why;
  return false;
}

}  // namespace tool_arguments
