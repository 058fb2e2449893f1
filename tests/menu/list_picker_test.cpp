/*
 * Feeds queued keys to the list picker and checks the item number it leaves in the shared state.
 * Items count from 1 across pages of 13, lettered A to M, and leaving with Escape gives 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/bios/bios_keys.h"
#include "screen/list_picker.h"
#include "state/shared_state.h"
#include "support/test_machine.h"
#include "support/program_state.h"

namespace {

using testing_support::TestMachine;

std::uint16_t Key(char c) { return pc::KeyWordForCharacter(static_cast<unsigned char>(c)); }
constexpr std::uint16_t kEscape = pc::kKeyEscape;
constexpr std::uint16_t kCursorUp = pc::kKeyUp;

// Paging only goes forward, letters beyond the page's last item are ignored,
// and an empty list can only be left with Escape.
TEST(PickFromList, PagesLettersAndEscape) {
  const struct {
    int count;
    std::vector<std::uint16_t> keys;
    // With 14 items, A on the second page is item 14; B there does nothing, and a second N stays
    // on that page.
    int result;
  } cases[] = {
      {0, {Key('A'), Key('N'), kCursorUp, kEscape}, 0},
      {3, {Key('D'), Key('1'), kCursorUp, Key('c')}, 3},
      {14, {Key('n'), Key('B'), Key('A')}, 14},
      {14, {Key('N'), Key('N'), Key('A')}, 14},
      {14, {Key('M')}, 13},
      {13, {Key('N'), kEscape}, 0},
  };
  for (const auto& c : cases) {
    TestMachine pc;
    testing_support::ResetProgramState();
    shared.pickCount = std::int16_t(c.count);
    // Items are numbered from 1, so entry 0 is a filler and the list is one longer than the count.
    shared.pickItems.assign(std::size_t(c.count) + 1, "ITEM");
    shared.pickResult = 0;
    pc.frontend.queuedKeys = c.keys;
    PickFromList();
    EXPECT_EQ(shared.pickResult, c.result) << c.count;
    EXPECT_TRUE(pc.frontend.queuedKeys.empty() && pc.machine->KeyboardEmpty())
        << c.count << ": the picker left before its last key";
  }
}

}  // namespace
