// The page's gamepads: the Gamepad API's standard buttons and left stick, pad by pad,
// become the presses and sticks of the players' pads, through the one pad table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/gamepad.h"
#include "console/key_codes.h"
#include "console/web/web_pads.h"
#include "game/player_actions.h"
#include "support/headless.h"

using namespace console;

namespace {

// Empties the keyboard buffer, so each check sees only what was typed since the one before. An
// empty string from PollKey means no key is waiting.
std::vector<std::string> TypedKeys() {
  std::vector<std::string> keys;
  for (std::string key = PollKey(); !key.empty(); key = PollKey()) keys.push_back(key);
  return keys;
}

class WebPadsTest : public ::testing::Test {
 protected:
  // console_ is already built when this runs, so the game keys and the pad mode are set on a fresh
  // console.
  void SetUp() override {
    SetGameKeys(KeyTableAsData());
    SetPadMode(PadMode::Play);
  }
  HeadlessConsole console_;
};

TEST_F(WebPadsTest, StandardButtonsTypeTheirPlayersKeys) {
  WebPads pads(2);
  pads.Arrive(0);  // the first pad plays player 2
  struct ButtonCase {
    int index;
    std::vector<std::string> keys;
  };
  const ButtonCase cases[] = {
      {12, {ExtendedKey(ScanUp)}},   {13, {ExtendedKey(ScanDown)}},   {14, {ExtendedKey(ScanLeft)}},
      {15, {ExtendedKey(ScanRight)}}, {5, {ExtendedKey(ScanPageUp)}}, {4, {ExtendedKey(ScanPageDown)}},
      {0, {"\r"}},                   {2, {ExtendedKey(ScanInsert)}},  {1, {ExtendedKey(ScanDelete)}},
      {3, {}},                       {9, {}},                          {6, {}},
      {7, {}},                       {10, {}},                         {11, {}},
      {16, {}},                      {40, {}},
  };
  for (const ButtonCase& c : cases) {
    // The release must type nothing, or the list would hold more than the one key. Buttons with an
    // empty list must stay silent on the press as well.
    pads.Button(0, c.index, true);
    pads.Button(0, c.index, false);
    EXPECT_EQ(TypedKeys(), c.keys) << "button " << c.index;
  }
}

TEST_F(WebPadsTest, TheSecondPadPlaysTheOtherPlayerAndAGonePadTypesNothing) {
  WebPads pads(2);
  // Seats go by order of arrival, not by pad number: pad 3 comes first and gets player 2, pad 1
  // gets player 1.
  pads.Arrive(3);
  pads.Arrive(1);
  EXPECT_EQ(pads.PadOf(2), 3);
  EXPECT_EQ(pads.PadOf(1), 1);
  pads.Button(1, 12, true);
  pads.Button(1, 12, false);
  EXPECT_EQ(TypedKeys(), std::vector<std::string>{"W"});
  pads.Leave(1);
  pads.Button(1, 12, true);
  EXPECT_EQ(TypedKeys(), std::vector<std::string>{});
  EXPECT_EQ(pads.PadOf(1), -1);
  EXPECT_FALSE(pads.IsPlayerPress(1, 0));
  EXPECT_TRUE(pads.IsPlayerPress(3, 0));
  EXPECT_FALSE(pads.IsPlayerPress(3, 16));
}

TEST_F(WebPadsTest, TheStickWalksOutsideItsDeadZone) {
  WebPads pads(1);
  pads.Arrive(0);
  // Both axes stay within the dead zone, which reaches at least to 0.25.
  pads.Stick(0, 0.2, -0.25);
  EXPECT_EQ(TypedKeys(), std::vector<std::string>{});
  pads.Stick(0, 0.1, -0.9);
  EXPECT_EQ(TypedKeys(), std::vector<std::string>{"W"});
  // Back to the centre, so the next push starts from rest.
  pads.Stick(0, 0, 0);
  pads.Stick(0, 0.8, 0.1);
  EXPECT_EQ(TypedKeys(), std::vector<std::string>{"D"});
}

// A pad that waited for a seat takes the seat of one that goes, with its stick as it is.
TEST_F(WebPadsTest, AWaitingPadTakesTheSeatOfOneThatGoes) {
  WebPads pads(2);
  pads.Arrive(0);
  pads.Arrive(1);
  pads.Arrive(2);
  // Pad 2 has no seat yet, but its stick position is remembered: when pad 0 leaves, the held stick
  // types the down key without a new Stick call.
  pads.Stick(2, 0, 1);
  EXPECT_EQ(TypedKeys(), std::vector<std::string>{});
  pads.Leave(0);
  EXPECT_EQ(pads.PadOf(2), 2);
  EXPECT_EQ(TypedKeys(), std::vector<std::string>{ExtendedKey(ScanDown)});
}

}  // namespace
