// The display loop's side of the data source: opening and closing the
// receiver's port around a run, one line per pass, the TRIPMATE start-up.
#include <string>

#include "gps/data_sources.h"
#include "gps/gps_channel.h"
#include "com/com_driver.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"

namespace {

constexpr int kStandardDelay = 36;        // ticks per replayed record
constexpr int kLineTimeout = 2;           // driver seconds of 16 ticks each
constexpr int kDriverTicksPerSecond = 16;
constexpr int kTimeoutsBeforeChime = 16;  // in a row
constexpr int kTimeoutTune = 1;

void ReadSerialLine(std::string& line, bool& timedOut) {
  if (ComOverflow() != 0) ComFlush();
  ComReadLine(line, kLineTimeout);
  int error = ComLastError();
  if (error == com_error::kBadFileNumber) {
    // No port is open (none chosen, or it would not open): that is a receiver
    // that sends nothing. Waiting out the time-out keeps the display's loop
    // from spinning, and its row 24 then says "WAITING.....".
    line.clear();
    WaitTicks(kLineTimeout * kDriverTicksPerSecond);
    error = com_error::kDeviceTimeout;
  }
  if (error == com_error::kDeviceTimeout) {
    timedOut = true;
    ++shared.timeoutCount;
    if (shared.timeoutCount >= kTimeoutsBeforeChime) {
      Chime(kTimeoutTune);
      shared.timeoutCount = 0;
    }
  } else {
    timedOut = false;
    shared.timeoutCount = 0;
  }
}

}  // namespace

void OpenGpsSession() {
  shared.replayDelay = kStandardDelay;
  shared.noteText.clear();
  shared.timeoutCount = 0;
  if (shared.replayActive != 0) return;
  // An empty gpsPort (after a failed choice) makes the open fail; the display
  // then runs without data.
  ComOpen(shared.gpsPort + kGpsLineSettings);
  ComSetDtr(1);
  ComSetRts(1);
  WaitTicks(1);
  for (int waiting = ComBytesWaiting(); waiting > 0; waiting = ComBytesWaiting()) ComRead(waiting);
}

void CloseGpsSession() {
  if (shared.replayActive != 0) return;
  ComSetDtr(0);
  ComSetRts(0);
  ComFlush();
  ComClose();
}

void ReadGpsLine(std::string& line, bool& timedOut) {
  if (shared.replayActive != 0) {
    ReadReplayLine(line);
    timedOut = false;
    return;
  }
  ReadSerialLine(line, timedOut);
}

std::string ReadGpsLine(bool& timedOut) {
  std::string line;
  ReadGpsLine(line, timedOut);
  return line;
}

void SendTripmateInit() {
  // Sent without checksums, as the receiver takes them.
  ComWrite("$IIGPQ,ASTRAL\r\n");
  ComWrite("$PRWIILOG,RMC,A,T,2,0\r\n");
}
