#pragma once
#include <cstdint>
#include <string>

// Where the sentences come from and where they are recorded: a receiver on
// COM1 or COM2, or a log file replayed at an adjustable pace; verified
// sentences and typed notes written to a log file. The log being written and
// the log being replayed share one file channel, so at most one is open; it
// stays open between runs of the display, so a replay goes on where it stopped
// and a log goes on growing.

// noteSeek right after a replayed note was shown on row 24, until the next
// record is read.
inline constexpr std::int16_t kNoteJustShown = -2;

// Menu entry 1D: COM1, COM2 (tried at once) or a "*.LOG" file to replay.
void SelectDataSource();
// Menu entry 1E: creates a new log file and asks how many records to skip.
void SelectLogFile();

// Start of the display loop: resets the replay pace (36 ticks), the note text
// and the time-out count; with the serial port as the source, opens it, raises
// DTR and RTS and throws away what was waiting, so the first line is fresh.
void OpenGpsSession();
// End of the display loop: with the serial port as the source, drops DTR and
// RTS, flushes and closes it. The log or replay channel stays open.
void CloseGpsSession();

// The next line for the parser, without its line ending. Replaying: waits half
// the replay delay (ticks), shows every note met on the way on row 24 and
// stuffs a blank into the keyboard so the display halts on it; timedOut is
// false. Serial: one line with a time-out of 32 ticks; timedOut tells that it
// ran out (line then holds what came before, possibly nothing), and a chime
// sounds after every 16 time-outs in a row. line keeps its capacity.
void ReadGpsLine(std::string& line, bool& timedOut);
std::string ReadGpsLine(bool& timedOut);

// A sentence that passed the checksum: written to the log while logging,
// the first one and then one after every logSkipCount skipped. A write that
// fails (a full disk, a size limit) shows "LOG FILE WRITE FAILED: ..." once,
// ends logging and closes the log, which keeps only whole records.
void LogSentence(const std::string& rawSentence);

// The display's N key: a note typed on row 25 goes into the log while logging;
// while replaying, the replay passes over sentences to the next note.
void AskNote();

// What a replayed note left for the display's key of this pass, taken (and
// forgotten) by each call.
struct NoteHalt {
  // The note stuffed its halting blank: the key of this pass is that halt,
  // not the user's space bar.
  bool stuffed = false;
  // A key typed before the blank went in (during the note's chime, or earlier
  // in the same pass), which the blank would have thrown away: it ends the
  // halt as a key typed during it would. Escape when one of them was Escape,
  // else the first of them; empty when none was typed.
  std::string typedKey;
};
NoteHalt TakeNoteHalt();

// The display's F, S, "+" and "-" keys while replaying (others do nothing):
// no waits, 36 ticks, one tick less (not below 0), one tick more (not above 999).
void AdjustReplayDelay(const std::string& key);

// The display's T key: the two sentences that start a TRIPMATE receiver. The
// receiver's answer is not read; with no port open the driver refuses them.
void SendTripmateInit();
