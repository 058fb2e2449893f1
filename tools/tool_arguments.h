#pragma once
// The command line of every terrix-tool command, read one way, and the words
// every command fails with, so that the same fault reads the same everywhere
// (as GDAL's tools and gpsbabel behave: --help on standard output with status
// 0, "--name=value" wherever "--name value" goes, status 2 for a bad usage and
// 1 for a failure).
#include <optional>
#include <string>
#include <vector>

namespace tool_arguments {

// Exit statuses of every command.
inline constexpr int kSucceeded = 0;
inline constexpr int kFailed = 1;
inline constexpr int kBadUsage = 2;

// Whether the arguments after the command's name ask for its usage: a whole
// "--help" or "-h" anywhere before a "--".
bool AsksForHelp(int argc, char** argv);

// Steps through a command's arguments (argv[0] is the command's name):
//
//   ArgumentReader arguments(argc, argv);
//   while (arguments.Next()) {
//     if (arguments.Is("--units")) { auto value = arguments.Value(); ... }
//     else if (arguments.IsOperand()) names.push_back(arguments.Current());
//     else arguments.Unknown();
//   }
//   if (arguments.failed()) ... arguments.error() ...
//
// An option is "--name VALUE" or "--name=VALUE"; an operand is a name, or "-"
// (standard input or output), or anything after "--". A word starting with "-"
// is never taken for a file name, so no command writes a file named like a
// mistyped option.
class ArgumentReader {
 public:
  ArgumentReader(int argc, char** argv);

  // Moves to the next argument; false after the last one or a failure.
  bool Next();
  // The current argument as given.
  const std::string& Current() const { return current_; }
  // Whether the current argument is the option `name` ("--units" or "--units=...").
  bool Is(const char* name) const;
  // The value of the current option: its "=VALUE", else the next argument.
  // Nothing (and failed()) when there is none.
  std::optional<std::string> Value();
  // For an option that takes no value: fails when one was given with "=".
  bool NoValue();
  // Whether the current argument is a name rather than an option.
  bool IsOperand() const;
  // The current argument is no option of this command.
  void Unknown();
  // Fails with this text (for a value that is no good).
  void Fail(const std::string& message);

  bool failed() const { return !error_.empty(); }
  // After the last argument: true when nothing failed, else false with the
  // reason in error.
  bool Finish(std::string& error) const {
    error = error_;
    return !failed();
  }
  const std::string& error() const { return error_; }

 private:
  std::vector<std::string> arguments_;
  std::size_t next_ = 0;
  bool afterDoubleDash_ = false;
  bool currentIsOperand_ = false;
  std::string current_;
  std::string error_;
};

// A whole number in [lowest, highest] written in decimal digits (a sign for
// a negative one), or nothing.
std::optional<long> WholeNumber(const std::string& text, long lowest, long highest);

// "1 point", "2 points": a count and its noun, as the summaries write them.
std::string Counted(long count, const std::string& noun);

// --- the words of failures --------------------------------------------------

// "cannot open PATH: REASON" for the system's error number.
std::string CannotOpen(const std::string& path, int errorNumber);
// "cannot read PATH: REASON".
std::string CannotRead(const std::string& path, int errorNumber);
// What an output file's failure is called: "cannot write " + "PATH: REASON".
std::string CannotWrite(const std::string& pathAndReason);
// "cannot write standard output: REASON" for the system's error number.
std::string CannotWriteStandardOutput(int errorNumber);
// The name "-" as a file name in messages: "standard input" or the path.
std::string InputName(const std::string& path);
// The name "-" as an output in messages: "standard output" or the path.
std::string OutputName(const std::string& path);

// "terrix-tool COMMAND: TEXT" on standard error; returns kFailed.
int Failure(const char* command, const std::string& text);
// "terrix-tool COMMAND: TEXT" and the usage on standard error; returns kBadUsage.
int UsageError(const char* command, const char* usage, const std::string& text);
// The usage on standard output, as --help gives it, followed by the line of
// each operand and option (`arguments`, when there are any); returns kSucceeded.
int PrintUsage(const char* usage, const char* arguments = nullptr);

// Whether an input that is read by name can be opened (a folder can: GDAL
// reads some formats as one). False with "cannot open PATH: REASON", or for
// "-", which such a reader cannot take.
bool CheckInput(const std::string& path, std::string& error);

// Reads a whole input file ("-": standard input). False with the reason,
// worded as above.
bool ReadInput(const std::string& path, std::string& text, std::string& error);

// For a command whose output format cannot go to standard output: "-" is
// refused with the reason; true for any other name.
bool RefuseStandardOutput(const std::string& path, const char* why, std::string& error);

}  // namespace tool_arguments
