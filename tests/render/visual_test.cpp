// Visuals: the base, the sprite visuals and the on-the-fly meshes of the wreckage banks.
#include "app/core/detail_settings.h"
#include "render/camera.h"
#include "render/model_fixture.h"
#include "render/otf_char_mesh.h"
#include "render/render_pools.h"
#include "render/sprite_sequence.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "render/visual_sprite.h"
#include "tools/datakit/byte_writer.h"
#include "render/grid_entry.h"

namespace {

// A sequence file of frames of 4 x 4 texels, frame k of stored direction d filled with d * 16 + k.
std::vector<uint8_t> SqcFile(int stored, int frames) {
  // The third header value counts the frames of all directions: SqcFile(3, 4) writes 12, then 12 *
  // 16 = 192 bytes, the last frame filled with 2 * 16 + 3 = 35. Fills stay distinct only up to 16
  // frames a direction.
  std::vector<uint8_t> out;
  datakit::Put32(out, 4);
  datakit::Put32(out, 4);
  datakit::Put32(out, static_cast<uint32_t>(stored * frames));
  datakit::Put32(out, 16);
  for (int d = 0; d < stored; ++d) {
    for (int k = 0; k < frames; ++k) out.insert(out.end(), 16, static_cast<uint8_t>(d * 16 + k));
  }
  return out;
}

// A minimal owner for a visual. Its yaw stays 0 in these tests, so a change of the direction shown
// comes from the camera alone.
class TestOwner : public GridEntry {
 public:
  int16_t GetYaw() const override { return yaw; }
  int16_t GetStateCode() const override { return 0; }
  uint8_t GetObjectType() const override { return 0; }
  int16_t yaw = 0;
};

class VisualTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetDetailSettings();
    ASSERT_TRUE(AllocRenderPools());
    ResetRenderPools();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, Vector3{}, 0, 0, 0);
    // turn.sqc stores 3 directions, while the sequence the tests make from it asks for 4.
    Mount({{"sprites\\puff.sqc", SqcFile(1, 16)}, {"sprites\\turn.sqc", SqcFile(3, 4)}});
    gCurrentCamera = &camera;
  }
  // The global pointer is cleared first because the camera is a member of this fixture and dies
  // with it.
  void TearDown() override {
    gCurrentCamera = nullptr;
    FreeRenderPools();
    ModelTest::TearDown();
  }

  // The caller owns the result and deletes it. The size becomes the sprite's scale, and the
  // playing rate is frames over length: 16 frames over a length of 64 give 0.25.
  static Sequence* Make(const char* name, int frames, int directions, int length) {
    SequenceDesc desc;
    desc.name = name;
    desc.frames = frames;
    desc.directions = directions;
    desc.length = length;
    desc.size = 100.0f;
    desc.flags = kSeqLoop;
    return new Sequence(desc);
  }

  // The frame the visual shows after a draw, seen from the camera at (x, z).
  static const void* FrameSeenFrom(SpriteVisual& v, float x, float z) {
    gCurrentCamera->m_position = {x, 0, z};
    v.Draw();
    return v.m_sprite.texture.record;
  }

  Camera camera;
};

// The answers exclude each other: a model node is not of kVisualTypeVisual, so that type cannot be
// used to mean any visual at all.
TEST_F(VisualTest, KindsAnswerTheirTypes) {
  SpriteVisual sprite;
  ModelNode node("n");
  EXPECT_EQ(sprite.GetType(), kVisualTypeVisual);
  EXPECT_TRUE(sprite.IsKindOf(kVisualTypeVisual));
  EXPECT_FALSE(sprite.IsKindOf(kVisualTypeModelNode));
  EXPECT_TRUE(node.IsKindOf(kVisualTypeModelNode));
  EXPECT_FALSE(node.IsKindOf(kVisualTypeVisual));
  EXPECT_FLOAT_EQ(node.m_matrix.m[1][1], 1.0f);
  EXPECT_EQ(node.m_lightKind, 2);
  static const uint8_t colours[4] = {};
  // One call sets both tables to the same pointer. The array is not copied, so it has to outlive
  // its use by the node.
  node.SetColourTables(colours);
  EXPECT_EQ(node.m_colourTable1, colours);
  EXPECT_EQ(node.m_colourTable2, colours);
}

TEST_F(VisualTest, AScaledSequenceOfALengthPlaysOnceInIt) {
  Sequence* puff = Make("puff", 16, 1, 64);
  SpriteVisual v;
  v.SetSequence(puff);
  EXPECT_FLOAT_EQ(v.m_rate, 0.25f);
  EXPECT_FLOAT_EQ(v.m_sprite.scale, 100.0f);
  // The given size replaces the sequence's 100, and the given length its 64: 16 / 32 = 0.5. A
  // length of 0, as in the next call, falls back to the sequence's own rate of 0.25.
  v.SetSequenceScaled(puff, 30.0f, 32);
  EXPECT_FLOAT_EQ(v.m_rate, 0.5f);
  EXPECT_FLOAT_EQ(v.m_sprite.scale, 30.0f);
  v.SetSequenceScaled(puff, 30.0f, 0);
  EXPECT_FLOAT_EQ(v.m_rate, 0.25f);
  delete puff;
}

TEST_F(VisualTest, FramesFollowTheTimeAndOnlyManyDirectionsFollowTheAngle) {
  Sequence* puff = Make("puff", 16, 1, 16);
  Sequence* turn = Make("turn", 4, 4, 4);
  TestOwner owner;
  SpriteVisual one, four;
  one.SetSequence(puff);
  four.SetSequence(turn);
  one.m_owner = four.m_owner = &owner;
  for (SpriteVisual* v : {&one, &four}) v->m_matrix.m[2][3] = 1000.0f;
  // Both sprites restart at tick 10 and are drawn at tick 15. At a rate of 16 / 16 = 1 the frame
  // expected is 4, one less than the five ticks passed.
  gGameTick = 10;
  one.Restart();
  four.Restart();
  gGameTick = 15;
  const void* ahead = FrameSeenFrom(one, 0, 0);
  EXPECT_EQ(ahead, puff->Frame(0, 4));
  // The sprite stands at z = 1000, so the camera is now beside it and next behind it. The tick
  // stands still meanwhile, which leaves the direction as the only possible cause of a different
  // frame.
  EXPECT_EQ(FrameSeenFrom(one, 2000, 1000), ahead);
  EXPECT_EQ(FrameSeenFrom(one, 0, 2000), ahead);
  const void* fourAhead = FrameSeenFrom(four, 0, 0);
  EXPECT_NE(FrameSeenFrom(four, 2000, 1000), fourAhead);
  EXPECT_NE(FrameSeenFrom(four, 0, 2000), fourAhead);
  // The tick is a global, so it is put back for the tests that follow.
  gGameTick = 0;
  delete puff;
  delete turn;
}

TEST_F(VisualTest, DrawFlagOneDrawsASpriteWithoutAColourTable) {
  Sequence* puff = Make("puff", 16, 1, 16);
  static const uint8_t colours[4] = {5, 6, 7, 8};
  SpriteVisual v;
  v.SetSequence(puff);
  v.SetColourTables(colours);
  v.m_matrix.m[2][3] = 1000.0f;
  gGameTick = 1;
  v.Draw();
  EXPECT_TRUE(v.m_sprite.poly.flags & kPolyTeamColour);
  EXPECT_EQ(v.m_sprite.poly.colourTable, colours);
  // The next draw reuses the same polygon record, so it has to clear the flag that the first draw
  // set.
  v.m_drawFlags = kDrawNoColourTable;
  v.Draw();
  EXPECT_FALSE(v.m_sprite.poly.flags & kPolyTeamColour);
  // A clone keeps the flags and the owner, not the sequence.
  SpriteVisual* copy = v.Clone();
  EXPECT_EQ(copy->m_drawFlags, kDrawNoColourTable);
  EXPECT_EQ(copy->m_sequence, nullptr);
  delete copy;
  gGameTick = 0;
  delete puff;
}

// --- On-the-fly meshes -----------------------------------------------------------------------------

class OtfMesh : public VisualTest {
 protected:
  ModelNode* LoadBoxTree(Model* model, datakit::ModelFileSpec blueprint = BoxModel()) {
    Mount({{"models\\piece.bdm", datakit::EncodeModel(blueprint)}, {"sprites\\puff.sqc", SqcFile(1, 16)}});
    model->Load("models\\piece.bdm");
    return model->GetPart(0);
  }
};

// The vertices are shared: the copy points at the source's array, so the source must stay alive
// until Clear drops the pointer. Faces are checked value by value. Slot 3f + c is corner c of face
// f and its u is float 6f + 2c, so corner 1 of face 2 has slot 7 and float 14.
TEST_F(OtfMesh, APieceThatFitsIsCopiedWhole) {
  Model model;
  ModelNode* piece = LoadBoxTree(&model);
  ASSERT_NE(piece, nullptr);
  const MeshData& source = *piece->m_mesh;
  OtfCharMesh otf(55, 55);
  EXPECT_STREQ(otf.m_name, "otfChar");
  EXPECT_STREQ(otf.m_mesh->m_name, "aa");
  EXPECT_EQ(otf.m_filled, 0);
  otf.CopyFrom(source);
  MeshData* mesh = otf.m_mesh;
  EXPECT_EQ(otf.m_filled, 1);
  EXPECT_EQ(mesh->m_vertices, source.m_vertices);
  EXPECT_EQ(mesh->m_vertexCount, source.m_vertexCount);
  ASSERT_EQ(mesh->m_faceCount, source.m_faceCount);
  EXPECT_FLOAT_EQ(mesh->m_radius, source.m_radius);
  for (int f = 0; f < mesh->m_faceCount; ++f) {
    EXPECT_EQ(mesh->m_polys[f].texture, source.m_polys[f].texture);
    EXPECT_EQ(mesh->m_polys[f].flags, source.m_polys[f].flags);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(mesh->VertexIndexOfSlot(3 * f + c), source.VertexIndexOfSlot(3 * f + c));
      EXPECT_FLOAT_EQ(mesh->m_uvs[6 * f + 2 * c], source.m_uvs[6 * f + 2 * c]);
    }
  }
  // Drawn, it lands where its source would.
  otf.m_matrix.m[2][3] = 300.0f;
  otf.Draw();
  EXPECT_NE(gMeshPolyList, nullptr);
  otf.Clear();
  EXPECT_EQ(otf.m_filled, 0);
  EXPECT_EQ(otf.m_mesh->m_vertices, nullptr);
  EXPECT_EQ(otf.m_mesh->m_faceCount, 0);
  OtfCharMesh* copy = otf.Clone();
  EXPECT_EQ(copy->m_vertexCapacity, 55);
  EXPECT_EQ(copy->m_faceCapacity, 55);
  EXPECT_EQ(copy->m_mesh->m_vertexCount, 0);
  delete copy;
}

TEST_F(OtfMesh, ALargerPieceKeepsInsideTheCapacities) {
  Model model;
  ModelNode* piece = LoadBoxTree(&model);
  const MeshData& source = *piece->m_mesh;  // 12 faces on 36 vertices
  OtfCharMesh small(20, 20);
  small.CopyFrom(source);
  EXPECT_EQ(small.m_mesh->m_vertexCount, 20);
  // Faces 0 to 5 use vertices 0 to 17; face 6 uses 18 to 20, beyond the capacity.
  EXPECT_EQ(small.m_mesh->m_faceCount, 6);
  // Here all 36 vertices fit and the face capacity alone cuts. The 4 faces kept have 12 slots,
  // each of which must still name one of those vertices.
  OtfCharMesh fewFaces(55, 4);
  fewFaces.CopyFrom(source);
  EXPECT_EQ(fewFaces.m_mesh->m_faceCount, 4);
  for (int k = 0; k < 12; ++k) EXPECT_LT(fewFaces.m_mesh->VertexIndexOfSlot(k), 36);
}

}  // namespace
