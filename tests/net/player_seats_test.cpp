// The game's seats read the player array.

#include <gtest/gtest.h>

#include "net/player_seats.h"
#include "world/human_player.h"

namespace {

TEST(NetCorePlayerSeats, TheViewReadsAndWritesThePlayerRecords) {
  Player* saved[kNumPlayerSlots];
  // The array is global, so its entries are saved and emptied first; Exists(2) then sees a null
  // entry whatever the process held before.
  for (int s = 0; s < kNumPlayerSlots; ++s) saved[s] = gPlayerArray[s], gPlayerArray[s] = nullptr;
  HumanPlayer* saved0 = gLocalPlayer;
  auto* human = new HumanPlayer(3);
  human->m_inUse = 1;
  human->m_networkId = 77;
  human->Activate();
  auto* world = new WorldPlayer(8);
  gPlayerArray[3] = human;
  gPlayerArray[8] = world;
  gLocalPlayer = human;
  net::PlayerArraySeats seats;
  EXPECT_TRUE(seats.Exists(3));
  EXPECT_FALSE(seats.Exists(2));
  EXPECT_FALSE(seats.Exists(9));
  EXPECT_TRUE(seats.InUse(3));
  EXPECT_TRUE(seats.Active(3));
  EXPECT_TRUE(seats.InUse(8));
  EXPECT_EQ(seats.NetId(3), 77);
  // The view answers -1 for the WorldPlayer's id and nullptr for its chat text, although slot 8
  // exists and counts as in use.
  EXPECT_EQ(seats.NetId(8), -1);
  seats.SetNetId(3, -1);
  EXPECT_EQ(human->m_networkId, -1);
  EXPECT_EQ(seats.ChatText(3), human->m_addressText);
  EXPECT_EQ(seats.ChatText(8), nullptr);
  EXPECT_EQ(seats.LocalSlot(), 3);
  delete human;
  delete world;
  // Without this, later users of the global array would find pointers to the two deleted records.
  for (int s = 0; s < kNumPlayerSlots; ++s) gPlayerArray[s] = saved[s];
  gLocalPlayer = saved0;
}

}  // namespace
