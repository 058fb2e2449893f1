/*
 * Parses a list of ticks and files, then writes the emulated screen to each file once its tick has
 * come. NextDue and Pump look only at the front shot, so the list must be in tick order; Parse
 * sorts it, SetShots does not.
 */
#include "host/automation/scheduled_screenshots.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>

#include "host/screen/png_image.h"
#include "pc/devices/cga.h"

namespace host {

bool ScheduledScreenshots::Parse(const std::string& text, std::vector<Shot>& shots, std::string& error) {
  shots.clear();
  std::stringstream list(text);
  for (std::string item; std::getline(list, item, ',');) {
    std::size_t colon = item.find(':');
    std::string tick = item.substr(0, colon);
    // Only the first colon separates, so a path may hold more of them, but no comma.
    if (colon == std::string::npos || tick.empty() || tick.size() > 9 ||
        tick.find_first_not_of("0123456789") != std::string::npos || colon + 1 >= item.size()) {
      error = "TERRIX_SNAPSHOTS takes TICK:FILE.png items separated by commas, not " + item;
      return false;
    }
    shots.push_back(Shot{std::uint32_t(std::stoul(tick)), item.substr(colon + 1)});
  }
  std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.tick < b.tick; });
  return true;
}

pc::Cycles ScheduledScreenshots::NextDue(pc::Cycles) {
  return shots_.empty() ? std::numeric_limits<pc::Cycles>::max() : pc::TicksToCycles(shots_.front().tick);
}

void ScheduledScreenshots::Pump(pc::Cycles now) {
  // A late call takes every shot already due, all of the same current screen.
  while (!shots_.empty() && pc::TicksToCycles(shots_.front().tick) <= now) {
    machine_.cga().Render(frame_);
    std::string error;
    if (!WritePng(shots_.front().path, frame_, pc::kScreenWidth, pc::kScreenHeight, error)) {
      std::fprintf(stderr, "terrix: cannot write the screenshot: %s\n", error.c_str());
      failed_ = true;
    }
    // Dropped even after a failed write, or the loop would never end.
    shots_.erase(shots_.begin());
  }
}

}  // namespace host
