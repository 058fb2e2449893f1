#include "support/temp_folder.h"
#include "pc/bios/bios_keys.h"
#include "host/screen/headless_frontend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <unistd.h>

#include "host/screen/png_image.h"
#include "pc/devices/cga.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace host {
namespace {

// A frontend whose speaker changes are stamped with a time the test sets.
class SpeakerFixture : public ::testing::Test {
 protected:
  SpeakerFixture() {
    frontend_.SetTimeSource([this] { return now_; });
  }
  void At(double ticks) { now_ = static_cast<pc::Cycles>(ticks * pc::kCyclesPerTick); }

  HeadlessFrontend frontend_;
  pc::Cycles now_ = 0;
};

TEST_F(SpeakerFixture, NotesOfATuneFollowWithoutGap) {
  // A tune as the chime plays it: a new pitch on each tick, off after the last.
  At(10);
  frontend_.Speaker(true, 659);
  At(11);
  frontend_.Speaker(true, 523);
  At(12);
  frontend_.Speaker(true, 659);
  At(13);
  frontend_.Speaker(false, 659);
  EXPECT_EQ(frontend_.Tones(),
            (std::vector<Tone>{{659, 10, 1}, {523, 11, 1}, {659, 12, 1}}));
  EXPECT_FALSE(frontend_.SpeakerSounding());
}

TEST_F(SpeakerFixture, ChangesThatLastNoTimeAreNotNotes) {
  // Writing a divisor byte by byte passes through a pitch nobody hears.
  At(5);
  frontend_.Speaker(true, 1000);
  At(7);
  frontend_.Speaker(true, 3000);  // low byte written
  frontend_.Speaker(true, 1000);  // high byte written: back to the same note
  At(9);
  frontend_.Speaker(true, 1100);
  frontend_.Speaker(true, 1200);
  At(10);
  frontend_.Speaker(false, 0);
  EXPECT_EQ(frontend_.Tones(), (std::vector<Tone>{{1000, 5, 4}, {1200, 9, 1}}));
}

TEST_F(SpeakerFixture, TimesRoundToTheNearestTick) {
  At(2.4);
  frontend_.Speaker(true, 100);
  At(7.6);
  frontend_.Speaker(false, 100);
  EXPECT_EQ(frontend_.Tones(), (std::vector<Tone>{{100, 2, 6}}));
}

TEST_F(SpeakerFixture, ANoteStillSoundingLastsUntilNowAndSurvivesClearing) {
  At(3);
  frontend_.Speaker(false, 440);  // off from the start: nothing changes
  EXPECT_TRUE(frontend_.SpeakerChanges().empty());
  frontend_.Speaker(true, 440);
  At(8);
  EXPECT_TRUE(frontend_.SpeakerSounding());
  EXPECT_EQ(frontend_.Tones(), (std::vector<Tone>{{440, 3, 5}}));
  frontend_.ClearSpeakerLog();
  At(9);
  EXPECT_EQ(frontend_.Tones(), (std::vector<Tone>{{440, 8, 1}}));
}

TEST(HeadlessFrontendTest, KeysAndCloseArriveInOrderAndOnce) {
  HeadlessFrontend frontend;
  frontend.QueueKey(pc::KeyWordForCharacter('a'));
  frontend.QueueKey(pc::kKeyUp);
  std::vector<std::uint16_t> keys = {0xDEAD};
  bool close = true;
  frontend.PollInput(keys, close);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{pc::KeyWordForCharacter('a'), pc::kKeyUp}));
  EXPECT_FALSE(close);
  frontend.RequestClose();
  frontend.PollInput(keys, close);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(close);
  frontend.PollInput(keys, close);
  EXPECT_FALSE(close);
}

TEST(HeadlessFrontendTest, WaitEndsForKeysAndWakesFromOtherThreads) {
  // Each wait below would last ten minutes if the event it waits for were lost.
  constexpr int kLongWait = 600000;  // milliseconds
  HeadlessFrontend frontend;
  frontend.Wake();  // before the wait: must not be lost
  frontend.WaitForInput(kLongWait);

  std::thread typist([&frontend] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    frontend.QueueKey(pc::kKeyEscape);
  });
  frontend.WaitForInput(kLongWait);
  typist.join();
  std::vector<std::uint16_t> keys;
  bool close = false;
  frontend.PollInput(keys, close);
  EXPECT_EQ(keys, std::vector<std::uint16_t>{pc::kKeyEscape});

  std::thread waker([&frontend] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    frontend.Wake();
  });
  frontend.WaitForInput(kLongWait);
  waker.join();
  frontend.WaitForInput(0);  // a zero wait returns at once
}

// Without a window nothing looks at the frames: a machine on the headless
// frontend renders none (that was most of a headless display's work), and
// renders again for a frontend that asks to keep them.
TEST(HeadlessFrontendTest, AMachineRendersNoFrameUnlessTheyAreKept) {
  testing_support::TempFolder folder{"terrix-frames"};
  testing_support::TestClock clock;
  HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, folder.path().string());
  machine.cga().SetMode(pc::ScreenMode::Graphics640x200);
  machine.memory().Write8(0xB800, 0, 0x80);  // the top left pixel
  machine.Sync();
  machine.PresentIfChanged(true);
  EXPECT_EQ(frontend.FrameCount(), 0);
  EXPECT_TRUE(frontend.LastFrame().empty());

  frontend.KeepFrames(true);
  machine.PresentIfChanged(true);
  ASSERT_EQ(frontend.FrameCount(), 1) << "the change made while nobody looked is shown";
  ASSERT_EQ(frontend.LastFrame().size(), std::size_t(pc::kScreenWidth * pc::kScreenHeight));
  EXPECT_EQ(frontend.LastFrame()[0], 1);
  EXPECT_EQ(frontend.LastFrame()[1], 0);
}

TEST(HeadlessFrontendTest, KeepsTheLastFrameAndSavesIt) {
  HeadlessFrontend frontend;
  EXPECT_TRUE(frontend.LastFrame().empty());
  testing_support::TempFolder folder{"terrix-frame"};
  std::string path = folder.Path("frame.png");
  EXPECT_FALSE(frontend.SaveFramePng(path));
  std::vector<std::uint8_t> frame(pc::kScreenWidth * pc::kScreenHeight, 0);
  frontend.Present(frame);
  frame[5 * pc::kScreenWidth + 17] = 1;
  frontend.Present(frame);
  EXPECT_EQ(frontend.FrameCount(), 2);
  EXPECT_EQ(frontend.LastFrame(), frame);
  ASSERT_TRUE(frontend.SaveFramePng(path));
  std::vector<std::uint8_t> read;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPng(path, read, width, height));
  EXPECT_EQ(width, pc::kScreenWidth);
  EXPECT_EQ(height, pc::kScreenHeight);
  EXPECT_EQ(read, frame);
}

}  // namespace
}  // namespace host
