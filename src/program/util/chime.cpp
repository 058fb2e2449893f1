/*
 * Sounds short tunes by loading the PC timer's channel 2 with a divisor and gating it to the
 * speaker. Chime finds the tune in one flat table, and WaitTicks gives each note its length; the
 * speaker is turned off once, after the last note.
 */
#include <cstdint>

#include "pc/ports.h"
#include "pc/devices/timer_speaker.h"
#include "util/keyboard_timer.h"

namespace {

// Records of: minus the tune number, the note count, then per note its
// frequency (Hz) and its duration (clock ticks).
constexpr std::int16_t kTuneTable[] = {
    -1, 1, 100, 5,
    -2, 1, 200, 5,
    -3, 1, 400, 5,
    -4, 1, 800, 5,
    -5, 1, 1600, 5,
    -6, 4, 659, 1, 523, 1, 659, 1, 523, 1,
    -7, 10, 300, 1, 350, 1, 400, 1, 450, 1, 500, 1, 550, 1, 600, 1, 650, 1, 700, 1, 750, 1,
    -8, 8, 1000, 1, 1100, 1, 1200, 1, 1300, 1, 1400, 1, 1500, 1, 1600, 1, 1700, 1,
    -9, 6, 200, 1, 400, 1, 800, 1, 1600, 1, 3200, 1, 6400, 1,
    -10, 7, 220, 1, 330, 1, 440, 1, 660, 1, 880, 1, 1319, 1, 1760, 1,
};
constexpr int kTuneTableWords = int(sizeof(kTuneTable) / sizeof(kTuneTable[0]));
constexpr std::uint32_t kTuneClockHz = 1190000;

using pc::TimerSpeaker;
constexpr std::uint16_t kTimerControl = TimerSpeaker::kControlPort;
constexpr std::uint16_t kTimerChannel2 = TimerSpeaker::kChannel2Port;
constexpr std::uint16_t kSpeakerPort = TimerSpeaker::kSystemControlPort;

}  // namespace

void Chime(int n) {
  WaitTicks(1);
  if (n == 0 || std::uint16_t(n) > 10) return;
  // Records vary in length, so the search hops by 2 + 2 * notes words: tune 6, with four notes,
  // takes 10. Only record starts are compared.
  int at = 0;
  while (at < kTuneTableWords && kTuneTable[at] != -n) at += 2 + 2 * kTuneTable[at + 1];
  if (at >= kTuneTableWords) return;
  int notes = kTuneTable[at + 1];
  for (int note = 0; note < notes; ++note) {
    std::uint32_t frequency = std::uint16_t(kTuneTable[at + 2 + 2 * note]);
    int duration = kTuneTable[at + 3 + 2 * note];
    // 100 Hz gives 11900 (0x2E7C), sent as 0x7C, then 0x2E. Frequencies below 19 Hz would overflow
    // the 16 bits.
    std::uint32_t divisor = kTuneClockHz / frequency;
    pc::Out(kTimerControl, TimerSpeaker::kChannel2SquareWave);
    pc::Out(kTimerChannel2, std::uint8_t(divisor & 0xFF));
    pc::Out(kTimerChannel2, std::uint8_t(divisor >> 8));
    // The port is read first so that its other bits stay as they were.
    pc::Out(kSpeakerPort, std::uint8_t(pc::In(kSpeakerPort) | TimerSpeaker::kSpeakerBits));
    WaitTicks(duration);
  }
  pc::Out(kSpeakerPort, std::uint8_t(pc::In(kSpeakerPort) & ~TimerSpeaker::kSpeakerBits));
}
