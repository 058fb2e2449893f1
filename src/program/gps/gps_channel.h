#pragma once
#include <string>

// What the files of the data sources share among themselves.

// The file channel of the log, written or replayed.
inline constexpr int kGpsChannel = 2;

// Behind the port name in every open of the receiver's port: 4800 baud, no
// parity, 8 data bits, 1 stop bit (the "4096" is no buffer size for the driver).
inline constexpr char kGpsLineSettings[] = ":4800,N,8,1,4096,NON";

// The replay's marker of a note record, followed directly by the note text.
inline constexpr char kNoteMarker[] = "$NOTE";

// Whether a line of a log is a note record: the marker with a text behind it.
inline bool IsNoteRecord(const std::string& line) {
  return line.size() > sizeof kNoteMarker - 1 && line.compare(0, sizeof kNoteMarker - 1, kNoteMarker) == 0;
}

// Closes the GPS channel (ending any log or replay on it) and opens it on a log
// file for replay from its first record; false when the file cannot be read.
bool OpenReplayFile(const std::string& name, int bufferBytes);

// The replay half of ReadGpsLine.
void ReadReplayLine(std::string& line);
