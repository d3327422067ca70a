#include "render/pooled_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PooledListTest, PoolHoldsOneNodeMoreThanAskedAndRefusesWhenEmpty) {
  ListNodePool* pool = ListNodePool::Create(2);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->FreeCount(), 3);
  EXPECT_EQ(pool->RefCount(), 1);
  ListNode* a = pool->Take();
  ListNode* b = pool->Take();
  ListNode* c = pool->Take();
  EXPECT_TRUE(a && b && c);
  EXPECT_EQ(pool->Take(), nullptr);
  EXPECT_EQ(pool->FreeCount(), 0);
  pool->Give(b);
  EXPECT_EQ(pool->Take(), b);  // last given, first taken
  pool->Give(a);
  pool->Give(b);
  pool->Give(c);
  EXPECT_EQ(pool->Release(), 0);
}

TEST(PooledListTest, ListOperationsKeepOrderAndCount) {
  PooledList list(10);
  int v[4] = {0, 1, 2, 3};
  list.PushBack(&v[1]);
  list.PushBack(&v[2]);
  list.PushFront(&v[0]);
  ListNode* two = list.Last();
  list.Insert(two, &v[3]);  // 0 1 3 2
  ASSERT_EQ(list.Count(), 4);
  std::vector<int> seen;
  for (ListNode* n = list.Begin(); n != list.End(); n = n->next) seen.push_back(*static_cast<int*>(n->value));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 2}));
  ListNode* after = list.Remove(list.Begin()->next);
  EXPECT_EQ(*static_cast<int*>(after->value), 3);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Pool()->FreeCount(), 11 - 3);
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.Begin(), list.End());
  EXPECT_EQ(list.Pool()->FreeCount(), 11);
}

TEST(PooledListTest, FullPoolDropsTheElement) {
  PooledList list(1);  // two nodes
  int v = 0;
  EXPECT_NE(list.PushBack(&v), nullptr);
  EXPECT_NE(list.PushBack(&v), nullptr);
  EXPECT_EQ(list.PushBack(&v), nullptr);
  EXPECT_EQ(list.PushFront(&v), nullptr);
  EXPECT_EQ(list.Count(), 2);
}

// Destroying a list gives its nodes back to a shared pool, so lists made and dropped over a
// level do not drain it; the pool goes with its last reference.
TEST(PooledListTest, DestroyedListsGiveTheirNodesBackToTheSharedPool) {
  ListNodePool* pool = ListNodePool::Create(4);
  int v = 0;
  for (int round = 0; round < 10; ++round) {
    PooledList list(pool);
    EXPECT_EQ(pool->RefCount(), 2);
    for (int i = 0; i < 5; ++i) ASSERT_NE(list.PushBack(&v), nullptr) << "round " << round;
  }
  EXPECT_EQ(pool->FreeCount(), 5);
  EXPECT_EQ(pool->RefCount(), 1);
  {
    auto* outliving = new PooledList(pool);
    EXPECT_EQ(pool->Release(), 1);  // the creator lets go; the list keeps the pool
    outliving->PushBack(&v);
    EXPECT_EQ(pool->FreeCount(), 4);
    delete outliving;  // frees the pool
  }
}

}  // namespace
