/*
 * Checks the effect batches by recording the Glide calls that drawing them leads to. The fixture
 * allocates and empties the batches before it starts the recorder, so a test sees the calls of its
 * own drawing and not those of the setup. Polygons are added to a batch, the batch is drawn, and
 * the recorded names and arguments are compared. Batches and recorder are shared state, so the
 * teardown clears both. Separate tests cover the reciprocal table, the flat polygon list and a
 * spot texture that cannot be loaded.
 */
#include "render/effect_batches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glide/glide_device.h"
#include "render/render_poly.h"

namespace {

class EffectBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocEffectBatches(), 1);
    ResetEffectBatches();
    glide::ClearRecordedCalls();
    glide::StartRecording();
  }
  void TearDown() override {
    glide::StopRecording();
    glide::ClearRecordedCalls();
    ResetEffectBatches();
    FreeEffectBatches();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const glide::RecordedCall& c : glide::RecordedCalls()) names.push_back(c.name);
    return names;
  }
  static int Calls(const char* name) {
    int n = 0;
    for (const glide::RecordedCall& c : glide::RecordedCalls()) n += c.name == name;
    return n;
  }
};

TEST_F(EffectBatchTest, EmptyBatchesOnlySetAndRestoreState) {
  DrawShadowBatch();
  DrawSpotBatch();
  DrawLightBatch();
  const auto& calls = glide::RecordedCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(Calls("grDrawTriangle"), 0);
  EXPECT_EQ(Calls("grDepthMask"), 3);
  EXPECT_EQ(glide::FormatCall(calls.back()), "grDepthBiasLevel(0)");
  int biasDown = 0;
  for (const glide::RecordedCall& c : calls) biasDown += glide::FormatCall(c) == "grDepthBiasLevel(-100)";
  EXPECT_EQ(biasDown, 3);
}

TEST_F(EffectBatchTest, TrianglesGoToTheDeviceAndLargerPolygonsAsConvexPolygons) {
  BatchPolygon* tri = AddBatchPolygon(EffectBatch::kLight, 3);
  BatchPolygon* quad = AddBatchPolygon(EffectBatch::kLight, 4);
  ASSERT_TRUE(tri && quad);
  EXPECT_EQ(EffectBatchHead(EffectBatch::kLight), quad);
  EXPECT_EQ(quad->next, tri);
  for (int i = 0; i < 3; ++i) {
    *tri->vertices[i] = BatchVertex{10.0f + i + 0.01f, 20.0f, 0.5f};
    tri->values[2 * i] = 100.0f;
    tri->values[2 * i + 1] = 20.0f;
  }
  DrawLightBatch();
  ASSERT_EQ(Calls("grDrawTriangle"), 1);
  for (const glide::RecordedCall& c : glide::RecordedCalls()) {
    if (c.name != "grDrawTriangle") continue;
    // 10.01 * 16 = 160.16 goes to 160, and 160 / 16 is exactly 10.
    EXPECT_EQ(c.args[0], 10.0);  // x snapped to 1/16 pixel
    EXPECT_EQ(c.args[7], 30.0);  // alpha (100 + 20) / 4
    EXPECT_EQ(c.args[8], 0.5);   // 1/w
  }
  EXPECT_EQ(Names().back(), "grDepthBiasLevel");
}

TEST_F(EffectBatchTest, ResetEmptiesTheBatchesAndFullBuffersRefuse) {
  int made = 0;
  while (AddBatchPolygon(EffectBatch::kShadow, 4)) ++made;
  EXPECT_EQ(made, 840 / 4);  // the corner pointers run out first
  // The batches draw on the same buffers: 210 shadow quads leave no corner pointers for a spot
  // triangle either, and the refused polygon is not linked.
  EXPECT_EQ(AddBatchPolygon(EffectBatch::kSpot, 3), nullptr);
  EXPECT_EQ(EffectBatchHead(EffectBatch::kSpot), nullptr);
  ResetEffectBatches();
  EXPECT_EQ(EffectBatchHead(EffectBatch::kShadow), nullptr);
  EXPECT_NE(AddBatchPolygon(EffectBatch::kShadow, 4), nullptr);
}

TEST(EffectReciprocalTest, TableEntries) {
  ASSERT_EQ(BuildReciprocalTable(), 1);
  EXPECT_EQ(ReciprocalTableEntry(0), 0);
  EXPECT_EQ(ReciprocalTableEntry(1), 65536);
  // An entry is 65536 / n cut to a whole number, here 21845.33 to 21845. Index 0 has no reciprocal
  // and 1024 is past the end; both read as 0.
  EXPECT_EQ(ReciprocalTableEntry(3), 21845);
  EXPECT_EQ(ReciprocalTableEntry(1023), 64);
  EXPECT_EQ(ReciprocalTableEntry(1024), 0);
  EXPECT_EQ(FreeReciprocalTable(), 1);
  EXPECT_EQ(ReciprocalTableEntry(3), 0);
}

TEST(EffectFlatListTest, PushesOnTheHeadAndResets) {
  RenderPoly a, b;
  EXPECT_TRUE(FlatPolyListEmpty());
  AddFlatPoly(&a);
  AddFlatPoly(&b);
  EXPECT_EQ(FlatPolyList(), &b);
  EXPECT_EQ(b.next, &a);
  EXPECT_EQ(FlatPolyCount(), 2);
  // The list links the polygons themselves through next, so it has to be emptied before a and b
  // leave the stack.
  ResetFlatPolyList();
  EXPECT_TRUE(FlatPolyListEmpty());
  EXPECT_EQ(FlatPolyCount(), 0);
}

TEST(EffectSpotTest, AMissingSpotTextureLeavesNone) {
  EXPECT_EQ(LoadSpotTexture(), 0);
  EXPECT_EQ(SpotTexture(), nullptr);
}

}  // namespace
