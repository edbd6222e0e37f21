#include <gtest/gtest.h>

#include "play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

// Rowdell at (5, 5, 3), Blanko next door at (6, 5, 3); the wall between them is open.
class MeetingFlagProtocol : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Room(At(5, 5, 3), OpenEast);
    Room(At(6, 5, 3), OpenWest);
    world.players[1].position = At(5, 5, 3);
    world.players[2].position = At(6, 5, 3);
  }
  // Row 14 under each half's ItemSlot.
  static std::string Player1Slot() { return BigCellText(14, 6, 15); }
  static std::string Player2Slot() { return BigCellText(14, 44, 15); }
};

}  // namespace

TEST_F(MeetingFlagProtocol, BothHalvesShowTheMeetingAndThePartingRedrawsTheOtherOnce) {
  Press("d");
  EXPECT_EQ(play.meetingFlag, 1);
  EXPECT_EQ(Player1Slot(), "   BLANKO IS   ");
  EXPECT_EQ(Player2Slot(), "  ROWDELL IS   ");

  Press("RIGHT");  // Blanko stays: the east wall is closed
  EXPECT_EQ(play.meetingFlag, 1) << "still together";

  Press("a");
  EXPECT_EQ(play.meetingFlag, 0);
  EXPECT_EQ(Player1Slot(), "   - NIETS -   ");
  EXPECT_EQ(Player2Slot(), "   - NIETS -   ") << "Blanko's half no longer shows the meeting";

  // From now on a key of Rowdell draws only Rowdell's half.
  ItemCell(world.players[2].position) = Zwaard;
  Press("a");
  EXPECT_EQ(Player2Slot(), "   - NIETS -   ");
  Press("UP");  // Blanko's own key, against a wall
  EXPECT_EQ(Player2Slot(), "    ZWAARD     ");
}

TEST_F(MeetingFlagProtocol, EitherPlayerCanWalkInAndOut) {
  Press("LEFT");
  EXPECT_EQ(play.meetingFlag, 1);
  EXPECT_EQ(Player1Slot(), "   BLANKO IS   ");
  Press("RIGHT");
  EXPECT_EQ(play.meetingFlag, 0);
  EXPECT_EQ(Player1Slot(), "   - NIETS -   ");
  EXPECT_EQ(Player2Slot(), "   - NIETS -   ");
}

TEST_F(MeetingFlagProtocol, AMeetingInTheDarkIsNotSeen) {
  Room(At(6, 5, 3), OpenWest | Dark);
  Press("d");
  EXPECT_EQ(play.meetingFlag, 0);
  EXPECT_EQ(Player1Slot(), "  HIER KUN JE  ");
}
