// mklog IN OUT.LOG: a log file TERRIX replays, from the tracks other programs
// and devices record: GPX or a CSV of times and positions (through OGR), KML
// (read as it streams by), or an NMEA stream of any talker.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gps/gps_channel.h"
#include "gps/nmea_parser.h"
#include "log_records.h"
#include "mklog/kml_track_reader.h"
#include "mklog/mklog_track.h"
#include "mklog/note_places.h"
#include "mklog/ogr_track_reader.h"
#include "mklog/track_log_writer.h"
#include "mklog/track_values.h"
#include "nmea/nmea_checksum.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "tool_output.h"
#include "util/line_splitter.h"
#include "util/text_routines.h"

namespace {

const char kUsage[] =
    "mklog IN OUT.LOG  (IN: GPX, KML, CSV with time, latitude and longitude columns, or NMEA of any talker;\n"
    "         IN or OUT \"-\": standard input or output)";
constexpr char kCommand[] = "mklog";

// The command line: the track to read and the log to write.
struct MklogOptions {
  std::string input;
  std::string output;
};

bool ParseMklogOptions(int argc, char** argv, MklogOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    if (arguments.IsOperand() && names.size() < 2) names.push_back(arguments.Current());
    else arguments.Unknown();
  }
  if (!arguments.failed() && names.size() != 2) arguments.Fail("needs the track to read and the log file to write");
  if (!arguments.Finish(error)) return false;
  options.input = names[0];
  options.output = names[1];
  return true;
}

enum class InputKind { Nmea, Kml, Xml, Csv };

// Told by the first characters, whatever the file's name.
InputKind KindOf(const std::string& start) {
  std::size_t at = start.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < start.size() && std::strchr(" \t\r\n", start[at]) != nullptr) ++at;
  if (at < start.size() && (start[at] == '$' || start[at] == '!')) return InputKind::Nmea;
  if (at < start.size() && start[at] == '<') {
    return start.find("<kml") != std::string::npos ? InputKind::Kml : InputKind::Xml;
  }
  return InputKind::Csv;
}

// --- NMEA --------------------------------------------------------------------

// The records of an NMEA stream that TERRIX logs: its RMC and GGA sentences,
// whatever their talker, as $GPRMC and $GPGGA with the checksum made anew
// (each checked first as sent, in either letter case), and the notes of a log
// of ours; other sentences, and damaged ones, are left out.
struct NmeaCounts {
  long kept = 0;
  long notes = 0;
  long left = 0;
};

// Hands each record on as the lines stream by.
class NmeaLog {
 public:
  explicit NmeaLog(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
  void Feed(const char* bytes, std::size_t count) {
    lines_.Feed(bytes, count, [this](const std::string& line) { Take(line); });
  }
  void Finish() {
    lines_.Finish([this](const std::string& line) { Take(line); });
  }
  const NmeaCounts& counts() const { return counts_; }

 private:
  void Take(const std::string& line) {
    if (IsNoteRecord(line)) {
      sink_(line);
      ++counts_.notes;
      return;
    }
    const std::size_t star = line.rfind('*');
    const bool positionType = line.size() > 7 && line[0] == '$' && line[6] == ',' &&
                              (line.compare(3, 3, "RMC") == 0 || line.compare(3, 3, "GGA") == 0);
    unsigned sent = 0;
    if (!positionType || star == std::string::npos || star + 3 != line.size() ||
        !nmea::ReadChecksumDigits(line.data() + star + 1, sent) || sent != nmea::SentenceChecksum(line, star)) {
      if (!line.empty()) ++counts_.left;
      return;
    }
    const std::string record = nmea::WithChecksum("$GP" + line.substr(3, star - 3));
    // Both types, whatever came first: the policy that takes either.
    std::int16_t policy = kRmcPreferredPolicy;
    const SentenceResult result = DecodeNmeaSentence(record, policy, FixTextUnits{}, fix_);
    if (result == SentenceResult::FixAccepted || result == SentenceResult::LocationInvalid) {
      sink_(record);
      ++counts_.kept;
    } else {
      ++counts_.left;
    }
  }

  std::function<void(const std::string&)> sink_;
  LineSplitter lines_;
  GpsFix fix_;
  NmeaCounts counts_;
};

// --- GPX, KML and CSV --------------------------------------------------------

// The track's input, opened once: its first bytes tell its kind; an NMEA
// stream is then read on in pieces, and the other formats, read by name and
// more than once, get a file that can be: the file itself when it is a
// regular one, else (standard input, a pipe) a copy in a file without a
// name, which goes with the run however it ends.
class TrackInput {
 public:
  ~TrackInput() {
    if (stream_ != nullptr && stream_ != stdin) std::fclose(stream_);
    if (copy_ != nullptr) std::fclose(copy_);
  }

  bool Open(const std::string& input, std::string& error) {
    input_ = input;
    stream_ = input == "-" ? stdin : std::fopen(input.c_str(), "rb");
    if (stream_ == nullptr) {
      error = tool_arguments::CannotOpen(input, errno);
      return false;
    }
    struct stat status{};
    regular_ = input != "-" && ::fstat(::fileno(stream_), &status) == 0 && S_ISREG(status.st_mode);
    start_.resize(kStartBytes);
    start_.resize(std::fread(start_.data(), 1, start_.size(), stream_));
    return ReadOk(error);
  }

  // The first bytes, enough to tell the format.
  const std::string& start() const { return start_; }

  // Hands every byte on in pieces, from the first.
  bool ReadInPieces(const std::function<void(const char*, std::size_t)>& take, std::string& error) {
    take(start_.data(), start_.size());
    std::vector<char> chunk(kPieceBytes);
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) take(chunk.data(), got);
    return ReadOk(error);
  }

  // A name under which the whole input can be read, again and again.
  bool Path(std::string& path, std::string& error) {
    if (regular_) {
      path = input_;
      return true;
    }
    copy_ = std::tmpfile();
    bool copied = copy_ != nullptr && std::fwrite(start_.data(), 1, start_.size(), copy_) == start_.size();
    if (copied) {
      std::vector<char> chunk(kPieceBytes);
      std::size_t got;
      while (copied && (got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) {
        copied = std::fwrite(chunk.data(), 1, got, copy_) == got;
      }
      if (!ReadOk(error)) return false;
    }
    if (!copied || std::fflush(copy_) != 0) {
      error = "cannot keep " + tool_arguments::InputName(input_) + " in a temporary file: " + std::strerror(errno);
      return false;
    }
    path = "/proc/self/fd/" + std::to_string(::fileno(copy_));
    return true;
  }

 private:
  static constexpr std::size_t kStartBytes = 4096;
  static constexpr std::size_t kPieceBytes = 1 << 16;

  // A folder opens but gives EISDIR at the first read.
  bool ReadOk(std::string& error) const {
    if (std::ferror(stream_) == 0) return true;
    error = tool_arguments::CannotRead(input_, errno);
    return false;
  }

  std::string input_;
  std::FILE* stream_ = nullptr;
  bool regular_ = false;
  std::string start_;
  std::FILE* copy_ = nullptr;
};

}  // namespace

int RunMklogCommand(int argc, char** argv) {
  using tool_arguments::Counted;
  MklogOptions options;
  std::string error;
  if (!ParseMklogOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);
  const std::string name = tool_arguments::InputName(options.input);

  // The track streams through: read in pieces, or point by point, and its
  // log written as it is made, so that memory stays small however long the
  // track. It is told apart by its content.
  TrackInput input;
  if (!input.Open(options.input, error)) return tool_arguments::Failure(kCommand, error);
  const InputKind kind = KindOf(input.start());
  ToolOutputStream out(kCommand);
  std::string line;
  auto write = [&out, &line](const std::string& record) {
    line.assign(record).append("\r\n");
    out.Write(line);
  };
  std::string summary;
  if (kind == InputKind::Nmea) {
    if (!out.Open(options.output)) return tool_arguments::kFailed;
    NmeaLog log(write);
    if (!input.ReadInPieces([&log](const char* bytes, std::size_t count) { log.Feed(bytes, count); }, error)) {
      return tool_arguments::Failure(kCommand, error);
    }
    log.Finish();
    const NmeaCounts& counts = log.counts();
    if (counts.kept == 0) {
      return tool_arguments::Failure(kCommand, name + " holds no whole RMC or GGA sentence of any talker");
    }
    if (!out.Commit()) return tool_arguments::kFailed;
    summary = Counted(counts.kept, "sentence") + " and " + Counted(counts.notes, "note") + " written to " +
              tool_arguments::OutputName(options.output) + "; " +
              Counted(counts.left, "other or damaged line") + " left out";
  } else {
    std::string path;
    if (!input.Path(path, error)) return tool_arguments::Failure(kCommand, error);
    auto readTrack = [&](const TrackVisitor& visit) {
      return kind == InputKind::Kml ? ReadKmlTrack(path, name, visit, error)
                                    : ReadOgrTrack(path, name, kind == InputKind::Csv, visit, error);
    };
    // The waypoints first, then, when there are any, where their notes go,
    // and then the log: a pass over the track each.
    std::vector<TrackWaypoint> waypoints;
    TrackVisitor waypointsOnly;
    waypointsOnly.waypoint = [&waypoints](const TrackWaypoint& waypoint) { waypoints.push_back(waypoint); };
    if (!readTrack(waypointsOnly)) return tool_arguments::Failure(kCommand, error);
    NotePlacer placer(waypoints);
    if (!waypoints.empty()) {
      TrackVisitor placing;
      placing.point = [&placer](const TrackPoint& point) {
        if (HasReceiverValues(point)) placer.Take(point);
      };
      if (!readTrack(placing)) return tool_arguments::Failure(kCommand, error);
    }
    if (!out.Open(options.output)) return tool_arguments::kFailed;
    TrackLogWriter writer(write, placer.Notes());
    long withoutPosition = 0;
    long outOfRange = 0;
    TrackVisitor writing;
    writing.point = [&](const TrackPoint& point) {
      if (HasReceiverValues(point)) writer.Add(point);
      else ++outOfRange;
    };
    writing.withoutPosition = [&withoutPosition] { ++withoutPosition; };
    if (!readTrack(writing)) return tool_arguments::Failure(kCommand, error);
    writer.Finish();
    const TrackLogCounts& counts = writer.counts();
    if (counts.fixes == 0) return tool_arguments::Failure(kCommand, name + " holds no track points with a position");
    if (!out.Commit()) return tool_arguments::kFailed;
    if (counts.backwards > 0) {
      std::fprintf(stderr, "terrix-tool mklog: %s earlier than the point before %s; the log keeps the track's order\n",
                   (counts.backwards == 1 ? "1 point is" : std::to_string(counts.backwards) + " points are").c_str(),
                   counts.backwards == 1 ? "it" : "them");
    }
    summary = Counted(counts.fixes, "point") + " and " + Counted(counts.notes, "note") + " written to " +
              tool_arguments::OutputName(options.output) + "; speed: " + std::to_string(counts.speedsFromTrack) +
              " from the track, " + std::to_string(counts.speedsFromWay) + " from the way between points; course: " +
              std::to_string(counts.coursesFromTrack) + " from the track, " + std::to_string(counts.coursesFromWay) +
              " from the way between points; " + std::to_string(withoutPosition) + " without a position and " +
              std::to_string(outOfRange) + " with a speed, course or altitude no receiver sends left out";
    if (counts.tooFast > 0) {
      summary += "; " + Counted(counts.tooFast, "way") + " faster than the 3276.7 knots a log holds, with no speed or course";
    }
  }
  // Beside a log written to standard output, the summary goes to standard error.
  std::fprintf(options.output == "-" ? stderr : stdout, "mklog: %s\n", summary.c_str());
  return tool_arguments::kSucceeded;
}

namespace {
const ToolCommandRegistration kMklog{kCommand, kUsage, RunMklogCommand};
}  // namespace
