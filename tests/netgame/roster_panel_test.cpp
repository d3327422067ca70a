// The roster panel on the loaded network demo level: rows keep the player given to them, texts
// are cut, the width only grows, a change goes to the peers once, the world player is ignored.

#include <string>

#include "netgame_level.h"
#include "ui/hud_layout.h"

namespace netgame {
namespace {

class NetGameRoster : public NetGameLevel {
 protected:
  void SetUp() override {
    NetGameLevel::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ClearRosterPanelState();
    SentToPeer();
  }
};

TEST_F(NetGameRoster, RowKeepsThePlayerGivenToIt) {
  SetRosterRow(3, 5, "five");
  EXPECT_EQ(GetRosterRowPlayer(3), 5);
  // The first change empties the other rows.
  for (int row : {0, 1, 2, 4, 7}) EXPECT_EQ(GetRosterRowPlayer(row), -1) << row;
  EXPECT_EQ(GetRosterRowPlayer(8), -1);
  EXPECT_EQ(GetRosterRowPlayer(-1), -1);
}

TEST_F(NetGameRoster, InitGivesEveryRowItsOwnSlot) {
  for (int row = 0; row < kRosterRows; ++row) EXPECT_EQ(GetRosterRowPlayer(row), row);
  EXPECT_EQ(gRosterPanel.left, GetHudRect(kHudRosterPanel).left - 2);
  EXPECT_EQ(gRosterPanel.top, GetHudRect(kHudRosterPanel).top);
  EXPECT_GT(gRosterPanel.rowHeight, 5);
}

TEST_F(NetGameRoster, SixtyCharactersAreCutToFortySeven) {
  const std::string sixty(60, 'x');
  SetRosterRow(1, 2, sixty.c_str());
  EXPECT_EQ(std::string(gRosterPanel.rows[1].text), std::string(47, 'x'));
}

TEST_F(NetGameRoster, WidthNeverShrinks) {
  SetRosterRow(0, 0, "a rather long line of text for the roster");
  const int wide = gRosterPanel.width;
  EXPECT_GT(wide, 0);
  SetRosterRow(0, 0, "short");
  EXPECT_EQ(gRosterPanel.width, wide);
  EXPECT_EQ(gRosterPanel.right, gRosterPanel.left + wide);
  // Not even at the next level's start.
  ClearRosterPanelState();
  EXPECT_EQ(gRosterPanel.width, wide);
}

TEST_F(NetGameRoster, TheSameTextTwiceSendsOnce) {
  SetRosterRow(2, 1, "Frags 3");
  SetRosterRow(2, 1, "Frags 3");
  auto sent = SentToPeer();
  ASSERT_EQ(Count(sent, net::kRosterRow), 1);
  EXPECT_EQ(sent[0].code, 2);
  EXPECT_EQ(sent[0].slot, 1);
  EXPECT_STREQ(sent[0].text, "Frags 3");
  // Another player in the same row is a change.
  SetRosterRow(2, 0, "Frags 3");
  EXPECT_EQ(Count(SentToPeer(), net::kRosterRow), 1);
}

TEST_F(NetGameRoster, WorldPlayerAndBadRowsIgnored) {
  SetRosterRow(1, 8, "world");
  SetRosterRow(1, 9, "beyond");
  SetRosterRow(8, 1, "row beyond");
  SetRosterRow(-1, 1, "negative row");
  EXPECT_EQ(Count(SentToPeer(), net::kRosterRow), 0);
  EXPECT_EQ(GetRosterRowPlayer(1), 1);  // untouched since the level start
  EXPECT_EQ(gRosterPanel.rowsInitialised, 0);
}

TEST_F(NetGameRoster, ScriptRowsThroughTheServices) {
  Net().SetRosterRow(4, gPlayerArray[2], "via the script");
  EXPECT_EQ(Net().GetRosterRowPlayer(4), 2);
  EXPECT_EQ(Count(SentToPeer(), net::kRosterRow), 1);
}

}  // namespace
}  // namespace netgame
