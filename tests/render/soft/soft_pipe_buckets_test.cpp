// The object polygon block buckets: hanging, taking once per frame, the wrap at the world
// edge, the record limit, the height test and the depth-write region of both walk axes.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/os/debug.h"
#include "render/render_poly.h"
#include "render/soft/block_buckets.h"
#include "render/terrain_load.h"
#include "render/view_matrices.h"

namespace {

// Tests the grid of 64 by 64 terrain blocks, 2048 world units a side, on which object polygons
// wait until their block is walked. A test places the camera, hangs polygons, then either empties
// blocks through Take or reads the depth-write set through DepthWriteBlocks. The buckets, the
// camera matrix, the height table and the axis flag are globals, so the fixture saves what it
// replaces and resets the buckets before and after each test. A separate parameterised suite
// checks which walk axis a yaw selects.
class SoftPipeBuckets : public ::testing::Test {
 protected:
  // 1000 is above the lowest point of the objects in the region tests, so there the height test
  // passes and only the shape of the region decides.
  std::vector<int16_t> heights = std::vector<int16_t>(64 * 64, 1000);
  int16_t* savedHeights = gTerrainBlockMax;
  Matrix34 savedCamera = gCameraToWorld;
  int savedFlag = gViewAxisFlag;
  RenderPoly polys[4];

  void SetUp() override {
    gTerrainBlockMax = heights.data();
    Camera(60000, 500, 60000);
    gViewAxisFlag = 1;
    ResetBlockPolys();
  }
  void TearDown() override {
    gTerrainBlockMax = savedHeights;
    gCameraToWorld = savedCamera;
    gViewAxisFlag = savedFlag;
    // The buckets hold pointers into polys, which goes away with the fixture.
    ResetBlockPolys();
  }
  void Camera(float x, float y, float z) {
    gCameraToWorld.m[0][3] = x;
    gCameraToWorld.m[1][3] = y;
    gCameraToWorld.m[2][3] = z;
  }
  // Hangs polygon i alone.
  void Hang(int i, float x, float y, float z, float radius) {
    polys[i].next = nullptr;
    AttachPolysToBlocks(Vector3{x, y, z}, radius, &polys[i], &polys[i]);
  }
  std::vector<RenderPoly*> Take(int column, int row, RenderPoly** tail = nullptr) {
    RenderPoly *head = nullptr, *last = nullptr;
    TakeBlockPolys(&head, &last, column, row);
    if (tail) *tail = last;
    std::vector<RenderPoly*> out;
    // Stopping after 10 records turns a list that loops into a failed comparison instead of an
    // endless test.
    for (RenderPoly* p = head; p && out.size() < 10; p = p->next) out.push_back(p);
    return out;
  }
  // Every block of the depth-write set, as (column, row).
  std::vector<std::pair<int, int>> DepthWriteBlocks() {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < 64; ++c)
        if (IsDepthWriteBlock(c, r)) out.emplace_back(c, r);
    return out;
  }
};

}  // namespace

TEST_F(SoftPipeBuckets, AnObjectHangsOnEveryBlockOfItsSquareAndIsTakenOnce) {
  // The square runs from 1900 to 2100 on both axes and crosses the block border at 2048, so it
  // lies on blocks 0 and 1 each way, four in all.
  Hang(0, 2000, 100, 2000, 100);
  EXPECT_EQ(Take(0, 0), std::vector<RenderPoly*>{&polys[0]});
  EXPECT_TRUE(Take(1, 0).empty());
  EXPECT_TRUE(Take(0, 1).empty());
  EXPECT_TRUE(Take(1, 1).empty());
  ResetBlockPolys();
  Hang(0, 2000, 100, 2000, 100);
  // Starts from the opposite corner this time: whichever of the four blocks is taken first yields
  // the polygon, and the others come up empty.
  for (auto [c, r] : {std::pair{1, 1}, {0, 1}, {1, 0}})
    EXPECT_EQ(Take(c, r).size(), c == 1 && r == 1 ? 1u : 0u) << c << "," << r;
  EXPECT_TRUE(Take(2, 0).empty());
}

TEST_F(SoftPipeBuckets, SquaresWrapAtTheWorldEdge) {
  // 131072 is 64 × 2048, the far edge of the world: 130972 falls in column 63 and 131172 in column
  // 64, which wraps to 0.
  Hang(0, 131072, 100, 5000, 100);
  EXPECT_EQ(Take(63 + 64, 2).size(), 1u);  // taken with the column unreduced
  ResetBlockPolys();
  Hang(0, 131072, 100, 5000, 100);
  EXPECT_EQ(Take(0, 2).size(), 1u);
  EXPECT_TRUE(Take(63, 2).empty());
}

TEST_F(SoftPipeBuckets, LaterObjectsComeFirstAndTheTailIsTheEarliest) {
  RenderPoly extra;
  polys[0].next = &extra;
  extra.next = nullptr;
  // The chain goes in as one unit, named by its first and last record, and must come out with its
  // inner order kept.
  AttachPolysToBlocks(Vector3{3000, 100, 3000}, 50, &polys[0], &extra);
  Hang(1, 3100, 100, 3100, 50);
  RenderPoly* tail = nullptr;
  EXPECT_EQ(Take(1, 1, &tail), (std::vector<RenderPoly*>{&polys[1], &polys[0], &extra}));
  EXPECT_EQ(tail, &extra);
  EXPECT_TRUE(Take(1, 1, &tail).empty());
  EXPECT_EQ(tail, nullptr);
}

TEST_F(SoftPipeBuckets, TheThousandAndFirstRecordIsRefused) {
  std::string log;
  os::SetDebugCapture(&log);
  // The square from 990 to 1010 stays inside block (0, 0), so each call uses up one record.
  for (int i = 0; i < kBlockPolyRecords; ++i) Hang(0, 1000, 100, 1000, 10);
  EXPECT_EQ(log, "");
  Hang(1, 9000, 100, 9000, 10);
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(log, "Too much stuff\n");
  EXPECT_TRUE(Take(4, 4).empty());
  ResetBlockPolys();
  Hang(1, 9000, 100, 9000, 10);
  EXPECT_EQ(Take(4, 4).size(), 1u);
}

TEST_F(SoftPipeBuckets, BlocksBelowTheEyeAndTheObjectGetNoDepthWrite) {
  // The size does not change, so the buffer gTerrainBlockMax points to stays where it is.
  heights.assign(heights.size(), 50);
  Camera(10000, 100, 10000);
  Hang(0, 10000, 160, 10000, 100);  // lowest point 60
  EXPECT_TRUE(DepthWriteBlocks().empty());
  heights[4 * 64 + 4] = 70;  // above the object's lowest point
  // At 70 the block is still below the eye at 100, so rising above the object's lowest point is
  // enough to mark it.
  Hang(0, 10000, 160, 10000, 100);
  EXPECT_EQ(DepthWriteBlocks(), (std::vector<std::pair<int, int>>{{4, 4}}));
  EXPECT_FALSE(IsDepthWriteBlock(4 + 64, 4));  // the walk's unreduced indices never match
}

namespace {

// The object of the region tests: columns and rows 2 and 3 (5144 … 7144 on both axes), seen
// from column 20 and row 5 (or row 20 and column 5). The line from its nearest corner to the
// camera crosses the boundary of its farther line at block 6.
constexpr float kObjectAt = 3 * 2048.0f, kObjectRadius = 1000.0f;
// Follows the line from corner (7144, 5144) to the camera at (41984, 11264) up to the border at
// 6144 between blocks 2 and 3. The slope is 34840 / 6120, about 5.69, so the line gets there at
// about 12837, which is block 6.
int LineBlock() {
  const float s = (41984.0f - 7144.0f) / (11264.0f - 5144.0f);
  return int(7144.0f + (3 * 2048.0f - 5144.0f) * s) >> 11;
}

}  // namespace

TEST_F(SoftPipeBuckets, RegionReachesTowardsTheCameraAlongRows) {
  Camera(41984, 5000, 11264);
  Hang(0, kObjectAt, 0, kObjectAt, kObjectRadius);
  ASSERT_EQ(LineBlock(), 6);
  // Row 2 out to the line; row 3, the one nearest the camera's row, only its own columns.
  std::vector<std::pair<int, int>> expect;
  for (int c = 2; c <= LineBlock(); ++c) expect.emplace_back(c, 2);
  for (int c = 2; c <= 3; ++c) expect.emplace_back(c, 3);
  EXPECT_EQ(DepthWriteBlocks(), expect);
}

TEST_F(SoftPipeBuckets, RegionReachesTowardsTheCameraAlongColumns) {
  gViewAxisFlag = 0;
  Camera(11264, 5000, 41984);
  Hang(0, kObjectAt, 0, kObjectAt, kObjectRadius);
  // Filled row by row, the order in which DepthWriteBlocks lists its blocks.
  std::vector<std::pair<int, int>> expect;
  for (int r = 2; r <= LineBlock(); ++r) {
    expect.emplace_back(2, r);
    if (r <= 3) expect.emplace_back(3, r);
  }
  EXPECT_EQ(DepthWriteBlocks(), expect);
}

TEST_F(SoftPipeBuckets, ObjectOverTheCameraColumnMarksItsWholeSquare) {
  // The camera's x of 5096 lies in column 2, and the object covers columns 1 and 2, so the region
  // does not reach out to either side.
  Camera(4096 + 1000, 5000, 40000);
  Hang(0, 4096, 0, 4096, 100);
  EXPECT_EQ(DepthWriteBlocks(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

TEST_F(SoftPipeBuckets, RunawayObjectsAreClampedAndHugeSquaresCoverEachBlockOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Hang(0, nan, nan, nan, 100);
  Hang(1, 1e30f, 0, -1e30f, 100);
  // This square is about 977 blocks wide on a world of 64, so unreduced it would pass over the
  // same blocks many times.
  Hang(2, 60000, 0, 60000, 1e6f);
  int taken = 0;
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c)
      for (RenderPoly* p : Take(c, r)) taken += p == &polys[2];
  EXPECT_EQ(taken, 1);
}

struct YawCase {
  int yaw;
  int flag;
};

class SoftPipeWalkAxis : public ::testing::TestWithParam<YawCase> {};

TEST_P(SoftPipeWalkAxis, EverySectorAndNegativeYaws) {
  // This suite does not use the bucket fixture, so it restores the flag itself; EXPECT_EQ carries
  // on after a failure, so the restore still runs.
  const int saved = gViewAxisFlag;
  SetWalkAxisFlag(GetParam().yaw);
  EXPECT_EQ(gViewAxisFlag, GetParam().flag) << GetParam().yaw;
  gViewAxisFlag = saved;
}

// A full turn is 2048 and the flag changes every quarter turn. The borders 256, 768, 1280 and 1792
// themselves belong to the sectors with flag 1. Other yaws wrap: -512 acts as 1536 and 2048 + 512
// as 512, both giving 0.
INSTANTIATE_TEST_SUITE_P(SoftPipeWalkAxis, SoftPipeWalkAxis,
                         ::testing::Values(YawCase{0, 1}, YawCase{256, 1}, YawCase{257, 0}, YawCase{767, 0},
                                           YawCase{768, 1}, YawCase{1024, 1}, YawCase{1280, 1}, YawCase{1281, 0},
                                           YawCase{1791, 0}, YawCase{1792, 1}, YawCase{2047, 1}, YawCase{-1, 1},
                                           YawCase{-512, 0}, YawCase{-1024, 1}, YawCase{-1536, 0}, YawCase{2048 + 512, 0}));
