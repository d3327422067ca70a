// The nav point table: slots, references that die or are reused, and what goes to the peers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/debug.h"
#include "ui/nav_points.h"
#include "world/game_object.h"
#include "world/net_services.h"

namespace {

// Works the nav point table through its free functions and checks gNavPoints against
// numActiveNavPoints. The fixture creates the table and installs a RecordingNet before each test,
// then undoes both. RecordingNet answers the network and host questions from two plain flags and
// keeps what it is asked to send, so a test can change roles midway and count what went out.
struct SentNavPoint {
  int index, style, add;
  int32_t guid;
  float x, z;
};

class RecordingNet : public NetServices {
 public:
  bool IsNetworkGame() override { return network; }
  bool IsHost() override { return host; }
  void SendNavPoint(int index, const char*, int style, int add, int32_t guid, float x, float z) override {
    sent.push_back({index, style, add, guid, x, z});
  }
  bool network = true, host = true;
  std::vector<SentNavPoint> sent;
};

class HudNavPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNavPoints(), 1);
    SetNetServices(&net);
    // The flag defaults to true; the slot tests run as a local game, and the send test turns it
    // back on.
    net.network = false;
  }
  void TearDown() override {
    // The net object is a member of this fixture, so the global pointer must be dropped before the
    // fixture dies.
    SetNetServices(nullptr);
    FreeNavPoints();
  }
  // Counts by asking the slots themselves, as a cross-check on numActiveNavPoints. It reads every
  // entry, so it is valid only between InitNavPoints and FreeNavPoints.
  int CountInUse() const {
    int n = 0;
    for (int i = 0; i < kMaxNavPoints; ++i) n += gNavPoints[i]->IsInUse();
    return n;
  }
  RecordingNet net;
};

TEST_F(HudNavPoints, ARemovedSlotIsTheNextOneTaken) {
  const float at[3] = {1, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AddNavPointAtLocation("p", 0, at), i);
  RemoveNavPoint(2);
  EXPECT_EQ(numActiveNavPoints, 4);
  // Slots 0 to 4 were handed out and 2 was freed, so the hole is filled before slot 5 is touched.
  EXPECT_EQ(AddNavPoint("again", 1, nullptr), 2);
  EXPECT_EQ(numActiveNavPoints, 5);
  EXPECT_EQ(gNavPoints[2]->m_position[0], 0.0f);  // a slot filled from an object keeps (0, 0, 0)
  EXPECT_EQ(gNavPoints[2]->AllObjectsGone(), 0);  // no references: the map keeps it
}

TEST_F(HudNavPoints, TheSixteenthGetsNoSlot) {
  for (int i = 0; i < kMaxNavPoints; ++i) EXPECT_EQ(AddNavPoint("p", 0, nullptr), i);
  // A full table answers kMaxNavPoints, one past the last index, so a caller must compare before
  // indexing with the result.
  EXPECT_EQ(AddNavPoint("one too many", 0, nullptr), kMaxNavPoints);
  const float at[3] = {};
  EXPECT_EQ(AddNavPointAtLocation("and another", 0, at), kMaxNavPoints);
  EXPECT_EQ(numActiveNavPoints, kMaxNavPoints);
}

TEST_F(HudNavPoints, FollowsTheFirstLiveObject) {
  GameObject first, second;
  first.m_GUID = 0x100;
  second.m_GUID = 0x200;
  first.m_placement.position = {10, 0, 20};
  second.m_placement.position = {30, 0, 40};
  // A reference stays live only while the object's GUID is the one it had when added, which is why
  // the test changes m_GUID to retire an object.
  const int index = AddNavPoint("convoy", 2, &first);
  AddObjReferenceToNavPoint(index, &second);
  EXPECT_EQ(gNavPoints[index]->GetX(), 10.0f);
  first.m_GUID = 0x300;  // the first object's record now holds another object
  EXPECT_EQ(gNavPoints[index]->GetX(), 30.0f);
  EXPECT_EQ(gNavPoints[index]->GetZ(), 40.0f);
  EXPECT_EQ(gNavPoints[index]->AllObjectsGone(), 0);
  second.m_GUID = 0x400;
  EXPECT_EQ(gNavPoints[index]->AllObjectsGone(), 1);
  EXPECT_EQ(gNavPoints[index]->GetX(), 0.0f);  // back to the stored position
}

TEST_F(HudNavPoints, TheEleventhReferenceIsRefused) {
  std::string log;
  os::SetDebugCapture(&log);
  GameObject objects[11];
  for (int i = 0; i < 11; ++i) objects[i].m_GUID = 0x40 * (i + 1);
  const int index = AddNavPoint("many", 0, &objects[0]);
  // The slot holds ten references: i = 9 fills the last one and i = 10 produces the message
  // checked below.
  for (int i = 1; i < 11; ++i) AddObjReferenceToNavPoint(index, &objects[i]);
  EXPECT_EQ(gNavPoints[index]->m_refObjects[9], &objects[9]);
  EXPECT_NE(log.find("A NavPoint can only refer to so many objects.  You're there\n"), std::string::npos);
  AddObjReferenceToNavPoint(15, &objects[0]);
  RemoveNavPoint(-1);
  // The capture points at a local string, so it has to be switched off before the test returns.
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("AddObjReferenceToNavPoint assertion-ness 15, 15, "), std::string::npos);
  EXPECT_NE(log.find("RemoveNavPoint assertion-ness -1, 15, "), std::string::npos);
  EXPECT_EQ(numActiveNavPoints, 1);
}

TEST_F(HudNavPoints, SettingASlotKeepsTheCountTrue) {
  const float at[3] = {5, 0, 6};
  SetNavPointAtLocation("host's", 1, at, 4);
  SetNavPointAtLocation("again", 2, at, 4);  // in use already: replaced, not counted twice
  EXPECT_EQ(numActiveNavPoints, 1);
  EXPECT_EQ(gNavPoints[4]->m_style, 2);
  // Valid slots are 0 to 14; both neighbours of that range are refused without changing the count.
  SetNavPoint("bad", 0, nullptr, 15);
  SetNavPoint("bad", 0, nullptr, -1);
  EXPECT_EQ(numActiveNavPoints, 1);
  RemoveNavPoint(7);  // free: nothing happens
  RemoveNavPoint(4);
  // A second removal must not take the count down to -1.
  RemoveNavPoint(4);
  EXPECT_EQ(numActiveNavPoints, 0);
  EXPECT_EQ(CountInUse(), 0);
  EXPECT_EQ(gNavPoints[4]->m_style, 2);  // the style stays
}

TEST_F(HudNavPoints, NamesAreCutAt31Characters) {
  const int index = AddNavPoint(std::string(50, 'n').c_str(), 0, nullptr);
  EXPECT_EQ(std::string(gNavPoints[index]->m_name), std::string(31, 'n'));
}

TEST_F(HudNavPoints, TheHostSendsAddsAndRemovesAPeerOnlyAdds) {
  net.network = true;
  GameObject object;
  object.m_GUID = 0x123;
  const float at[3] = {7, 8, 9};
  EXPECT_EQ(AddNavPoint("obj", 1, &object), 0);
  EXPECT_EQ(AddNavPoint("none", 1, nullptr), 1);  // without an object nothing goes out
  EXPECT_EQ(AddNavPointAtLocation("loc", 2, at), 2);
  SetNavPointAtLocation("received", 0, at, 5);  // from the host: never sent back
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[0].guid, 0x123);
  EXPECT_EQ(net.sent[0].add, 1);
  EXPECT_EQ(net.sent[1].guid, 0);
  // Only x and z have parameters in SendNavPoint; the height 8 is not sent.
  EXPECT_EQ(net.sent[1].x, 7.0f);
  EXPECT_EQ(net.sent[1].z, 9.0f);
  net.host = false;
  RemoveNavPoint(0);
  EXPECT_EQ(net.sent.size(), 2u);
  net.host = true;
  RemoveNavPoint(2);
  ASSERT_EQ(net.sent.size(), 3u);
  EXPECT_EQ(net.sent[2].index, 2);
  EXPECT_EQ(net.sent[2].add, 0);
}

}  // namespace
