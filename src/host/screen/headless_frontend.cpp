/*
 * Takes frames, speaker changes and key input in memory, so that a run needs no window. Each
 * presented frame replaces the last and can be saved as a PNG; speaker changes are logged with
 * their time, and Tones turns that log into notes measured in ticks. Keys, close requests and
 * wakes are kept under inputMutex_: WaitForInput sleeps until one is pending, and PollInput
 * collects the keys and the close request. Frames and the speaker log are used without that lock.
 */
#include "host/screen/headless_frontend.h"

#include <algorithm>
#include <chrono>

#include "host/screen/png_image.h"
#include "pc/devices/cga.h"

namespace host {
namespace {

std::uint64_t NearestTick(pc::Cycles when) {
  return (when + pc::kCyclesPerTick / 2) / pc::kCyclesPerTick;
}

}  // namespace

HeadlessFrontend::HeadlessFrontend() = default;

void HeadlessFrontend::Present(const std::vector<std::uint8_t>& pixels) {
  lastFrame_ = pixels;
  ++frameCount_;
}

void HeadlessFrontend::Speaker(bool on, double hertz) {
  // A silent speaker has no pitch worth recording, so "off" at any frequency is one state.
  bool nowSounding = on && hertz > 0;
  if (nowSounding == sounding_ && (!nowSounding || hertz == soundingHertz_)) return;
  sounding_ = nowSounding;
  soundingHertz_ = nowSounding ? hertz : 0;
  speakerChanges_.push_back({on, hertz, Now()});
}

void HeadlessFrontend::SetTimeSource(std::function<pc::Cycles()> now) {
  timeSource_ = std::move(now);
}

// Without a time source every change is stamped 0, and Tones drops the empty spans that gives.
pc::Cycles HeadlessFrontend::Now() const { return timeSource_ ? timeSource_() : 0; }

bool HeadlessFrontend::SaveFramePng(const std::string& path) const {
  if (lastFrame_.size() != static_cast<std::size_t>(pc::kScreenWidth) * pc::kScreenHeight) {
    return false;
  }
  return WritePng(path, lastFrame_, pc::kScreenWidth, pc::kScreenHeight);
}

std::vector<Tone> HeadlessFrontend::Tones() const {
  struct Span {
    double hertz;
    pc::Cycles start;
    pc::Cycles end;
  };
  std::vector<Span> spans;
  auto close = [&spans](double hertz, pc::Cycles start, pc::Cycles end) {
    if (end <= start) return;
    // An off and on within the same cycle does not split a note: 440 Hz over cycles 100 to 200 and
    // again over 200 to 300 becomes one span, 100 to 300.
    if (!spans.empty() && spans.back().hertz == hertz && spans.back().end == start) {
      spans.back().end = end;
    } else {
      spans.push_back({hertz, start, end});
    }
  };
  bool sounding = false;
  double hertz = 0;
  pc::Cycles since = 0;
  for (const SpeakerChange& change : speakerChanges_) {
    if (sounding) close(hertz, since, change.when);
    sounding = change.on && change.hertz > 0;
    hertz = change.hertz;
    since = change.when;
  }
  if (sounding) close(hertz, since, std::max(since, Now()));

  std::vector<Tone> tones;
  tones.reserve(spans.size());
  for (const Span& span : spans) {
    std::uint64_t startTick = NearestTick(span.start);
    // The length is the difference of the rounded ends, so adjoining tones neither gap nor
    // overlap: spans of 0 to 1.4 and 1.4 to 2.8 ticks get lengths 1 and 2, which still end at tick
    // 3.
    tones.push_back({span.hertz, startTick, NearestTick(span.end) - startTick});
  }
  return tones;
}

void HeadlessFrontend::ClearSpeakerLog() {
  speakerChanges_.clear();
  // The present state starts the new log, so a note sounding now is not lost.
  if (sounding_) speakerChanges_.push_back({true, soundingHertz_, Now()});
}

void HeadlessFrontend::PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) {
  std::lock_guard<std::mutex> lock(inputMutex_);
  keys.assign(queuedKeys_.begin(), queuedKeys_.end());
  queuedKeys_.clear();
  closeRequested = closePending_;
  closePending_ = false;
}

// Returns at once while keys or a close request are still uncollected, since only the wake is used
// up here. A negative time counts as 0.
void HeadlessFrontend::WaitForInput(int milliseconds) {
  std::unique_lock<std::mutex> lock(inputMutex_);
  inputArrived_.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)), [this] {
    return !queuedKeys_.empty() || closePending_ || wakePending_;
  });
  wakePending_ = false;
}

void HeadlessFrontend::Wake() {
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    // The flag keeps a wake that comes before the wait begins; the notification alone would be
    // lost.
    wakePending_ = true;
  }
  inputArrived_.notify_all();
}

void HeadlessFrontend::QueueKey(std::uint16_t keyWord) {
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    queuedKeys_.push_back(keyWord);
  }
  inputArrived_.notify_all();
}

void HeadlessFrontend::RequestClose() {
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    closePending_ = true;
  }
  inputArrived_.notify_all();
}

}  // namespace host
