#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pc/host_interfaces.h"
#include "pc/time_units.h"

namespace host {

// One note heard from the speaker, in clock ticks of emulated time (tick 0 is
// emulated time 0).
struct Tone {
  double hertz = 0;
  std::uint64_t startTick = 0;
  std::uint64_t ticks = 0;
  bool operator==(const Tone&) const = default;
};

// A change of the speaker as the machine reported it.
struct SpeakerChange {
  bool on = false;
  double hertz = 0;
  pc::Cycles when = 0;
};

// The screen, speaker and keyboard of a run without a window: tests and CI look
// at the last frame and the tones afterwards, and feed keys from any thread.
// Present, Speaker and the accessors belong to the program's thread; QueueKey,
// RequestClose and Wake may be called from any thread.
class HeadlessFrontend : public pc::Frontend {
 public:
  HeadlessFrontend();

  void Present(const std::vector<std::uint8_t>& pixels) override;
  // No frames unless told to keep them: without a window nothing looks at
  // them, and screenshots render the screen memory when they are due.
  bool WantsFrames() const override { return keepFrames_; }
  void KeepFrames(bool keep) { keepFrames_ = keep; }
  void Speaker(bool on, double hertz) override;
  // Replaces `keys` with the keys queued since the last call. `closeRequested`
  // is true once after each RequestClose.
  void PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) override;
  // Returns at once when keys or a close request are waiting or Wake was called
  // since the last wait; otherwise sleeps until one of them comes or the time is up.
  void WaitForInput(int milliseconds) override;
  void Wake() override;

  // Where speaker changes get their time from (normally the machine's clock).
  // Without it every change is stamped with time 0, so no note lasts and
  // Tones() stays empty; the changes themselves are still recorded.
  void SetTimeSource(std::function<pc::Cycles()> now);

  // The last presented frame (640x200 one byte a pixel), empty before the
  // first (and always, on a machine, unless KeepFrames).
  const std::vector<std::uint8_t>& LastFrame() const { return lastFrame_; }
  int FrameCount() const { return frameCount_; }
  // The last frame as a PNG screenshot; false when nothing was presented or the
  // file cannot be written.
  bool SaveFramePng(const std::string& path) const;

  const std::vector<SpeakerChange>& SpeakerChanges() const { return speakerChanges_; }
  bool SpeakerSounding() const { return sounding_; }
  // The speaker changes as notes. A note ends when the speaker goes off or its
  // frequency changes; changes that last no time at all (the halves of a divisor
  // being written) are dropped, and the two sides of such a glitch that sound the
  // same frequency join again. Start and end are rounded to the nearest tick. A
  // note still sounding counts up to the time source's present.
  std::vector<Tone> Tones() const;
  void ClearSpeakerLog();

  // A BIOS key word (scan code high byte, character low byte), as if typed.
  void QueueKey(std::uint16_t keyWord);
  // As if the user closed the window.
  void RequestClose();

 private:
  pc::Cycles Now() const;

  bool keepFrames_ = false;
  std::vector<std::uint8_t> lastFrame_;
  int frameCount_ = 0;
  std::function<pc::Cycles()> timeSource_;
  std::vector<SpeakerChange> speakerChanges_;
  bool sounding_ = false;
  double soundingHertz_ = 0;

  std::mutex inputMutex_;
  std::condition_variable inputArrived_;
  std::deque<std::uint16_t> queuedKeys_;
  bool closePending_ = false;
  bool wakePending_ = false;
};

}  // namespace host
