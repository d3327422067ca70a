#include <gtest/gtest.h>

#include <vector>

#include "app/memory/node_pool.h"

namespace {

// A node that counts what the pool does with it.
struct CountingNode : PoolNode {
  static int resets;
  static int deletes;
  ~CountingNode() override { ++deletes; }
  void Reset() override { ++resets; }
};
int CountingNode::resets = 0;
int CountingNode::deletes = 0;

PoolNode* MakeCounting(int32_t) { return new CountingNode; }

class CommandPool : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPoolNodeMaker(kNodeKindTick24, MakeCounting);
    CountingNode::resets = CountingNode::deletes = 0;
  }
  void TearDown() override {
    pool.Purge();
    SetPoolNodeMaker(kNodeKindTick24, nullptr);
  }
  std::vector<PoolNode*> FreeList() const {
    std::vector<PoolNode*> out;
    for (PoolNode* n = pool.m_freeList; n; n = n->m_next) out.push_back(n);
    return out;
  }
  CommandNodePool pool;
};

TEST_F(CommandPool, TakeFromAnEmptyPoolGrowsByTheStep) {
  pool.Init(0, kNodeKindTick24, 4, 0);
  PoolNode* node = pool.Take();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->m_next, nullptr);
  EXPECT_EQ(pool.m_total, 4);
  EXPECT_EQ(pool.m_freeCount, 3);
  EXPECT_EQ(FreeList().size(), 3u);
  pool.Give(node);
}

TEST_F(CommandPool, FirstGiveBackUpdatesTheAverageAndKeepsTheNode) {
  pool.Init(6, kNodeKindTick24, 4, 0);
  EXPECT_EQ(pool.m_averageInUse, 6.0f);
  PoolNode* node = pool.Take();
  EXPECT_EQ(pool.m_freeCount, 5);
  pool.Give(node);
  EXPECT_FLOAT_EQ(pool.m_averageInUse, 5.5f);  // (6 x 9 + 1) x 0.1; 11 >= 5
  EXPECT_EQ(pool.m_freeCount, 6);
  EXPECT_EQ(pool.m_total, 6);
  EXPECT_EQ(CountingNode::resets, 1);
  EXPECT_EQ(FreeList().front(), node);
}

// Nodes come back while twice the running average reaches the free count; the surplus of a
// burst is deleted as it comes back. The average is taken once per run of give-backs.
TEST_F(CommandPool, TrimmingRule) {
  pool.Init(1, kNodeKindTick24, 4, 0);
  PoolNode* a = pool.Take();
  PoolNode* b = pool.Take();  // grows: total 5
  PoolNode* c = pool.Take();
  EXPECT_EQ(pool.m_total, 5);
  EXPECT_EQ(pool.m_freeCount, 2);

  pool.Give(a);  // average (1 x 9 + 3) x 0.1 = 1.2; 2.4 >= 2
  EXPECT_FLOAT_EQ(pool.m_averageInUse, 1.2f);
  EXPECT_EQ(pool.m_freeCount, 3);
  pool.Give(b);  // no new average; 2.4 < 3: deleted
  EXPECT_FLOAT_EQ(pool.m_averageInUse, 1.2f);
  EXPECT_EQ(pool.m_freeCount, 3);
  EXPECT_EQ(pool.m_total, 4);
  EXPECT_EQ(CountingNode::deletes, 1);
  pool.Give(c);
  EXPECT_EQ(pool.m_total, 3);
  EXPECT_EQ(CountingNode::deletes, 2);
  EXPECT_EQ(CountingNode::resets, 1);

  // A take between give-backs starts a new run: one node in use, average (1.2 x 9 + 1) x 0.1.
  pool.Give(pool.Take());
  EXPECT_FLOAT_EQ(pool.m_averageInUse, 1.18f);
  EXPECT_EQ(pool.m_freeCount, 3);  // 2.36 >= 2 free at the time: kept
  EXPECT_EQ(pool.m_total, 3);
  EXPECT_EQ(CountingNode::resets, 2);
}

TEST_F(CommandPool, GiveChainKeepsOrDeletesTheChainWhole) {
  pool.Init(6, kNodeKindTick24, 4, 0);
  PoolNode* a = pool.Take();
  PoolNode* b = pool.Take();
  PoolNode* c = pool.Take();
  a->m_next = b;
  b->m_next = c;
  const PoolNode* oldFirst = pool.m_freeList;
  pool.GiveChain(a);  // average (54 + 3) x 0.1 = 5.7; 11.4 >= 3
  const std::vector<PoolNode*> free = FreeList();
  ASSERT_EQ(free.size(), 6u);
  EXPECT_EQ(free[0], a);
  EXPECT_EQ(free[1], b);
  EXPECT_EQ(free[2], c);
  EXPECT_EQ(free[3], oldFirst);
  EXPECT_EQ(CountingNode::resets, 3);
  EXPECT_EQ(pool.m_freeCount, 6);

  // With a low average the whole chain is deleted.
  a = pool.Take();
  b = pool.Take();
  a->m_next = b;
  pool.m_averageInUse = 0.5f;
  pool.m_lastWasGive = 1;
  pool.GiveChain(a);
  EXPECT_EQ(CountingNode::deletes, 2);
  EXPECT_EQ(pool.m_total, 4);
  EXPECT_EQ(pool.m_freeCount, 4);
}

TEST_F(CommandPool, PurgeDeletesOnlyFreeNodesAndInitStartsOver) {
  pool.Init(6, kNodeKindTick24, 4, 0);
  PoolNode* held = pool.Take();
  pool.Purge();
  EXPECT_EQ(CountingNode::deletes, 5);
  EXPECT_EQ(pool.m_freeList, nullptr);
  EXPECT_EQ(pool.m_total, 6);  // the counts stay
  EXPECT_EQ(pool.m_freeCount, 5);
  held->Reset();  // the node handed out is still whole
  pool.Init(2, kNodeKindTick24, 1, 0);
  EXPECT_EQ(pool.m_total, 2);
  EXPECT_EQ(pool.m_freeCount, 2);
  EXPECT_EQ(pool.m_lastWasGive, 1);
  delete held;
}

TEST(CommandPoolDeathTest, EmptyPoolThatCannotGrowIsFatal) {
  CommandNodePool pool;  // never set up: kind -1, grow step 0
  EXPECT_EXIT(pool.Take(), ::testing::ExitedWithCode(1), "cannot grow");
  ContactPool contacts;
  EXPECT_EXIT(contacts.Take(), ::testing::ExitedWithCode(1), "cannot grow");
}

TEST(CommandPoolBlankNodes, KindsWithoutAMakerGiveZeroedNodes) {
  CommandNodePool pool;
  pool.Init(1, kNodeKindNetBuffer, 1, 128);
  auto* node = static_cast<BlankPoolNode*>(pool.Take());
  ASSERT_EQ(node->m_size, 128);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(node->m_payload[i], 0);
  node->m_payload[5] = 9;
  pool.Give(node);
  auto* again = static_cast<BlankPoolNode*>(pool.Take());
  EXPECT_EQ(again, node);
  EXPECT_EQ(again->m_payload[5], 0);  // reset on the way back
  pool.Give(again);
  pool.Purge();
}

TEST(ContactPoolTest, GrowsNeverTrimsAndResetsReturnedContacts) {
  ContactPool pool;
  pool.Init(5, 0, 5);
  std::vector<ContactNode*> taken;
  for (int i = 0; i < 6; ++i) taken.push_back(pool.Take());
  EXPECT_EQ(pool.m_total, 10);
  EXPECT_EQ(taken[0]->m_normal.x, 1.0f);
  for (int i = 0; i < 6; ++i) {
    taken[i]->m_point = {1, 2, 3};
    taken[i]->m_normal = {0, 1, 0};
    taken[i]->m_next = i + 1 < 6 ? taken[i + 1] : nullptr;
  }
  pool.GiveChain(taken[0]);
  EXPECT_EQ(pool.m_total, 10);
  int count = 0;
  for (PoolNode* n = pool.m_freeList; n; n = n->m_next, ++count) {
    auto* c = static_cast<ContactNode*>(n);
    EXPECT_EQ(c->m_other, nullptr);
    EXPECT_EQ(c->m_point.y, 0.0f);
    EXPECT_EQ(c->m_normal.x, 1.0f);
    EXPECT_EQ(c->m_normal.y, 0.0f);
  }
  EXPECT_EQ(count, 10);
  EXPECT_EQ(pool.m_freeList, taken[0]);
  pool.Purge();
}

TEST(LevelPools, StandardSizesAndPurge) {
  InitNodePools();
  EXPECT_EQ(gContactPool.m_total, 5);
  EXPECT_EQ(gCommandNodePools[0].m_total, 6);
  EXPECT_EQ(gCommandNodePools[0].m_kind, kNodeKindTick24);
  EXPECT_EQ(gCommandNodePools[1].m_total, 6);
  EXPECT_EQ(gCommandNodePools[2].m_total, 3);
  EXPECT_EQ(gCommandNodePools[2].m_growStep, 1);
  PurgeNodePools();
  EXPECT_EQ(gContactPool.m_freeList, nullptr);
  for (const CommandNodePool& p : gCommandNodePools) EXPECT_EQ(p.m_freeList, nullptr);
  PurgeNodePools();  // twice, as the exit clean-up after a level end does
}

}  // namespace
