// The model file reader: every demo model, the version layouts and their edge cases, and
// damaged files (cut short or with impossible counts and indices), which must give an empty
// model and a diagnostic.
#include <cmath>
#include <cstring>
#include <limits>

#include "render/model_fixture.h"
#include "render/loaded_textures.h"
#include "render/model_anim_track.h"
#include "app/core/class_ids.h"
#include "render/collision_shape.h"

namespace {

using datakit::ModelFileSpec;
using datakit::ModelPartSpec;

// Counts the part itself plus the subtrees of its children, so a leaf gives 1. A root with two
// children, one of which has a child of its own, gives 1 + (1 + 1) + 1 = 4. The result is held
// against the node count of a loaded tree.
int SpecNodes(const ModelPartSpec& part) {
  int n = 1;
  for (const auto& c : part.children) n += SpecNodes(c.part);
  return n;
}

// From version 500 a file carries its own list of named points. Older files have none, and the
// reader makes the points out of the mount positions, so the expected number depends on the kind.
int ExpectedPoints(const ModelFileSpec& m) {
  if (m.version >= 500) return static_cast<int>(m.points.size());
  // The extra point is the hinge, which the reader adds after the gunports: one gunport gives two
  // points.
  if (m.kind == datakit::kModelTurreted) return static_cast<int>(m.gunports.size()) + 1;
  if (m.kind == datakit::kModelBuilding) return static_cast<int>(m.shots.size() + m.fires.size());
  return static_cast<int>(m.gunports.size());
}

// A building has one convex hull and a plain model one sphere set, or no shape when the list is
// empty. A turreted model has up to three sphere sets, one for each group that holds a sphere.
int ExpectedShapes(const ModelFileSpec& m) {
  if (m.kind == datakit::kModelBuilding) return m.convexFaces.empty() ? 0 : 1;
  if (m.kind == datakit::kModelPlain) return m.spheres.empty() ? 0 : 1;
  const int n = static_cast<int>(m.spheres.size());
  // Just two group sizes are stored; the third group is whatever is left. Twelve spheres with
  // groups of 5 and 3 leave 12 - 5 - 3 = 4.
  const int sizes[3] = {m.sphereGroups[0], m.sphereGroups[1], n - m.sphereGroups[0] - m.sphereGroups[1]};
  int groups = 0;
  // The comparison adds 1 for a group with spheres and 0 for an empty one, so an empty group is
  // expected to make no shape.
  for (int s : sizes) groups += s > 0;
  return groups;
}

// Mounts the demo files together, then loads each into a fresh model and compares the counts with
// those worked out from its spec by the helpers above. The log is checked once at the end, so a
// diagnostic from any of the loads fails the test.
TEST_F(ModelTest, EveryDemoModelLoadsAsItsSpecDescribesIt) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const datakit::DemoModel& d : datakit::DemoModels()) files.push_back({d.path, datakit::EncodeModel(d.blueprint)});
  Mount(files);
  for (const datakit::DemoModel& d : datakit::DemoModels()) {
    SCOPED_TRACE(d.path);
    // The wreckage register is shared by all models and keeps pieces from earlier turns of the
    // loop, so the test measures how much this load adds, not the total.
    const int wrecksBefore = WreckageModelCount();
    Model model;
    model.Load(d.path.c_str());
    ASSERT_EQ(model.m_partCount, 1);
    ModelNode* root = model.GetPart(0);
    ASSERT_NE(root, nullptr);
    int nodes = SpecNodes(d.blueprint.root);
    // Before version 400 the turret and the gun are separate fields of the spec and not children
    // of the root. SpecNodes doesn't see them, but the reader hangs them into the tree, hence two
    // more nodes.
    if (d.blueprint.kind == datakit::kModelTurreted && d.blueprint.version < 400) nodes += 2;
    EXPECT_EQ(static_cast<int>(TreeNodes(root).size()), nodes);
    EXPECT_EQ(root->m_mesh->m_faceCount, static_cast<int>(d.blueprint.root.faces.size()));
    EXPECT_EQ(root->m_mesh->m_vertexCount, static_cast<int>(d.blueprint.root.vertices.size()));
    EXPECT_EQ(model.m_pointCount, ExpectedPoints(d.blueprint));
    EXPECT_EQ(model.m_shapeCount, ExpectedShapes(d.blueprint));
    EXPECT_EQ(model.m_wreckCount, static_cast<int>(d.blueprint.wreckage.size()));
    EXPECT_EQ(WreckageModelCount() - wrecksBefore, static_cast<int>(d.blueprint.wreckage.size()));
    EXPECT_FLOAT_EQ(model.m_radius, d.blueprint.radius);
    // A texture that can't be found is replaced by a fallback, so a pointer that isn't null
    // doesn't prove that the right file was there. The log check for missing textures below covers
    // that.
    for (int f = 0; f < root->m_mesh->m_faceCount; ++f) EXPECT_NE(root->m_mesh->m_polys[f].texture, nullptr);
  }
  EXPECT_EQ(Count("binobj"), 0) << log;
  EXPECT_EQ(Count("Missing Model Texture"), 0) << log;
}

// Follows the first demo model node by node. The order of siblings matters here: the checks walk
// m_firstChild and m_next, so a change in the order in which children are linked fails the test
// even if the same parts are present.
TEST_F(ModelTest, PlayerTankHasChassisTurretTwoGunsHullBodyAndItsMountPoints) {
  const datakit::DemoModel& tank = datakit::DemoModels()[0];
  // The model is picked by its position in the list; this stops the test at once if the list is
  // reordered, before its numbers are compared with another model.
  ASSERT_EQ(tank.path, "models\\dravok.bdm");
  MountModel(tank.path, tank.blueprint);
  Model model;
  model.Load(tank.path.c_str());
  ModelNode* chassis = model.GetPart(0);
  ASSERT_NE(chassis, nullptr);
  EXPECT_STREQ(chassis->m_name, "chassis");
  // The chassis carries the turret first and the hull body after it.
  ModelNode* turret = chassis->m_firstChild;
  ASSERT_NE(turret, nullptr);
  EXPECT_STREQ(turret->m_name, "turret");
  // Column 3 of the matrix holds the translation, so m[1][3] is the turret's height over the
  // chassis.
  EXPECT_FLOAT_EQ(turret->m_matrix.m[1][3], 140.0f);
  ASSERT_NE(turret->m_next, nullptr);
  EXPECT_STREQ(turret->m_next->m_name, "hull");
  EXPECT_EQ(turret->m_next->m_next, nullptr);
  // Gun part 1 (right) first, gun part 0 (left, under gunport 0) after it.
  ASSERT_NE(turret->m_firstChild, nullptr);
  EXPECT_STREQ(turret->m_firstChild->m_name, "gun_r");
  ASSERT_NE(turret->m_firstChild->m_next, nullptr);
  EXPECT_STREQ(turret->m_firstChild->m_next->m_name, "gun_l");
  // The left gun's x of -28 is the same as that of gunport 0 below, which ties gun part 0 to its
  // gunport.
  EXPECT_FLOAT_EQ(turret->m_firstChild->m_next->m_matrix.m[0][3], -28.0f);
  // The hinge is the guns' trunnion: the turret's translation plus the guns' pivots in y and z.
  const Vector3* hinge = model.FindPoint("Hinge");
  ASSERT_NE(hinge, nullptr);
  // The turret stands 140 high and the guns' pivot lies 8 above that: 140 + 8 = 148.
  EXPECT_FLOAT_EQ(hinge->y, 148.0f);
  EXPECT_FLOAT_EQ(hinge->z, 70.0f);
  // The two guns' gunports and the rockets' one over the turret.
  ASSERT_EQ(model.m_gunportCount, 3);
  EXPECT_FLOAT_EQ(model.m_gunports[0].x, -28.0f);
  EXPECT_FLOAT_EQ(model.m_gunports[1].x, 28.0f);
  EXPECT_FLOAT_EQ(model.m_gunports[2].y, 190.0f);
  ASSERT_EQ(model.m_shapeCount, 3);
  const int spheres[3] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    // The cast on the next line isn't checked at run time, so the kind has to be confirmed first.
    ASSERT_TRUE(model.GetCollisionShape(i)->IsKindOf(kClassSphereSetShape));
    EXPECT_EQ(static_cast<SphereSetShape*>(model.GetCollisionShape(i))->m_sphereCount, spheres[i]);
  }
  // Only the treads carry the tread texture, by its exact name.
  int treadFaces = 0;
  const TextureHandle* tread = FindModelTexture("bitmaps\\Tread03.BMP");
  // Without this stop a null handle would match faces that have no texture, and the count below
  // would mean nothing.
  ASSERT_NE(tread, nullptr);
  for (int f = 0; f < chassis->m_mesh->m_faceCount; ++f) treadFaces += chassis->m_mesh->m_polys[f].texture == tread ? 1 : 0;
  EXPECT_EQ(treadFaces, chassis->m_mesh->m_faceCount);
  // Rules out a chassis without faces, for which the equality above would hold as 0 = 0.
  EXPECT_GT(treadFaces, 0);
}

// In this layout the texture list belongs to the part and not to the model, the root has no name
// of its own and gets "chr", and the gunports are turned into named points.
TEST_F(ModelTest, AFileWithoutTheMarkerIsReadAsVersionZeroWithTexturesInEveryPart) {
  ModelFileSpec m;
  m.version = 0;
  // The last argument is the texture index of the faces. Index 1 is the second name of the part's
  // list, so the check further down expects rust.bmp and would catch a reader that takes the first
  // entry for every face.
  m.root = datakit::BoxPart("", {0, 0, 0}, {5, 5, 5}, 1);
  m.root.textures = {"metal.bmp", "rust.bmp"};
  m.gunports = {{1, 2, 3}};
  MountModel("models\\old.bdm", m);
  Model model;
  model.Load("models\\old.bdm");
  ModelNode* root = model.GetPart(0);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->m_name, "chr");
  EXPECT_EQ(root->m_firstChild, nullptr);
  EXPECT_EQ(root->m_mesh->m_polys[0].texture, FindModelTexture("bitmaps\\rust.bmp"));
  // Below version 100 the coordinates are neither clamped nor scaled.
  EXPECT_FLOAT_EQ(root->m_mesh->m_uvs[2], 1.0f);
  ASSERT_EQ(model.m_pointCount, 1);
  EXPECT_STREQ(model.m_pointNames[0], "gunport00");
  EXPECT_EQ(model.m_gunportCount, 1);
}

// Version 399 is the last one with the old turreted layout, where root, turret and gun are stored
// side by side with two translations. The reader has to build the chain root, turret, gun from
// them.
TEST_F(ModelTest, OldTurretedModelChainsRootTurretAndGunWithTheirTranslations) {
  ModelFileSpec m;
  m.version = 399;
  m.kind = datakit::kModelTurreted;
  m.textures = {"metal.bmp"};
  m.root = datakit::BoxPart("", {0, 0, 0}, {20, 10, 30}, 0);
  m.turret = datakit::BoxPart("", {0, 0, 0}, {10, 5, 10}, 0);
  m.gun = datakit::CylinderPart("", {0, 0, 20}, 2, 20, 2, 4, 0);
  m.turretAt = {0, 15, -2};
  m.gunAt = {0, 3, 8};
  m.spheres = {{{0, 0, 0}, 30}, {{0, 15, 0}, 12}, {{0, 18, 30}, 4}};
  // Groups of 1 and 1 out of three spheres leave 3 - 1 - 1 = 1 for the last group, so three shapes
  // are expected.
  m.sphereGroups[0] = 1;
  m.sphereGroups[1] = 1;
  m.hinge = {0, 15, -2};
  m.gunports = {{0, 18, 48}};
  // The kind of a file older than 400 comes from its path.
  MountModel("models\\TURRETED\\tank.bdm", m);
  Model model;
  model.Load("models\\TURRETED\\tank.bdm");
  ModelNode* root = model.GetPart(0);
  ASSERT_NE(root, nullptr);
  ModelNode* turret = root->m_firstChild;
  ASSERT_NE(turret, nullptr);
  ModelNode* gun = turret->m_firstChild;
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->m_firstChild, nullptr);
  EXPECT_FLOAT_EQ(turret->m_matrix.m[1][3], 15.0f);
  EXPECT_FLOAT_EQ(turret->m_matrix.m[2][3], -2.0f);
  // A node keeps its translation relative to its parent: the gun's z is 8, not 8 - 2 = 6 with the
  // turret's added.
  EXPECT_FLOAT_EQ(gun->m_matrix.m[2][3], 8.0f);
  ASSERT_EQ(model.m_pointCount, 2);
  EXPECT_STREQ(model.m_pointNames[0], "gunport00");
  // The hinge comes after the gunports, so it doesn't shift their indices.
  EXPECT_STREQ(model.m_pointNames[1], "Hinge");
  EXPECT_FLOAT_EQ(model.FindPoint("Hinge")->y, 15.0f);
  EXPECT_EQ(model.m_shapeCount, 3);
}

// The sizes of the two stored groups differ from each other and from the remainder, so swapped
// groups or a wrong start of a group would show.
TEST_F(ModelTest, TurretedSphereGroupsBecomeOneShapeEach) {
  ModelFileSpec m = BoxModel();
  m.kind = datakit::kModelTurreted;
  m.spheres.assign(12, {{0, 0, 0}, 3});
  m.sphereGroups[0] = 5;
  m.sphereGroups[1] = 3;
  MountModel("models\\groups.bdm", m);
  Model model;
  model.Load("models\\groups.bdm");
  ASSERT_EQ(model.m_shapeCount, 3);
  // The third number isn't in the file: it is the rest, 12 - 5 - 3 = 4.
  const int expected[3] = {5, 3, 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<SphereSetShape*>(model.GetCollisionShape(i))->m_sphereCount, expected[i]);
  }
}

// Version 450 has no point list, so the names are made by the reader. One counter runs through
// both lists: two shots take 00 and 01, and the first fire therefore gets 02, not 00.
TEST_F(ModelTest, OldBuildingNamesItsShotsThenItsFiresContinuingTheNumbers) {
  ModelFileSpec m = BoxModel();
  m.version = 450;
  m.kind = datakit::kModelBuilding;
  m.convexFaces = datakit::BoxHull({0, 10, 0}, {10, 10, 10});
  m.shots = {{1, 0, 0}, {2, 0, 0}};
  m.fires = {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
  MountModel("models\\hall.bdm", m);
  Model model;
  model.Load("models\\hall.bdm");
  ASSERT_EQ(model.m_pointCount, 5);
  const char* names[5] = {"shot00", "shot01", "fire02", "fire03", "fire04"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(model.m_pointNames[i], names[i]);
  // The shots and fires are also counted apart, although they share one list of names.
  EXPECT_EQ(model.m_shotCount, 2);
  EXPECT_EQ(model.m_fireCount, 3);
  ASSERT_EQ(model.m_shapeCount, 1);
  auto* hull = static_cast<ConvexHullShape*>(model.GetCollisionShape(0));
  ASSERT_TRUE(hull->IsKindOf(kClassConvexHullShape));
  // The hull is a box, so it has one face for each of its six sides.
  ASSERT_EQ(hull->m_faceCount, 6);
  // The top face: plane y = 20, and its edge normals point into the face.
  const ConvexFace& top = hull->m_modelFaces[2];
  EXPECT_FLOAT_EQ(top.normal.y, 1.0f);
  // The plane is stored as normal · p + d = 0. The box has its centre at y = 10 and a half height
  // of 10, so its top lies at y = 20 and d is -20.
  EXPECT_FLOAT_EQ(top.d, -20.0f);
  for (int i = 0; i < top.vertexCount; ++i) {
    const Vector3& v = top.vertices[i];
    const Vector3& e = top.edgeNormals[i];
    // The middle of the top face is at x = 0, z = 0. The vector from there to a corner points
    // outwards, so a negative product with the edge normal means that the normal points inwards.
    // The y part is left out because the face is level.
    EXPECT_LT((v.x - 0.0f) * e.x + (v.z - 0.0f) * e.z, 0.0f) << "edge " << i;
  }
}

// The same texture name in two files must lead to one handle, even where it has a different index
// in each list: metal.bmp is entry 0 in the first model and entry 1 in the second.
TEST_F(ModelTest, TexturesAreSharedByNameAndTranslucentOnesFlagTheirFaces) {
  ModelFileSpec a = BoxModel("metal.bmp");
  ModelFileSpec b = BoxModel("metal.bmp");
  b.textures = {"glass_trans.bmp", "metal.bmp"};
  // Face 0 takes metal.bmp and can be compared with the first model; face 1 stays on entry 0, the
  // glass texture.
  b.root.faceTextures[0] = 1;
  Mount({{"models\\a.bdm", datakit::EncodeModel(a)}, {"models\\b.bdm", datakit::EncodeModel(b)}});
  Model ma, mb;
  ma.Load("models\\a.bdm");
  mb.Load("models\\b.bdm");
  MeshData* meshA = ma.GetPart(0)->m_mesh;
  MeshData* meshB = mb.GetPart(0)->m_mesh;
  EXPECT_EQ(meshA->m_polys[0].texture, meshB->m_polys[0].texture);
  EXPECT_EQ(meshA->m_polys[0].flags, 0x1u);
  // The value differs from that of the plain face in bit 0x100, the mark of a translucent texture.
  EXPECT_EQ(meshB->m_polys[1].flags, 0x101u);
  // The files name three textures between them, but metal.bmp is counted once.
  EXPECT_EQ(ModelTextureCount(), 2);
}

// The order shows in the first value: 1.25 is cut to 1 and then multiplied by 64, which gives 64.
// Scaling first would give 80, and a clamp to 0..1 after that would leave 1.
TEST_F(ModelTest, CoordinatesAreClampedThenScaledByTheTexture) {
  ModelFileSpec m = BoxModel();
  m.root.uvs[0] = {1.25f, -0.5f, 0.5f, 0.25f, 0.0f, 1.0f};
  MountModel("models\\uv.bdm", m);
  Model model;
  model.Load("models\\uv.bdm");
  const float* uv = model.GetPart(0)->m_mesh->m_uvs;
  // Pairs of u and v for three corners: -0.5 becomes 0, 0.5 x 64 = 32 and 0.25 x 64 = 16.
  const float expected[6] = {64.0f, 0.0f, 32.0f, 16.0f, 0.0f, 64.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(uv[i], expected[i]) << i;
}

TEST_F(ModelTest, WithTextureImagesTheVIsFlippedAndAWorkingCopyIsMade) {
  // The back-end's textures stand in as already loaded entries.
  static uint8_t record[4];
  // The image is 64 wide and 32 high. As the sides differ, a reader that mixes up width and height
  // gives wrong numbers below.
  ImageRecord image{64, 32, 64, record};
  AddModelTexture(image, "bitmaps\\metal.bmp");
  ModelFileSpec m = BoxModel();
  m.root.uvs[0] = {0.25f, 0.25f, 1.0f, 0.0f, 0.0f, 1.0f};
  m.textures = {"metal.bmp"};
  // A face naming an entry beyond the list has no texture: neither scaled nor flipped.
  m.root.faceTextures[1] = 7;
  // The value 2.0 shows that clamping still applies to a face without a texture.
  m.root.uvs[1] = {0.25f, 0.75f, 2.0f, 0.5f, 0.0f, 0.0f};
  Mount({{"models\\flip.bdm", datakit::EncodeModel(m)}});
  // Must be set before the load, because the coordinates are converted while the file is read.
  gTextureImages = 1;
  Model model;
  model.Load("models\\flip.bdm");
  MeshData* mesh = model.GetPart(0)->m_mesh;
  ASSERT_NE(mesh->m_workUVs, nullptr);
  // u is multiplied by the width, 0.25 x 64 = 16. v is multiplied by the height and taken from it:
  // 32 - 0.25 x 32 = 24, so v = 0 becomes 32 and v = 1 becomes 0.
  const float textured[6] = {16.0f, 32.0f - 8.0f, 64.0f, 32.0f, 0.0f, 0.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(mesh->m_uvs[i], textured[i]) << i;
  EXPECT_EQ(mesh->m_polys[1].texture, nullptr);
  const float plain[6] = {0.25f, 0.75f, 1.0f, 0.5f, 0.0f, 0.0f};
  // Each face has three corners of two floats, so the second face starts at index 6.
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(mesh->m_uvs[6 + i], plain[i]) << i;
  EXPECT_EQ(mesh->m_polys[0].vertexData, mesh->m_workUVs);
}

TEST_F(ModelTest, TextureNamesLoseATrailingCarriageReturnAndLineFeedOnly) {
  ModelFileSpec m = BoxModel("rust.bmp");
  m.lineEnd = "\r\n";
  Mount({{"models\\crlf.bdm", datakit::EncodeModel(m)}});
  Model model;
  model.Load("models\\crlf.bdm");
  EXPECT_EQ(model.GetPart(0)->m_mesh->m_polys[0].texture, FindModelTexture("bitmaps\\rust.bmp"));
  // Two null pointers would also pass the comparison above, so the texture has to be shown to
  // exist.
  EXPECT_NE(FindModelTexture("bitmaps\\rust.bmp"), nullptr);
  EXPECT_EQ(Count("Missing Model Texture"), 0) << log;
}

// A missing texture isn't an error of the model: the load goes on, the name is reported once
// although several faces use it, and the faces get the fallback.
TEST_F(ModelTest, AMissingTextureFallsBackToTheWreckTexture) {
  MountModel("models\\missing.bdm", BoxModel("no_such_texture.bmp"));
  Model model;
  model.Load("models\\missing.bdm");
  EXPECT_EQ(Count("Missing Model Texture (no_such_texture.bmp)"), 1) << log;
  ASSERT_NE(model.GetPart(0), nullptr);
  EXPECT_EQ(model.GetPart(0)->m_mesh->m_polys[0].texture, FindModelTexture("bitmaps\\wreck.bmp"));
}

// With three position keys and five rotation keys the count is 3, so that each key up to the count
// can be read from both arrays.
TEST_F(ModelTest, TracksKeepTheirKeysAndTheKeyCountFitsBothArrays) {
  ModelFileSpec m = BoxModel();
  m.root.positionKeys = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  m.root.rotationKeys.assign(5, {0, 0, 0, 1});
  datakit::ModelPartSpec child = datakit::BoxPart("lid", {0, 0, 0}, {1, 1, 1}, 0);
  child.rotationKeys.assign(4, {0, 0, 0, 1});
  m.root.children.push_back({{0, 5, 0}, child});
  MountModel("models\\track.bdm", m);
  Model model;
  model.Load("models\\track.bdm");
  ModelNode* root = model.GetPart(0);
  ASSERT_NE(root->m_mesh->m_track, nullptr);
  EXPECT_EQ(root->m_mesh->m_track->m_keyCount, 3);
  ASSERT_NE(root->m_firstChild, nullptr);
  ASSERT_NE(root->m_firstChild->m_mesh->m_track, nullptr);
  EXPECT_EQ(root->m_firstChild->m_mesh->m_track->m_keyCount, 4);
  // An array that isn't there doesn't lower the count: the child has rotation keys alone and keeps
  // all 4. Its translation still comes from its offset under the root.
  EXPECT_EQ(root->m_firstChild->m_mesh->m_track->m_positionKeys, nullptr);
  EXPECT_FLOAT_EQ(root->m_firstChild->m_matrix.m[1][3], 5.0f);
}

// A model's record of a piece holds a number for the shared register, the offset and the start
// values; the part tree itself lives in the register and is fetched through that number.
TEST_F(ModelTest, WreckagePiecesAreRegisteredWithTheirOffsets) {
  ModelFileSpec m = BoxModel();
  m.wreckage.push_back({{1, 2, 3}, datakit::BoxPart("chunk", {0, 0, 0}, {2, 2, 2}, 0)});
  m.wreckage.push_back({{4, 5, 6}, datakit::BoxPart("chunk2", {0, 0, 0}, {3, 3, 3}, 0)});
  MountModel("models\\wrecks.bdm", m);
  Model model;
  model.Load("models\\wrecks.bdm");
  ASSERT_EQ(model.m_wreckCount, 2);
  for (int i = 0; i < 2; ++i) {
    const WreckagePiece& p = model.m_wreckPieces[i];
    ModelNode* tree = GetWreckageModel(p.wreckModel);
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->m_name, i == 0 ? "chunk" : "chunk2");
    // The spec gives neither this value nor the yaw: they are what the reader puts into each new
    // record.
    EXPECT_EQ(p.thrownOut, 1);
    EXPECT_EQ(p.yaw, 0);
  }
  EXPECT_FLOAT_EQ(model.m_wreckPieces[1].offset.z, 6.0f);
}

// Default outputs ask for none of the results. The load must still read the whole file and report
// success.
TEST_F(ModelTest, WithoutOutputsEverythingReadIsFreed) {
  ModelFileSpec m = BoxModel();
  m.wreckage.push_back({{1, 2, 3}, datakit::BoxPart("chunk", {0, 0, 0}, {2, 2, 2}, 0)});
  const std::vector<uint8_t> bytes = datakit::EncodeModel(m);
  Mount({});
  EXPECT_EQ(LoadBinObjFromMemory(bytes.data(), bytes.size(), "models\\x.bdm", BinObjOutputs{}), 1);
  // The pieces stay registered even when their records are not wanted.
  EXPECT_EQ(WreckageModelCount(), 1);
}

// Without points FindPoint gives null, whereas a model that has points answers an unknown name
// with its first one. The name is kept even though nothing was loaded.
TEST_F(ModelTest, AModelMissingFromTheArchivesStaysEmpty) {
  Mount({});
  Model model;
  model.Load("models\\nowhere.bdm");
  EXPECT_EQ(model.m_partCount, 0);
  EXPECT_EQ(model.GetPart(0), nullptr);
  EXPECT_EQ(model.m_pointCount, 0);
  EXPECT_EQ(model.FindPoint("Hinge"), nullptr);
  EXPECT_STREQ(model.m_name, "models\\nowhere.bdm");
}

// --- Damaged files ------------------------------------------------------------------------------------

// A tank-like model that uses most sections: tracks, children, points, spheres and wreckage.
ModelFileSpec RichModel() {
  // The damage table below relies on the make-up of this model: it changes faces 0 and 3, vertex 4
  // and texture name 0, and its wrong sphere groups are wrong because there are three spheres.
  // Check those entries when changing anything here.
  ModelFileSpec m = BoxModel();
  m.kind = datakit::kModelTurreted;
  m.textures = {"metal.bmp", "glass_trans.bmp"};
  m.root.positionKeys = {{0, 0, 0}, {0, 1, 0}};
  // The second key is a quarter turn about y: a quaternion holds the sine and cosine of half the
  // angle, here 45 degrees.
  m.root.rotationKeys = {{0, 0, 0, 1}, {0, 0.7071f, 0, 0.7071f}};
  datakit::ModelPartSpec turret = datakit::BoxPart("turret", {0, 0, 0}, {4, 2, 4}, 1);
  turret.children.push_back({{0, 1, 4}, datakit::CylinderPart("gun", {0, 0, 5}, 1, 5, 2, 4, 0)});
  m.root.children.push_back({{0, 12, 0}, turret});
  m.spheres = {{{0, 0, 0}, 10}, {{0, 12, 0}, 5}, {{0, 13, 9}, 2}};
  m.sphereGroups[0] = 1;
  m.sphereGroups[1] = 1;
  m.points = {{{0, 12, 0}, "Hinge"}, {{0, 13, 14}, "gunport00"}};
  m.wreckage.push_back({{0, 1, 0}, datakit::BoxPart("chunk", {0, 0, 0}, {3, 3, 3}, 0)});
  return m;
}

// Convex faces belong to buildings, so the turreted model above can't exercise that section.
ModelFileSpec BuildingModel() {
  ModelFileSpec m = BoxModel();
  m.kind = datakit::kModelBuilding;
  m.convexFaces = datakit::BoxHull({0, 10, 0}, {10, 10, 10});
  return m;
}

// Loads the bytes into a model whose fields are marked, and checks that nothing was written.
void ExpectEmptyLoad(const std::vector<uint8_t>& bytes, const char* what) {
  SCOPED_TRACE(what);
  // The address is a marker that is compared but never dereferenced.
  ModelNode** parts = reinterpret_cast<ModelNode**>(0x1);
  // No count can be -7. Starting from 0 would hide a reader that clears its outputs before it
  // fails; a refused file must leave them as they were.
  int32_t partCount = -7, pointCount = -7, shapeCount = -7, wrecks = -7;
  BinObjOutputs out;
  out.parts = &parts;
  out.partCount = &partCount;
  out.pointCount = &pointCount;
  out.shapeCount = &shapeCount;
  out.wreckageCount = &wrecks;
  EXPECT_EQ(LoadBinObjFromMemory(bytes.data(), bytes.size(), "models\\bad.bdm", out), 0);
  EXPECT_EQ(parts, reinterpret_cast<ModelNode**>(0x1));
  EXPECT_EQ(partCount, -7);
  EXPECT_EQ(pointCount, -7);
  EXPECT_EQ(shapeCount, -7);
  EXPECT_EQ(wrecks, -7);
}

TEST_F(ModelTest, EveryCutOfAModelIsRefused) {
  Mount({});
  for (const ModelFileSpec& blueprint : {RichModel(), BuildingModel()}) {
    const std::vector<uint8_t> bytes = datakit::EncodeModel(blueprint);
    // Starts with no bytes at all and ends one byte short of the file, so even the last byte must
    // be missed when it isn't there.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
      ExpectEmptyLoad(cut, ("cut at " + std::to_string(n)).c_str());
    }
    BinObjOutputs none;
    // The whole file has to load, or the refusals above could come from a fault in the blueprint
    // and not from the cut.
    EXPECT_EQ(LoadBinObjFromMemory(bytes.data(), bytes.size(), "models\\whole.bdm", none), 1);
  }
  // This also holds for cuts that fall behind the start of the wreckage section: a piece may be
  // registered only once the file has been accepted. The building has no pieces.
  EXPECT_EQ(WreckageModelCount(), 1);  // only the whole file registered its piece
  EXPECT_GT(Count("binobj models\\bad.bdm"), 100);
}

// One way to damage a spec. The lambdas capture nothing, so they convert to plain function
// pointers and the table can be a constant.
struct Damage {
  const char* what;
  void (*apply)(ModelFileSpec& m);
  const char* diagnostic;  // part of the reason given
};

// Entries that set a field of counts change the number written to the file and leave the data as
// it is; the others change the data. The limits are tested apart from the file size: 1501 faces is
// over the limit, while 1400 is within it and must be refused for lack of bytes. The entry with an
// empty diagnostic accepts any reason, since an empty string is found in every text.
const Damage kDamages[] = {
    {"vertex count beyond the bytes", [](ModelFileSpec& m) { m.counts.rootVertices = 100000; }, "vertices"},
    {"negative vertex count", [](ModelFileSpec& m) { m.counts.rootVertices = -1; }, "vertices"},
    {"1501 faces", [](ModelFileSpec& m) { m.counts.rootFaces = 1501; }, "faces"},
    {"negative face count", [](ModelFileSpec& m) { m.counts.rootFaces = -3; }, "faces"},
    {"face count beyond the bytes", [](ModelFileSpec& m) { m.counts.rootFaces = 1400; }, "faces"},
    {"vertex index past the vertices", [](ModelFileSpec& m) { m.root.faces[3][1] = static_cast<int16_t>(m.root.vertices.size()); }, "names vertex"},
    {"negative vertex index", [](ModelFileSpec& m) { m.root.faces[0][2] = -1; }, "names vertex"},
    {"texture index 1500", [](ModelFileSpec& m) { m.root.faceTextures[2] = 1500; }, "names texture"},
    {"negative texture index", [](ModelFileSpec& m) { m.root.faceTextures[2] = -2; }, "names texture"},
    {"1501 textures", [](ModelFileSpec& m) { m.counts.textures = 1501; }, "textures"},
    {"negative texture count", [](ModelFileSpec& m) { m.counts.textures = -1; }, "textures"},
    {"texture count beyond the lines", [](ModelFileSpec& m) { m.counts.textures = 9; }, ""},
    {"texture name longer than 255", [](ModelFileSpec& m) { m.textures[0] = std::string(300, 'a'); }, "longer"},
    {"part name beyond the bytes", [](ModelFileSpec& m) { m.counts.rootNameLength = 1 << 20; }, "name bytes"},
    {"negative part name length", [](ModelFileSpec& m) { m.counts.rootNameLength = -5; }, "name bytes"},
    {"position keys beyond the bytes", [](ModelFileSpec& m) { m.counts.rootPositionKeys = 5000; }, "position keys"},
    {"negative rotation keys", [](ModelFileSpec& m) { m.counts.rootRotationKeys = -1; }, "rotation keys"},
    {"children beyond the bytes", [](ModelFileSpec& m) { m.counts.rootChildren = 100000; }, "child parts"},
    {"sphere count beyond the bytes", [](ModelFileSpec& m) { m.counts.spheres = 9000; }, "collision spheres"},
    {"sphere groups beyond the spheres", [](ModelFileSpec& m) { m.sphereGroups[1] = 5; }, "sphere groups"},
    {"negative sphere group", [](ModelFileSpec& m) { m.sphereGroups[0] = -1; }, "sphere groups"},
    {"point count beyond the bytes", [](ModelFileSpec& m) { m.counts.points = 70000; }, "named points"},
    {"21 wreckage pieces", [](ModelFileSpec& m) { m.counts.wreckage = 21; }, "wreckage pieces"},
    {"kind 3", [](ModelFileSpec& m) { m.kind = 3; }, "kind"},
    {"a vertex that is not a number", [](ModelFileSpec& m) { m.root.vertices[4].y = std::nanf(""); }, "not finite"},
    {"an infinite radius", [](ModelFileSpec& m) { m.radius = std::numeric_limits<float>::infinity(); }, "not finite"},
};

TEST_F(ModelTest, DamagedCountsAndIndicesGiveAnEmptyModelWithADiagnostic) {
  Mount({});
  for (const Damage& d : kDamages) {
    // A fresh model for each entry keeps one damage from adding to the next.
    ModelFileSpec blueprint = RichModel();
    d.apply(blueprint);
    // Clears the reasons of the entry before, which could otherwise satisfy the searches below.
    log.clear();
    ExpectEmptyLoad(datakit::EncodeModel(blueprint), d.what);
    EXPECT_NE(log.find("binobj models\\bad.bdm"), std::string::npos) << d.what;
    EXPECT_NE(log.find(d.diagnostic), std::string::npos) << d.what << ": " << log;
  }
  EXPECT_EQ(WreckageModelCount(), 0);
}

TEST_F(ModelTest, DamagedBuildingFacesAreRefused) {
  Mount({});
  // These cases need a building, as convex faces aren't read for the turreted model of the table
  // above. A face of two corners is refused because two points don't fix a plane.
  struct Case {
    const char* what;
    void (*apply)(ModelFileSpec& m);
  } cases[] = {
      {"face count beyond the bytes", [](ModelFileSpec& m) { m.counts.convexFaces = 4000; }},
      {"negative face count", [](ModelFileSpec& m) { m.counts.convexFaces = -2; }},
      {"a face of two corners", [](ModelFileSpec& m) { m.convexFaces[3].corners.resize(2); }},
  };
  for (const Case& c : cases) {
    ModelFileSpec blueprint = BuildingModel();
    c.apply(blueprint);
    ExpectEmptyLoad(datakit::EncodeModel(blueprint), c.what);
  }
}

TEST_F(ModelTest, ATreeDeeperThanTheMatrixStackIsRefused) {
  Mount({});
  // Builds a tree with one node on each level: the root counts as level 1 and the loop adds depth
  // - 1 links.
  auto chain = [](int depth) {
    ModelFileSpec m = BoxModel();
    datakit::ModelPartSpec* part = &m.root;
    for (int d = 1; d < depth; ++d) {
      part->children.push_back({{0, 1, 0}, datakit::BoxPart("link", {0, 0, 0}, {1, 1, 1}, 0)});
      // The pointer stays valid because the list it points into gets no further element; the next
      // link goes into the new part's own list.
      part = &part->children.back().part;
    }
    return m;
  };
  // The greatest depth allowed must load and one level more must not, so the limit is checked from
  // both sides. A full matrix stack refuses further pushes, so deeper nodes couldn't get a level
  // of their own.
  const std::vector<uint8_t> deepest = datakit::EncodeModel(chain(kMaxModelTreeDepth));
  EXPECT_EQ(LoadBinObjFromMemory(deepest.data(), deepest.size(), "models\\deep.bdm", BinObjOutputs{}), 1);
  ExpectEmptyLoad(datakit::EncodeModel(chain(kMaxModelTreeDepth + 1)), "ten levels");
}

}  // namespace
