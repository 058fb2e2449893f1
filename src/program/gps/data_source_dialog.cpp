// Menu entry 1D: the GPS data source, a serial port or a log file to replay.
#include <cstdint>
#include <iterator>
#include <string>

#include "gps/data_sources.h"
#include "gps/gps_channel.h"
#include "com/com_driver.h"
#include "screen/list_picker.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

constexpr int kDataSourceEntry = 4;  // rows below menuTop
const char* const kSources[] = {"COM1", "COM2", "FILE"};
constexpr int kFileChoice = 3;

void ChooseReplayFile() {
  const int count = CountFiles("*.LOG");
  if (count <= 0) {
    ShowStatusMessage("NO LOG FILE FOUND");
    return;
  }
  const std::string name = TrimBlanks(PickListedFile("*.LOG", count));
  if (name.empty()) return;
  shared.logFileName = name;
  // Kept apart from logFileName, which the log file dialog changes: the replay
  // opens this name again each time the file ends.
  shared.replayFileName = name;
  // The channel is closed either way, so a log that was being written has ended.
  shared.loggingActive = 0;
  if (!OpenReplayFile(name, shared.fileBufferSize)) {
    // Listed a moment ago, gone or unreadable now.
    ShowStatusMessage("WARNING: LOG FILE NOT USEABLE");
    return;
  }
  shared.replayActive = -1;
}

void TryPort(const std::string& port) {
  shared.gpsPort = port;
  ComOpen(shared.gpsPort + kGpsLineSettings);
  const int error = ComLastError();
  if (error == com_error::kBadFileNumber) {
    ShowStatusMessage(shared.gpsPort + " ALREADY OPEN, CANNOT BE USED");
    shared.gpsPort.clear();
  } else if (error == com_error::kBadFileMode) {
    ShowStatusMessage(shared.gpsPort + " DOES NOT EXIST");
    shared.gpsPort.clear();
  }
  ComClose();
}

}  // namespace

void SelectDataSource() {
  shared.markRow = static_cast<std::int16_t>(shared.menuTop + kDataSourceEntry);
  MarkMenuRow();
  // Whatever follows, only a log file picked below makes the replay the source.
  shared.replayActive = 0;
  shared.pickItems.assign(1, std::string());
  for (const char* source : kSources) shared.pickItems.emplace_back(source);
  shared.pickCount = static_cast<std::int16_t>(std::size(kSources));
  shared.pickResult = 0;
  PickFromList();
  const int choice = shared.pickResult;
  if (choice == kFileChoice) {
    ChooseReplayFile();
  } else if (choice >= 1 && choice < kFileChoice) {
    TryPort(kSources[choice - 1]);
  }
  shared.pickItems.clear();
  shared.pickCount = 0;
  shared.redrawMenu = -1;
}
