/*
 * Tests the stock of screen triangles, their clipping to a rectangle and the lists they are queued
 * on. Triangles from TakeScreenTriangle are also recorded as pending, and a flush returns those to
 * the stock. Those from AllocScreenTriangle belong to the caller, who must give them back with
 * FreeScreenTriangle. Clipping queues an inside triangle as it is, and replaces a crossing one
 * with new pending pieces. The fixture builds the manager afresh for each of its tests, while the
 * final test runs without one.
 */
#include "render/screen_triangle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ScreenTriangleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitScreenTriangles();
    ASSERT_NE(gScreenTriangleManager, nullptr);
    // The rectangle spans x from 100 to 500 and y from 50 to 400; the coordinates in the tests
    // below are chosen around these edges.
    SetScreenClipRect(100.0f, 50.0f, 500.0f, 400.0f, 10.0f, 22000.0f);
  }
  void TearDown() override { FreeScreenTriangles(); }

  // A triangle held by the test, with the three screen points and a colour ramp along x.
  ScreenTriangle* Held(float x0, float y0, float x1, float y1, float x2, float y2, int32_t flags = 0) {
    // Allocated and not taken, so the triangle never joins the pending list and a flush leaves it
    // alone.
    ScreenTriangle* t = AllocScreenTriangle();
    EXPECT_NE(t, nullptr);
    const float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int i = 0; i < 3; ++i) {
      t->v[i] = ScreenVertex{};
      t->v[i].x = xs[i];
      t->v[i].y = ys[i];
      t->v[i].r = xs[i];  // a value to follow through the interpolation
      // The three corners get 1/10, 1/11 and 1/12, distinct values that let a test check how a cut
      // interpolates them.
      t->v[i].oow = 1.0f / (10.0f + i);
    }
    t->flags = flags;
    held_.push_back(t);
    return t;
  }

  // Clips the held triangles given and returns what landed on the flat list.
  std::vector<ScreenTriangle*> ClipFlat(std::vector<ScreenTriangle*> triangles) {
    // The nodes come from the shared pool and return to it when this local list is destroyed.
    PooledList list(gSharedNodePool);
    for (ScreenTriangle* t : triangles) list.PushBack(t);
    EXPECT_EQ(ClipAndQueueTriangles(&list), 1);
    std::vector<ScreenTriangle*> out;
    // Reads the whole flat list, including anything queued earlier in the same test. The pointers
    // collected are good only until the next flush recycles the pieces.
    PooledList& flat = gScreenTriangleManager->m_flat;
    for (ListNode* n = flat.Begin(); n != flat.End(); n = n->next) out.push_back(static_cast<ScreenTriangle*>(n->value));
    return out;
  }

  // Gives back what Held allocated, since a flush does not. Clearing the vector keeps a second
  // call from freeing the same triangles again.
  void ReturnHeld() {
    for (ScreenTriangle* t : held_) FreeScreenTriangle(t);
    held_.clear();
  }

  std::vector<ScreenTriangle*> held_;
};

TEST_F(ScreenTriangleTest, StockAndNewTriangles) {
  EXPECT_EQ(FreeScreenTriangleCount(), kScreenTriangleCount);
  ScreenTriangle* t = TakeScreenTriangle();
  ASSERT_NE(t, nullptr);
  // One taken from a stock of 500. The matching pending entry is how the flush below finds it
  // again.
  EXPECT_EQ(FreeScreenTriangleCount(), 499);
  EXPECT_EQ(gScreenTriangleManager->m_pending.Count(), 1);
  ScreenTriangle fresh;
  EXPECT_EQ(fresh.flags, 0);
  EXPECT_EQ(fresh.v[0].z, 1.0f);
  EXPECT_EQ(fresh.v[0].r, 255.0f);
  EXPECT_EQ(fresh.v[0].ooz, 1.0f);
  EXPECT_EQ(fresh.v[0].a, 255.0f);
  EXPECT_EQ(fresh.v[0].sow1, 1.0f);
  FlushScreenTriangles();
  EXPECT_EQ(FreeScreenTriangleCount(), kScreenTriangleCount);
}

TEST_F(ScreenTriangleTest, OutcodesPerVertex) {
  ScreenTriangle* t = Held(90, 60, 510, 60, 200, 410);
  // Each corner lies beyond exactly one side: left of 100, right of 500 and below 400. That gives
  // three set bits, one in each hex digit.
  EXPECT_EQ(ComputeOutcodes(t), 0x128);
  ScreenTriangle* edge = Held(100, 50, 500, 400, 100, 400);  // on the edges is inside
  EXPECT_EQ(ComputeOutcodes(edge), 0);
  // All three x values, 10, 20 and 99, are left of 100, so no part can be visible. The reject code
  // is both returned and stored in the triangle.
  ScreenTriangle* left = Held(10, 60, 20, 300, 99, 390);
  EXPECT_EQ(ComputeOutcodes(left), kOutcodeRejected);
  EXPECT_EQ(left->outcodes, kOutcodeRejected);
  ReturnHeld();
}

TEST_F(ScreenTriangleTest, InsideTrianglesQueueByKindWithoutClipping) {
  ScreenTriangle* flat = Held(200, 100, 300, 100, 200, 200);
  // Carries both flags to show that the line flag wins over the textured one when the list is
  // chosen.
  ScreenTriangle* line = Held(200, 100, 300, 100, 200, 200, kTriLine | kTriTextured);
  ScreenTriangle* tex = Held(200, 100, 300, 100, 200, 200, kTriTextured);
  PooledList list(gSharedNodePool);
  list.PushBack(flat);
  list.PushBack(line);
  list.PushBack(tex);
  ClipAndQueueTriangles(&list);
  ScreenTriangleManager* m = gScreenTriangleManager;
  EXPECT_EQ(m->m_flat.Front(), flat);
  EXPECT_EQ(m->m_line.Front(), line);
  EXPECT_EQ(m->m_textured.Front(), tex);
  // Inside triangles are queued themselves, so no piece was taken from the stock.
  EXPECT_EQ(m->m_pending.Count(), 0);
  ReturnHeld();
}

TEST_F(ScreenTriangleTest, OneVertexLeftBecomesTwoTrianglesOnTheEdge) {
  // The cuts fall at (100, 100) and (100, 140), the second from 100 + 50/250 * 200. The remaining
  // four-sided shape is split in two, with one cut point shared.
  ScreenTriangle* t = Held(50, 100, 300, 100, 300, 300);
  const auto pieces = ClipFlat({t});
  ASSERT_EQ(pieces.size(), 2u);
  int onEdge = 0;
  for (ScreenTriangle* p : pieces) {
    EXPECT_NE(p, t);
    for (const ScreenVertex& v : p->v) {
      EXPECT_GE(v.x, 100.0f);
      if (v.x == 100.0f) {
        ++onEdge;
        // Held set r equal to x, so a correctly interpolated r must equal the new x of 100.
        EXPECT_FLOAT_EQ(v.r, 100.0f);  // the attributes follow the cut
      }
    }
  }
  EXPECT_EQ(onEdge, 3);  // P1 once, P2 in both pieces
  EXPECT_EQ(gScreenTriangleManager->m_pending.Count(), 2);
  ReturnHeld();
}

TEST_F(ScreenTriangleTest, TwoVerticesLeftBecomeOneTriangleThatKeepsItsWinding) {
  ScreenTriangle* t = Held(50, 100, 300, 200, 50, 300);
  const auto pieces = ClipFlat({t});
  ASSERT_EQ(pieces.size(), 1u);
  const ScreenTriangle* p = pieces[0];
  EXPECT_EQ(p->v[1].x, 300.0f);  // the inside vertex keeps its index
  EXPECT_EQ(p->v[0].x, 100.0f);
  EXPECT_EQ(p->v[2].x, 100.0f);
  // The cut lies 50/250 = 0.2 of the way from the outside corner to the inside one, so y is 120.
  // The next check applies the same fraction to oow, which is therefore linear in screen space.
  EXPECT_FLOAT_EQ(p->v[0].y, 100.0f + 50.0f / 250.0f * 100.0f);
  EXPECT_FLOAT_EQ(p->v[0].oow, 1.0f / 10 + (50.0f / 250.0f) * (1.0f / 11 - 1.0f / 10));
  ReturnHeld();
}

TEST_F(ScreenTriangleTest, CrossingLeftAndTopIsClippedByBothPasses) {
  // Cutting at the left edge alone would put a corner at (100, 46), still above the top at 50, so
  // one pass is not enough.
  ScreenTriangle* t = Held(50, 20, 300, 150, 150, 300);
  const auto pieces = ClipFlat({t});
  ASSERT_FALSE(pieces.empty());
  for (ScreenTriangle* p : pieces) {
    EXPECT_EQ(p->outcodes, 0);
    for (const ScreenVertex& v : p->v) {
      EXPECT_GE(v.x, 100.0f);
      EXPECT_GE(v.y, 50.0f);
    }
  }
  ReturnHeld();
}

TEST_F(ScreenTriangleTest, TrianglesOutsideAreDropped) {
  ScreenTriangle* left = Held(10, 60, 20, 300, 99, 390);
  // Left, above and right of the rectangle with no shared outside bit: clipped, and nothing
  // of it lies inside.
  ScreenTriangle* around = Held(0, 0, 60, 10, 700, 0);
  const auto pieces = ClipFlat({left, around});
  EXPECT_TRUE(pieces.empty());
  ReturnHeld();
}

TEST_F(ScreenTriangleTest, AllocLeavesTheLastHundredToTheFrame) {
  // Starting from 101 free, one more allocation succeeds and leaves 100; the next is refused.
  std::vector<ScreenTriangle*> taken;
  while (FreeScreenTriangleCount() > 101) taken.push_back(AllocScreenTriangle());
  EXPECT_EQ(FreeScreenTriangleCount(), 101);
  ScreenTriangle* last = AllocScreenTriangle();
  EXPECT_NE(last, nullptr);
  EXPECT_EQ(AllocScreenTriangle(), nullptr);
  EXPECT_NE(TakeScreenTriangle(), nullptr);  // the reserve still serves the frame
  taken.push_back(last);
  for (ScreenTriangle* t : taken) FreeScreenTriangle(t);
  // Returns the triangle taken from the reserve, which is pending and not in the local vector.
  FlushScreenTriangles();
  EXPECT_EQ(FreeScreenTriangleCount(), kScreenTriangleCount);
}

TEST_F(ScreenTriangleTest, FlushEmptiesTheDrawListsAndRecyclesOnlyThePendingTriangles) {
  ScreenTriangle* owned = Held(50, 100, 300, 100, 300, 300);
  ClipFlat({owned});
  ScreenTriangle* menu = TakeScreenTriangle();
  menu->flags = kTriTextured;
  // Queued directly without clipping, yet it is still recycled, because taking it already made it
  // pending.
  QueueScreenTriangle(menu);
  // One held, two pieces and one menu triangle are out, so 496 are free here and 499 after the
  // flush.
  const int freeBefore = FreeScreenTriangleCount();
  FlushScreenTriangles();
  ScreenTriangleManager* m = gScreenTriangleManager;
  EXPECT_TRUE(m->m_flat.Empty());
  EXPECT_TRUE(m->m_line.Empty());
  EXPECT_TRUE(m->m_textured.Empty());
  EXPECT_TRUE(m->m_pending.Empty());
  EXPECT_EQ(FreeScreenTriangleCount(), freeBefore + 3);            // two pieces and the menu triangle
  EXPECT_EQ(FreeScreenTriangleCount(), kScreenTriangleCount - 1);  // the owned one stays out
  // Must come before the node count below, which expects all 500 triangles back in stock with one
  // shared node apiece.
  ReturnHeld();
  // Once per frame: every shared node is back too.
  EXPECT_EQ(gSharedNodePool->FreeCount(), kSharedNodePoolCapacity + 1 - kScreenTriangleCount);
}

TEST_F(ScreenTriangleTest, ClippingWithNoFreeTriangleDropsTheCrossingOnes) {
  ScreenTriangle* crossing = Held(50, 100, 300, 100, 300, 300);
  ScreenTriangle* inside = Held(200, 100, 300, 100, 200, 200);
  // Drains the stock completely, since this call may also use the reserve that allocation leaves
  // alone.
  while (TakeScreenTriangle()) {
  }
  const auto pieces = ClipFlat({crossing, inside});
  ASSERT_EQ(pieces.size(), 1u);
  // The inside triangle needs no new one, so it is still drawn; the crossing one has nowhere to
  // put its pieces.
  EXPECT_EQ(pieces[0], inside);
  FlushScreenTriangles();
  ReturnHeld();
  // The flush returns 498 pending triangles and ReturnHeld the other two.
  EXPECT_EQ(FreeScreenTriangleCount(), kScreenTriangleCount);
}

TEST_F(ScreenTriangleTest, SingleTriangleClipUsesItsOwnList) {
  ScreenTriangle* t = Held(50, 100, 300, 100, 300, 300);
  // Same triangle as in the two-piece test, passed without a list from the caller.
  EXPECT_EQ(ClipAndQueueTriangle(t), 1);
  EXPECT_EQ(gScreenTriangleManager->m_flat.Count(), 2);
  FlushScreenTriangles();
  ReturnHeld();
}

// Uses no fixture, so no manager exists here. The calls must cope with that by returning null or
// doing nothing.
TEST(ScreenTriangleLifetimeTest, WithoutAManagerNothingIsHandedOut) {
  EXPECT_EQ(TakeScreenTriangle(), nullptr);
  EXPECT_EQ(AllocScreenTriangle(), nullptr);
  FlushScreenTriangles();
  EXPECT_EQ(FreeScreenTriangle(new ScreenTriangle()), 0);  // deleted, not leaked
}

}  // namespace
