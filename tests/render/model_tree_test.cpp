// Model trees: links and walks, keyframe tracks and their interpolation, the matrix stacks,
// drawing (a child's world matrix is its parent's times its local one), clones and the
// texture-coordinate scrolling of the treads.
#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/transform.h"
#include "render/model_anim_track.h"
#include "render/model_fixture.h"
#include "render/render_pools.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

using datakit::ModelFileSpec;

// Nodes are made on the heap because a node deletes the children still linked to it. The tests
// delete the root and whatever they have unlinked.
ModelNode* Node(const char* name) { return new ModelNode(name); }

// AddChild appends and AddChildFront puts the node first, so the order is c, a, b. Taking out the
// first child must move m_firstChild on and clear the new first child's m_prev, or the list would
// still lead to the removed node.
TEST(ModelNodeLinks, ChildrenKeepTheirOrderAndUnlinkCleanly) {
  ModelNode* root = Node("root");
  ModelNode* a = Node("a");
  ModelNode* b = Node("b");
  ModelNode* c = Node("c");
  root->AddChild(a);
  root->AddChild(b);
  root->AddChildFront(c);
  EXPECT_EQ(root->m_firstChild, c);
  EXPECT_EQ(c->m_next, a);
  EXPECT_EQ(a->m_prev, c);
  EXPECT_EQ(a->m_next, b);
  EXPECT_EQ(b->m_parent, root);
  c->Unlink();
  EXPECT_EQ(root->m_firstChild, a);
  EXPECT_EQ(a->m_prev, nullptr);
  EXPECT_EQ(c->m_parent, nullptr);
  a->Unlink();
  EXPECT_EQ(root->m_firstChild, b);
  EXPECT_EQ(b->m_prev, nullptr);
  // Unlinked nodes no longer belong to the root, so they are deleted here; b goes with the root.
  delete a;
  delete c;
  delete root;
}

// A parent comes before its children, and a child's whole subtree before the next sibling.
TEST(ModelNodeLinks, TheWalkIsDepthFirstAndStaysInsideTheTree) {
  ModelNode* root = Node("root");
  ModelNode* a = Node("a");
  ModelNode* a1 = Node("a1");
  ModelNode* a2 = Node("a2");
  ModelNode* b = Node("b");
  ModelNode* b1 = Node("b1");
  root->AddChild(a);
  a->AddChild(a1);
  a->AddChild(a2);
  root->AddChild(b);
  b->AddChild(b1);
  std::string order;
  for (ModelNode* n : TreeNodes(root)) order += std::string(n->m_name) + " ";
  EXPECT_EQ(order, "root a a1 a2 b b1 ");
  // A subtree's walk ends at its own root.
  order.clear();
  for (ModelNode* n : TreeNodes(a)) order += std::string(n->m_name) + " ";
  // The node a has the sibling b, and the walk must not step over to it.
  EXPECT_EQ(order, "a a1 a2 ");
  // The depth counts levels with the root as 1: root, a, a1.
  EXPECT_EQ(root->TreeDepth(), 3);
  delete root;
}

// --- Tracks ------------------------------------------------------------------------------------------

AnimTrack* FiveKeyTrack() {
  // The keys are 10 apart in x, so an x of 20 means key 2 and the part beyond a multiple of ten
  // shows how far the track is towards the next key.
  auto* t = new AnimTrack;
  const Vector3 keys[5] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
  EXPECT_TRUE(t->SetPositionKeys(keys, 5));
  return t;
}

// Five keys span four steps. At tick 115 half of the 30 ticks have passed: 15 / 30 x 4 = 2,
// exactly key 2. At tick 120 it is 20 / 30 x 4 = 2.667, so the key is still 2 but x is 26.667. At
// tick 130 the time is up, and the track starts again from that tick.
TEST(AnimTrack, ALoopingTrackShowsItsKeysOnTimeAndRestarts) {
  BuildTrigTables();
  AnimTrack* t = FiveKeyTrack();
  t->m_duration = 30;
  t->m_playing = 1;
  t->m_startTick = 100;
  Matrix34 m = IdentityMatrix34();
  gGameTick = 115;
  t->Advance(&m);
  EXPECT_EQ(t->m_currentKey, 2);
  EXPECT_FLOAT_EQ(m.m[0][3], 20.0f);
  gGameTick = 120;
  t->Advance(&m);
  EXPECT_EQ(t->m_currentKey, 2);
  EXPECT_NEAR(m.m[0][3], 26.6667f, 1e-3f);
  gGameTick = 130;
  t->Advance(&m);
  EXPECT_EQ(t->m_currentKey, 0);
  EXPECT_EQ(t->m_startTick, 130);
  EXPECT_FLOAT_EQ(m.m[0][3], 0.0f);
  EXPECT_EQ(t->m_playing, 1);
  // The tick is a global; it is put back so that later tests start from zero.
  gGameTick = 0;
  delete t;
}

// At tick 31 the duration of 30 has passed, so the track must be held at key 4, x = 40, and not
// run past its last key or wrap round.
TEST(AnimTrack, ATrackThatDoesNotLoopStopsOnItsLastKey) {
  AnimTrack* t = FiveKeyTrack();
  t->m_duration = 30;
  t->m_looping = 0;
  t->m_playing = 1;
  Matrix34 m = IdentityMatrix34();
  gGameTick = 31;
  t->Advance(&m);
  EXPECT_EQ(t->m_playing, 0);
  EXPECT_EQ(t->m_currentKey, 4);
  EXPECT_FLOAT_EQ(m.m[0][3], 40.0f);
  m.m[0][3] = -1.0f;
  gGameTick = 60;
  t->Advance(&m);  // not playing: the matrix is left alone
  EXPECT_FLOAT_EQ(m.m[0][3], -1.0f);
  gGameTick = 0;
  delete t;
}

// Between equal quaternions the angle is 0, and the usual formula would divide by its sine. Linear
// mixing avoids that.
TEST(AnimTrack, EqualQuaternionsInterpolateLinearly) {
  BuildTrigTables();
  const Quaternion q{0.0f, 0.6f, 0.0f, 0.8f};
  Quaternion out;
  SlerpQuaternion(&out, q, q, 0.25f);
  EXPECT_FLOAT_EQ(out.y, 0.6f);
  EXPECT_FLOAT_EQ(out.w, 0.8f);
  // Opposite signs are the same turn: the second is negated first.
  SlerpQuaternion(&out, q, Quaternion{0.0f, -0.6f, 0.0f, -0.8f}, 0.5f);
  // Without the change of sign the half-way mix would be 0.5 x 0.6 - 0.5 x 0.6 = 0, which is no
  // rotation.
  EXPECT_FLOAT_EQ(out.y, 0.6f);
}

// Half of 90 degrees is 45, and the quaternion holds the sine and cosine of half of that again,
// hence the factor 0.25. The wide tolerance leaves room for the table look-ups.
TEST(AnimTrack, HalfWayBetweenTwoTurnsIsTheMiddleTurn) {
  BuildTrigTables();
  const Quaternion a{0, 0, 0, 1};
  const Quaternion b{0, std::sin(0.5f * 1.5707963f), 0, std::cos(0.5f * 1.5707963f)};  // 90 degrees about y
  Quaternion out;
  SlerpQuaternion(&out, a, b, 0.5f);
  EXPECT_NEAR(out.y, std::sin(0.25f * 1.5707963f), 0.01f);
  EXPECT_NEAR(out.w, std::cos(0.25f * 1.5707963f), 0.01f);
}

// A single key leaves nothing to interpolate, so this checks the conversion alone. The signs fix
// the direction of the turn: column 0 becomes (0, 0, 1), so +x is carried to +z.
TEST(AnimTrack, RotationKeysBecomeTheRotationOfTheMatrix) {
  AnimTrack t;
  const float h = std::sqrt(0.5f);
  const Quaternion keys[1] = {{0, h, 0, h}};  // a quarter turn about y
  ASSERT_TRUE(t.SetRotationKeys(keys, 1));
  Matrix34 m = IdentityMatrix34();
  m.m[0][3] = 7.0f;
  t.Evaluate(&m, 0.0f);
  EXPECT_NEAR(m.m[0][0], 0.0f, 1e-6f);
  EXPECT_NEAR(m.m[0][2], -1.0f, 1e-6f);
  EXPECT_NEAR(m.m[2][0], 1.0f, 1e-6f);
  EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(m.m[0][3], 7.0f);  // translation untouched without position keys
}

// The values of the keys don't matter here, just the lengths 3 and 5: the count must be the
// smaller one, whichever array is set last.
TEST(AnimTrack, TheKeyCountNeverExceedsEitherArray) {
  AnimTrack t;
  const Vector3 positions[3] = {};
  const Quaternion rotations[5] = {};
  ASSERT_TRUE(t.SetPositionKeys(positions, 3));
  ASSERT_TRUE(t.SetRotationKeys(rotations, 5));
  EXPECT_EQ(t.m_keyCount, 3);
}

// --- Matrix stacks -------------------------------------------------------------------------------

Matrix34 Translation(float x, float y, float z) {
  // Starts from the identity, so the matrix moves points without turning them.
  Matrix34 m = IdentityMatrix34();
  m.m[0][3] = x;
  m.m[1][3] = y;
  m.m[2][3] = z;
  return m;
}

// Surplus calls are ignored: twenty pushes leave a depth of 9, and twenty pops leave 0 and not a
// negative depth.
TEST(MatrixStacks, PushesStopAtNineAndPopsAtZero) {
  InitMatrixStacks();
  for (int i = 0; i < 20; ++i) PushMatrix();
  EXPECT_EQ(MatrixStackDepth(), 9);
  for (int i = 0; i < 20; ++i) PopMatrix();
  EXPECT_EQ(MatrixStackDepth(), 0);
  // A push is refused while the other stack is full too.
  SelectMatrixStack(1);
  // Fills the second stack. The push that follows on the first one must then be refused, although
  // that stack is empty itself.
  for (int i = 0; i < 9; ++i) PushMatrix();
  SelectMatrixStack(0);
  PushMatrix();
  EXPECT_EQ(MatrixStackDepth(), 0);
  // The stacks are global, so they are reset for the tests that follow.
  InitMatrixStacks();
}

// Multiplies a quarter turn and a move of 10 along x in both orders. The place where the 10 ends
// up tells which matrix stood on the left.
TEST(MatrixStacks, TheMultiplyOrderDecidesTheSide) {
  BuildTrigTables();
  InitMatrixStacks();
  Matrix34 turn;
  RotationFromAngles(512, 0, 0, &turn);
  // Clears the translation so that what is found there afterwards comes from the move.
  turn.m[0][3] = turn.m[1][3] = turn.m[2][3] = 0.0f;
  const Matrix34 move = Translation(10, 0, 0);
  Matrix34 top;
  SetTopMatrix(turn);
  MultiplyTopMatrix(move);  // order 1: top x m, the move turned
  GetTopMatrix(&top);
  // With the turn on the left the move is turned as well: 10 along x becomes -10 along z.
  EXPECT_NEAR(top.m[2][3], -10.0f, 1e-4f);
  SetMatrixMultiplyOrder(0);
  SetTopMatrix(turn);
  MultiplyTopMatrix(move);  // m x top: the move not turned
  GetTopMatrix(&top);
  EXPECT_NEAR(top.m[0][3], 10.0f, 1e-4f);
  // Neither of the two orders above. A product with a pure move on either side would keep the
  // turn, where m[0][0] is 0; the check expects 1, so no such product was made.
  SetMatrixMultiplyOrder(5);
  MultiplyTopMatrix(move);
  GetTopMatrix(&top);
  EXPECT_FLOAT_EQ(top.m[0][0], 1.0f);
  // Another selection makes every operation do nothing.
  SelectMatrixStack(2);
  SetTopMatrix(turn);
  PushMatrix();
  EXPECT_EQ(MatrixStackDepth(), 0);
  // Also brings back a usable selection, so the top can be read again.
  InitMatrixStacks();
  GetTopMatrix(&top);
  EXPECT_FLOAT_EQ(top.m[0][3], 0.0f);
}

// --- Drawing ----------------------------------------------------------------------------------------

class ModelDraw : public ModelTest {
 protected:
  // The pools must exist before they can be reset, and drawing needs the projection and the camera
  // matrices. The main list is emptied because its entries would lie in the pool that was just
  // reset.
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_TRUE(AllocRenderPools());
    ResetRenderPools();
    ResetDetailSettings();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    // The camera at the origin looking along +z.
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, Vector3{}, 0, 0, 0);
    gMainPolyList = nullptr;
  }
  void TearDown() override {
    FreeRenderPools();
    ModelTest::TearDown();
  }

  // The screen point of a world point, as the projection makes it.
  static Vector3 Screen(const Vector3& p) {
    // Works the projection out on its own, so the drawing code isn't compared with itself. w is 1
    // / z, so z must not be 0; the tests place their models at least 300 ahead. A point straight
    // ahead lands on the centre.
    const float w = 1.0f / p.z;
    return {gViewProjection.centreX - w * p.x * gViewProjection.scale,
            gViewProjection.centreY - (w * p.y * gViewProjection.scale) * gViewProjection.aspect, w};
  }

  // The caller deletes the model. The tests draw copies of it, and as these share its vertices it
  // has to stay until the drawing is done.
  Model* LoadBox(ModelFileSpec blueprint) {
    MountModel("models\\draw.bdm", blueprint);
    auto* model = new Model;
    model->Load("models\\draw.bdm");
    return model;
  }
};

// Three levels are needed here: with two, a walk that used the root's matrix for every descendant
// would still pass.
TEST_F(ModelDraw, EachNodeIsDrawnAtItsParentsWorldMatrixTimesItsOwn) {
  ModelFileSpec blueprint = BoxModel();
  datakit::ModelPartSpec arm = datakit::BoxPart("arm", {0, 0, 0}, {2, 2, 2}, 0);
  datakit::ModelPartSpec hand = datakit::BoxPart("hand", {0, 0, 0}, {1, 1, 1}, 0);
  arm.children.push_back({{0, 0, 30}, hand});
  blueprint.root.children.push_back({{20, 0, 0}, arm});
  Model* loaded = LoadBox(blueprint);
  Model instance(*loaded);
  ModelNode* root = instance.GetPart(0);
  ASSERT_NE(root, nullptr);
  ModelNode* armNode = root->m_firstChild;
  ModelNode* handNode = armNode->m_firstChild;
  // The object's placement: 400 ahead, turned a quarter; the arm turned by its own angle.
  Matrix34 place;
  RotationFromAngles(512, 0, 0, &place);
  place.m[2][3] = 400.0f;
  root->m_matrix = place;
  Matrix34 armTurn;
  RotationFromAngles(0, 100, 0, &armTurn);
  // Copies the rotation alone, because column 3 holds the arm's offset of 20 in x from its parent.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) armNode->m_matrix.m[r][c] = armTurn.m[r][c];
  root->Draw();

  Matrix34 armWorld, handWorld;
  // The chain is built from the top down: the hand needs the arm's finished world matrix, which
  // already contains the root's placement.
  MultiplyTransforms(&armWorld, place, armNode->m_matrix);
  MultiplyTransforms(&handWorld, armWorld, handNode->m_matrix);
  for (auto [node, world] : {std::pair{root, place}, std::pair{armNode, armWorld}, std::pair{handNode, handWorld}}) {
    const MeshData* mesh = node->m_mesh;
    for (int i = 0; i < mesh->m_vertexCount; ++i) {
      Vector3 p;
      TransformPoint(&p, world, mesh->m_vertices[i]);
      const Vector3 s = Screen(p);
      // After drawing, m_transformed holds screen positions, so the expected point goes through
      // Screen first.
      EXPECT_NEAR(mesh->m_transformed[i].x, s.x, 1e-2f) << node->m_name << " vertex " << i;
      EXPECT_NEAR(mesh->m_transformed[i].y, s.y, 1e-2f) << node->m_name << " vertex " << i;
    }
  }
  // The walk leaves the stack where it found it.
  EXPECT_EQ(MatrixStackDepth(), 0);
  delete loaded;
}

TEST_F(ModelDraw, FacesTowardsTheCameraReachTheMeshListWithTheRootsFlags) {
  Model* loaded = LoadBox(BoxModel());
  Model instance(*loaded);
  ModelNode* root = instance.GetPart(0);
  root->m_matrix.m[2][3] = 300.0f;
  // The tint is packed into the flags of each face; below it is expected as 3 shifted to its
  // place, next to the flag that switches it on.
  root->m_tintIndex = 3;
  static const uint8_t colours[4] = {1, 2, 3, 4};
  root->SetColourTables(colours);
  root->Draw();
  int count = 0;
  for (RenderPoly* p = gMeshPolyList; p; p = p->next, ++count) {
    EXPECT_EQ(p->flags & kPolyTeamColourMask, 3u << kPolyTeamColourShift);
    EXPECT_TRUE(p->flags & kPolyTeamColour);
    EXPECT_TRUE(p->flags & kPolyDepthWrite);
    EXPECT_EQ(p->colourTable, colours);
  }
  // Of the box only the side facing the camera: two triangles.
  EXPECT_EQ(count, 2);

  // Draw flag 1: no colour table, no tint.
  gMeshPolyList = nullptr;
  // The list entries lie in the pool, so the list is emptied and the pool reset together. The loop
  // below then sees just the faces of the second draw.
  ResetRenderPools();
  root->m_drawFlags = kDrawNoColourTable | kDrawUnlit;
  root->Draw();
  // With an empty list the loop would check nothing and still pass.
  ASSERT_NE(gMeshPolyList, nullptr);
  for (RenderPoly* p = gMeshPolyList; p; p = p->next) {
    EXPECT_FALSE(p->flags & kPolyTeamColour);
    EXPECT_TRUE(p->flags & kPolyUnlit);
    EXPECT_EQ(p->flags & kPolyTeamColourMask, 0u);
  }
  delete loaded;
}

// Two copies of one model share the vertices but have their own texture coordinates. Otherwise the
// treads of one tank would move with those of another.
TEST_F(ModelDraw, ACloneDrawsLikeItsSourceButScrollsItsOwnCoordinates) {
  ModelFileSpec blueprint = BoxModel();
  blueprint.textures = {"tread.bmp", "metal.bmp"};
  // Faces 0 to 5 get the tread texture and the others the metal one, so faces of both sorts are
  // there for the selection to tell apart.
  for (std::size_t f = 0; f < blueprint.root.faceTextures.size(); ++f) blueprint.root.faceTextures[f] = f < 6 ? 0 : 1;
  Model* loaded = LoadBox(blueprint);
  Model a(*loaded), b(*loaded);
  ModelNode* ra = a.GetPart(0);
  ModelNode* rb = b.GetPart(0);
  EXPECT_STREQ(ra->m_name, "instance");
  EXPECT_EQ(ra->m_mesh->m_vertices, rb->m_mesh->m_vertices);
  EXPECT_NE(ra->m_mesh->m_uvs, rb->m_mesh->m_uvs);
  ra->m_matrix.m[2][3] = rb->m_matrix.m[2][3] = 300.0f;
  ra->Draw();
  rb->Draw();
  for (int i = 0; i < ra->m_mesh->m_vertexCount; ++i) {
    EXPECT_FLOAT_EQ(ra->m_mesh->m_transformed[i].x, rb->m_mesh->m_transformed[i].x);
  }
  TextureHandle* tread = FindModelTexture("bitmaps\\tread.bmp");
  ASSERT_NE(tread, nullptr);
  float* list[64];
  // Side 0 takes what lies above the threshold. At -1000 that is every vertex, so the texture
  // alone decides which faces are collected.
  const int n = ra->CollectScrollUVs(list, 64, tread, 1, 0, -1000.0f);
  EXPECT_EQ(n, 18);  // six faces of the tread texture, three v's each
  // Collecting also switches the faces to a repeating texture, since scrolled coordinates may
  // leave the image. Face 7 has the metal texture and is left alone.
  EXPECT_TRUE(ra->m_mesh->m_polys[0].flags & kPolyTextureRepeat);
  EXPECT_FALSE(ra->m_mesh->m_polys[7].flags & kPolyTextureRepeat);
  const float before = rb->m_mesh->m_uvs[1];
  // The call gets no length: it relies on the null that ends the list.
  ModelNode::ScrollUVs(list, 5.0f);
  EXPECT_FLOAT_EQ(ra->m_mesh->m_uvs[1], before + 5.0f);
  EXPECT_FLOAT_EQ(rb->m_mesh->m_uvs[1], before);
  // The template's part copies the unscrolled coordinates back.
  ra->CopyUVs(*loaded->GetPart(0));
  EXPECT_FLOAT_EQ(ra->m_mesh->m_uvs[1], before);
  delete loaded;
}

TEST_F(ModelDraw, ScrollCollectionStaysInsideItsList) {
  Model* loaded = LoadBox(BoxModel());
  Model a(*loaded);
  ModelNode* root = a.GetPart(0);
  TextureHandle* metal = FindModelTexture("bitmaps\\metal.bmp");
  float* list[8];
  // Marks the slots, so that a write beyond the end of the result can be seen.
  for (float*& p : list) p = reinterpret_cast<float*>(0x1);
  // One of the 8 slots is kept for the null, which leaves 7. Faces are added whole, three pointers
  // each: two take 6, and a third would need 9.
  const int n = root->CollectScrollUVs(list, 8, metal, 0, 1, 1000.0f);
  EXPECT_EQ(n, 6);  // two faces fit before the ending null
  EXPECT_EQ(list[6], nullptr);
  EXPECT_EQ(list[7], reinterpret_cast<float*>(0x1));
  // Side 0 with a threshold beyond every vertex selects nothing.
  EXPECT_EQ(root->CollectScrollUVs(list, 8, metal, 0, 0, 1000.0f), 0);
  // An empty result is ended by a null too, so it can be passed on without a check.
  EXPECT_EQ(list[0], nullptr);
  delete loaded;
}

// Each call on the root goes down to the tracks of the children and returns 1 if it reached one.
TEST_F(ModelDraw, AnimationControlReachesEveryTrackOfTheTree) {
  ModelFileSpec blueprint = BoxModel();
  blueprint.root.positionKeys = {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}};
  datakit::ModelPartSpec lid = datakit::BoxPart("lid", {0, 0, 0}, {1, 1, 1}, 0);
  lid.positionKeys = {{0, 0, 0}, {5, 0, 0}};
  blueprint.root.children.push_back({{0, 0, 0}, lid});
  Model* loaded = LoadBox(blueprint);
  Model a(*loaded);
  ModelNode* root = a.GetPart(0);
  EXPECT_EQ(root->SetAnimLoop(0), 1);
  EXPECT_EQ(root->SetAnimDuration(16), 1);
  gGameTick = 40;
  EXPECT_EQ(root->StartAnim(), 1);
  EXPECT_EQ(root->m_mesh->m_track->m_startTick, 40);
  EXPECT_EQ(root->m_firstChild->m_mesh->m_track->m_playing, 1);
  EXPECT_EQ(root->SetAnimPhase(0.5f), 1);
  // The phase runs over each track's own keys. The root has three keys and two steps, so 0.5 falls
  // on key 1, y = 10. The lid has one step, so it is half-way to 5 at 2.5.
  EXPECT_FLOAT_EQ(root->m_matrix.m[1][3], 10.0f);
  EXPECT_FLOAT_EQ(root->m_firstChild->m_matrix.m[0][3], 2.5f);
  EXPECT_EQ(root->StopAnim(), 1);
  EXPECT_EQ(root->m_mesh->m_track->m_playing, 0);
  // There is no track in this tree, so the call has nothing to start and returns 0.
  ModelNode bare("bare");
  EXPECT_EQ(bare.StartAnim(), 0);
  delete loaded;
}

// Children's offsets are left out: the far part is placed at 500, yet it is found near x = 100,
// where its own vertices are.
TEST_F(ModelDraw, NearestVertexSearchesTheWholeTreeInModelSpace) {
  ModelFileSpec blueprint = BoxModel();
  blueprint.root.children.push_back({{500, 0, 0}, datakit::BoxPart("far", {100, 0, 0}, {1, 1, 1}, 0)});
  Model* loaded = LoadBox(blueprint);
  Vector3 v;
  const float d = loaded->GetPart(0)->NearestVertex(Vector3{100, 0, 0}, &v);
  // The distance is squared: a corner is 1 away on each axis, and 1 + 1 + 1 = 3.
  EXPECT_FLOAT_EQ(d, 3.0f);
  EXPECT_FLOAT_EQ(std::fabs(v.x - 100.0f), 1.0f);
  ModelNode empty("empty");
  Vector3 untouched{9, 9, 9};
  // With no vertex to compare, the start value of the search comes back and the output isn't
  // written, so callers have to look at the distance first.
  EXPECT_FLOAT_EQ(empty.NearestVertex(Vector3{}, &untouched), 1e13f);
  EXPECT_FLOAT_EQ(untouched.x, 9.0f);
  delete loaded;
}

}  // namespace
