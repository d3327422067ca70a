// Collision shapes, the shape and ray tests, and the pair rules.

#include <cmath>

#include "world/battle_services.h"
#include "world/pair_rules.h"
#include "world_fixture.h"

namespace {

using CollisionTest = WorldTest;

// A face of the axis-aligned cube of half size h centred at the origin, on the side of the
// given unit axis (outward normal), vertices counter-clockwise seen from outside.
ConvexFace CubeFace(float h, int axis, float sign) {
  ConvexFace f;
  f.SetVertexCount(4);
  // Starts at zero, as only the component along the axis is set.
  Vector3 n{};
  (&n.x)[axis] = sign;
  // Taken in cyclic order so that u cross v points along the positive axis: for y (1), u is z and
  // v is x.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  // These corners run counter-clockwise about the positive axis. On the negative side v is
  // mirrored, which turns the winding round so that it is still counter-clockwise from outside.
  const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  for (int i = 0; i < 4; ++i) {
    Vector3 p{};
    (&p.x)[axis] = sign * h;
    (&p.x)[u] = corners[i][0];
    (&p.x)[v] = sign > 0 ? corners[i][1] : -corners[i][1];
    f.vertices[i] = p;
  }
  f.normal = n;
  // Edge normals: in the plane, pointing into the face (towards the face centre).
  for (int i = 0; i < 4; ++i) {
    // Edge i runs from vertex i to the next one, and the last edge wraps round to vertex 0.
    const Vector3 a = f.vertices[i];
    const Vector3 b = f.vertices[(i + 1) % 4];
    Vector3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    Vector3 centre{};
    (&centre.x)[axis] = sign * h;
    // The way from the edge's middle to the face centre has length h, so dividing by it works for
    // any cube with h above 0. For the first edge of the +x face at h = 10 it is (0, 0, 10), which
    // gives (0, 0, 1).
    Vector3 in{centre.x - mid.x, centre.y - mid.y, centre.z - mid.z};
    const float len = std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
    f.edgeNormals[i] = Vector3{in.x / len, in.y / len, in.z / len};
  }
  // Must come last, since the plane distance depends on the normal and the vertices. For the +x
  // face at h = 10 it is -10.
  f.UpdatePlaneDistance();
  return f;
}

// The faces come in the order +x, -x, +y, -y, +z, -z, and the ray tests rely on index 0 being +x
// and 1 being -x. The array here is local, so the shape has to keep a copy of it. The caller
// deletes the result.
ConvexHullShape* MakeCube(float h) {
  ConvexFace faces[6];
  for (int axis = 0; axis < 3; ++axis) {
    faces[axis * 2] = CubeFace(h, axis, 1.0f);
    faces[axis * 2 + 1] = CubeFace(h, axis, -1.0f);
  }
  return new ConvexHullShape(faces, 6);
}

// The list lives only for the duration of the call, so the shape must copy the spheres. The caller
// deletes the result.
SphereSetShape* MakeSpheres(std::initializer_list<CollisionSphere> spheres) {
  return new SphereSetShape(spheres.begin(), int32_t(spheres.size()));
}

// The translation is in the fourth column, so a point is multiplied from the right.
Matrix34 Translation(float x, float y, float z) {
  Matrix34 m = IdentityMatrix34();
  m.m[0][3] = x;
  m.m[1][3] = y;
  m.m[2][3] = z;
  return m;
}

// Setting the matrix alone leaves the world copy where it was. Transform must follow before a
// contact or ray test can see the new place.
void Place(CollisionShape* s, const Matrix34& m) {
  s->m_matrix = m;
  s->Transform();
}

TEST_F(CollisionTest, CloneSharesTheModelCopyAndOwnsItsWorldCopy) {
  ConvexHullShape* hull = MakeCube(10.0f);
  auto* clone = static_cast<ConvexHullShape*>(hull->Clone());
  EXPECT_EQ(clone->m_ownsModel, 0);
  EXPECT_EQ(clone->m_modelFaces, hull->m_modelFaces);
  EXPECT_NE(clone->m_worldFaces, hull->m_worldFaces);
  Place(clone, Translation(100, 0, 0));
  // The clone has moved by 100, but the prototype's +x face is still at 10, so their world copies
  // are separate.
  EXPECT_EQ(hull->m_worldFaces[0].vertices[0].x, 10.0f);
  delete clone;  // leaves the prototype's model faces intact (ASan checks the reads below)
  EXPECT_EQ(hull->m_modelFaces[0].vertexCount, 4);
  EXPECT_EQ(hull->m_modelFaces[0].vertices[2].x, 10.0f);
  // Deleted after the clone, which only borrows the model faces and must not outlive their owner.
  delete hull;
}

TEST_F(CollisionTest, TransformAfterResetKeepsTheModelCopy) {
  ConvexHullShape* hull = MakeCube(4.0f);
  Place(hull, Translation(1, 2, 3));
  // Had the earlier translation survived the reset, each world x below would be off by 1 from the
  // model.
  hull->Reset();
  hull->Transform();
  for (int f = 0; f < hull->m_faceCount; ++f) {
    const ConvexFace& w = hull->m_worldFaces[f];
    const ConvexFace& m = hull->m_modelFaces[f];
    EXPECT_EQ(w.vertices[1].x, m.vertices[1].x);
    // The plane equation is normal . p + d = 0, so d must be recomputed from the transformed
    // vertex. A stale d would make tests against a moved hull wrong.
    EXPECT_FLOAT_EQ(w.d, -(w.normal.x * w.vertices[0].x + w.normal.y * w.vertices[0].y + w.normal.z * w.vertices[0].z));
  }
  delete hull;
}

TEST_F(CollisionTest, ConcatTransformAppliesAfterTheCurrentOne) {
  SphereSetShape* s = MakeSpheres({{1.0f, {0, 0, 0}}});
  // First a move of 10 along z, then a turn. As the turn is applied last, it carries the
  // translation along, from (0, 0, 10) to (10, 0, 0). In the other order the translation would
  // stay on z.
  s->ConcatTransform(Translation(0, 0, 10));
  EXPECT_EQ(s->m_matrix.m[2][3], 10.0f);
  Matrix34 quarter;  // a quarter turn about y: +z goes to +x
  RotationFromAngles(512, 0, 0, &quarter);
  s->ConcatTransform(quarter);
  EXPECT_NEAR(s->m_matrix.m[0][3], 10.0f, 1e-3f);
  EXPECT_NEAR(s->m_matrix.m[2][3], 0.0f, 1e-3f);
  delete s;
}

TEST_F(CollisionTest, ShapeKinds) {
  ConvexHullShape* hull = MakeCube(1.0f);
  SphereSetShape* spheres = MakeSpheres({{1.0f, {0, 0, 0}}});
  // Both shapes answer to 18, a kind they share, while only the hull answers to 21. GetType gives
  // a shape's own number.
  EXPECT_TRUE(hull->IsKindOf(18));
  EXPECT_TRUE(spheres->IsKindOf(18));
  EXPECT_TRUE(hull->IsKindOf(21));
  EXPECT_FALSE(spheres->IsKindOf(21));
  EXPECT_EQ(hull->GetType(), 21);
  EXPECT_EQ(spheres->GetType(), 46);
  delete hull;
  delete spheres;
}

TEST_F(CollisionTest, SphereContactsAndOverlaps) {
  Vector3 p, n;
  struct Case {
    float r1;
    Vector3 c1;
    float r2;
    Vector3 c2;
    int hit;
  } cases[] = {
      {1, {0, 0, 0}, 1, {2, 0, 0}, 0},      // exactly touching
      {1, {0, 0, 0}, 1, {1.99f, 0, 0}, 1},  // overlapping
      {1, {0, 0, 0}, 1, {3, 0, 0}, 0},      // apart
  };
  // The comparison is strict: centres 2 apart with radii 1 + 1 do not touch, but 1.99 apart they
  // do. Both functions must agree on each case.
  for (const Case& c : cases) {
    EXPECT_EQ(SphereContact(c.r1, c.c1, c.r2, c.c2, &p, &n), c.hit) << c.c2.x;
    EXPECT_EQ(SphereOverlap(c.r1, c.c1, c.r2, c.c2, &p), c.hit) << c.c2.x;
  }
  // The contact point is midway between the centres: (5 + 4) / 2 = 4.5.
  ASSERT_EQ(SphereContact(2, Vector3{0, 0, 5}, 2, Vector3{0, 0, 4}, &p, &n), 1);
  EXPECT_EQ(p.z, 4.5f);
  EXPECT_EQ(n.z, 1.0f);  // from the second towards the first
  // Equal centres give no direction to normalise, so the normal falls back to +x instead of
  // dividing by zero.
  ASSERT_EQ(SphereContact(1, Vector3{3, 3, 3}, 1, Vector3{3, 3, 3}, &p, &n), 1);
  EXPECT_EQ(n.x, 1.0f);
  EXPECT_EQ(n.y, 0.0f);
}

TEST_F(CollisionTest, RaysAgainstSpheres) {
  const Ray along{{0, 0, 0}, {1, 0, 0}};
  float d = 0;
  EXPECT_EQ(RayHitSphereDistance(along, 1.0f, Vector3{5, 0, 0}, &d), 1);
  // The centre is 5 ahead and the radius is 1, so the ray enters at 4.
  EXPECT_FLOAT_EQ(d, 4.0f);
  // The centre is 2 off the ray's line, more than the radius of 1.
  EXPECT_EQ(RayHitsSphere(along, 1.0f, Vector3{5, 2, 0}), 0);
  // From inside with the centre ahead: a negative distance.
  EXPECT_EQ(RayHitSphereDistance(along, 3.0f, Vector3{1, 0, 0}, &d), 1);
  // The centre is 1 ahead and the radius is 3, so the entry point lies at 1 - 3 = -2. Code that
  // compares distances must expect values below 0.
  EXPECT_FLOAT_EQ(d, -2.0f);
  // The centre behind the origin: never hit, even from inside.
  EXPECT_EQ(RayHitsSphere(along, 3.0f, Vector3{-1, 0, 0}), 0);
}

TEST_F(CollisionTest, RaysAgainstFacesAndHulls) {
  ConvexHullShape* cube = MakeCube(1.0f);
  // The cube now spans x from 9 to 11, so a ray from the origin meets it at 9.
  Place(cube, Translation(10, 0, 0));
  const Ray towards{{0, 0, 0}, {1, 0, 0}};
  float d = 0;
  EXPECT_EQ(RayHitShapeDistance(towards, cube, &d), 1);
  EXPECT_FLOAT_EQ(d, 9.0f);  // the near face, hit from its front
  // Meeting the far face from behind only: from inside the cube.
  const Ray inside{{10, 0, 0}, {1, 0, 0}};
  // Faces count only when met from their front, so a ray that starts inside a hull misses it,
  // unlike one inside a sphere whose centre lies ahead.
  EXPECT_EQ(RayHitsShape(inside, cube), 0);
  const Ray past{{0, 5, 0}, {1, 0, 0}};
  EXPECT_EQ(RayHitsShape(past, cube), 0);
  EXPECT_EQ(RayHitsConvexFace(towards, cube->m_worldFaces[1]), 1);  // the -x face
  EXPECT_EQ(RayHitsConvexFace(towards, cube->m_worldFaces[0]), 0);  // the +x face, from behind

  // The farther sphere comes first in the set, so stopping at the first hit would give 19 instead
  // of 4.
  SphereSetShape* two = MakeSpheres({{1.0f, {20, 0, 0}}, {1.0f, {5, 0, 0}}});
  EXPECT_EQ(RayHitShapeDistance(towards, two, &d), 1);
  EXPECT_FLOAT_EQ(d, 4.0f);  // the nearest of the two
  delete cube;
  delete two;
}

// Each pair of shape kinds: touching, missing, edge contact.
TEST_F(CollisionTest, ShapePairsTable) {
  ConvexHullShape* cube = MakeCube(5.0f);  // at the origin
  Place(cube, IdentityMatrix34());
  // A face is touched when the sphere's centre lies less than the radius from its plane and the
  // foot of the perpendicular falls within the face. At (5.5, 0, 5.5) the edge is only about 0.71
  // away, but the foot on the +z face is at x = 5.5, past its end at 5, so there is no contact.
  struct Case {
    const char* what;
    float x, y, z, r;  // the sphere of the sphere set
    int hit;
  } cases[] = {
      {"touching a face", 0, 0, 5.5f, 1.0f, 1},
      {"missing", 0, 0, 7.0f, 1.0f, 0},
      {"beyond the radius", 0, 0, 6.0f, 0.99f, 0},
      {"over an edge, foot outside the face", 5.5f, 0, 5.5f, 1.0f, 0},
      {"inside, touching no face", 0, 0, 0, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SphereSetShape* s = MakeSpheres({{c.r, {c.x, c.y, c.z}}});
    Vector3 p, n;
    EXPECT_EQ(CollideShapes(s, cube, &p, &n), c.hit) << c.what;
    // Picks the case that touches the +z face. The contact point is the foot on that plane, z = 5,
    // not a point on the sphere.
    if (c.hit && c.z > 5.0f) {
      EXPECT_EQ(n.z, 1.0f) << c.what;  // the face normal, from the hull towards the sphere
      EXPECT_EQ(p.z, 5.0f) << c.what;
    }
    // Only the case with the centre inside gets here. No face is within reach, yet it counts as a
    // hit, with the sphere's centre as the point and +x as the normal.
    if (c.hit && c.z == 0.0f) {
      EXPECT_EQ(p.z, 0.0f);
      EXPECT_EQ(n.x, 1.0f);
    }
    // The same pair the other way round: the normal points from the sphere towards the hull.
    EXPECT_EQ(CollideShapes(cube, s, &p, &n), c.hit) << c.what;
    // In both orders the normal points from the second shape towards the first, so swapping the
    // arguments flips it.
    if (c.hit && c.z > 5.0f) {
      EXPECT_NEAR(n.z, -1.0f, 1e-6f) << c.what;
    }
    delete s;
  }
  SphereSetShape* a = MakeSpheres({{1.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}});
  SphereSetShape* b = MakeSpheres({{1.5f, {11, 0, 0}}});
  SphereSetShape* edge = MakeSpheres({{1.0f, {12, 0, 0}}});
  Vector3 p, n;
  // Only the second sphere of the set reaches: its centre is 1 away, within 1 + 1.5. The point at
  // 10.5 is the middle between the centres, whatever the radii are.
  EXPECT_EQ(CollideShapes(a, b, &p, &n), 1);
  EXPECT_EQ(p.x, 10.5f);
  EXPECT_EQ(CollideShapes(a, edge, &p, &n), 0);  // exactly touching
  ConvexHullShape* other = MakeCube(5.0f);
  Place(other, IdentityMatrix34());
  // The two cubes cover the same space, so not even a full overlap counts between hulls.
  EXPECT_EQ(CollideShapes(cube, other, &p, &n), 0);  // hulls never touch
  delete a;
  delete b;
  delete edge;
  delete other;
  delete cube;
}

TEST_F(CollisionTest, SphereAgainstShapes) {
  ConvexHullShape* cube = MakeCube(5.0f);
  Place(cube, IdentityMatrix34());
  Vector3 p, n;
  // The centre is 0.5 above the top face at y = 5 and the radius is 1, so the sphere touches and
  // gets that face's normal.
  EXPECT_EQ(SphereHitsShape(1.0f, Vector3{0, 5.5f, 0}, cube, &p, &n), 1);
  EXPECT_EQ(n.y, 1.0f);
  // The nearest face is 4 away, beyond the radius, so the hit comes from the centre being inside,
  // and the point is the centre itself.
  EXPECT_EQ(SphereHitsShape(1.0f, Vector3{0, 1, 0}, cube, &p, &n), 1);  // inside
  EXPECT_EQ(p.y, 1.0f);
  EXPECT_EQ(SphereHitsShape(1.0f, Vector3{0, 9, 0}, cube, &p, &n), 0);
  SphereSetShape* s = MakeSpheres({{2.0f, {0, 0, 0}}});
  // The centres are 2.5 apart, under 1 + 2, and the normal points from the shape towards the
  // single sphere.
  EXPECT_EQ(SphereHitsShape(1.0f, Vector3{0, 0, 2.5f}, s, &p, &n), 1);
  EXPECT_EQ(n.z, 1.0f);
  delete cube;
  delete s;
}

TEST_F(CollisionTest, NoTablesNoContacts) {
  SphereSetShape* a = MakeSpheres({{1.0f, {0, 0, 0}}});
  SphereSetShape* b = MakeSpheres({{1.0f, {0.5f, 0, 0}}});
  Vector3 p, n;
  // The pair tests are looked up in shared tables. With these freed, even clearly overlapping
  // spheres report no contact instead of failing, and setting the tables up again brings the
  // contact back.
  FreeCollisionTests();
  EXPECT_EQ(CollideShapes(a, b, &p, &n), 0);
  InitCollisionTests();
  EXPECT_EQ(CollideShapes(a, b, &p, &n), 1);
  delete a;
  delete b;
}

// --- Pair rules ------------------------------------------------------------------------------

class PairRules : public WorldTest {
 protected:
  // A bare object of a type, class and owner (not in the world).
  TestUnit* Make(int type, int classId, int slot, uint32_t flags = 0) {
    auto* o = new TestUnit;
    o->m_type = uint8_t(type);
    o->classId = classId;
    // The low six bits hold the owner's slot and the counter goes above them, so objects of one
    // slot still get different ids. Slot 8 with counter 1 gives 8 | 64 = 72. Slots must stay below
    // 64.
    o->m_GUID = slot | (++guidCounter << 6);
    // Objects start alive, because the rules refuse pairs with a dead one. Tests set 0 where they
    // want that.
    o->m_hitPoints = 10;
    o->m_flags |= flags;
    made.push_back(o);
    return o;
  }
  void TearDown() override {
    // The fixture owns everything that Make returned, and deletes it before the world fixture is
    // torn down.
    for (TestUnit* o : made) delete o;
    WorldTest::TearDown();
  }
  std::vector<TestUnit*> made;
};

TEST_F(PairRules, CanCollideTable) {
  TestUnit* tankAI = Make(kTypeAITank, kClassAIObject, 8);
  TestUnit* shot = Make(kTypeLaser, kClassProjectile, 8, OF_WEAPON);
  shot->launcher = tankAI;
  TestUnit* bomber = Make(kTypeBomber, kClassBomber, 8);
  TestUnit* bomb = Make(kTypeBomb, kClassBomb, 8);
  TestUnit* aav = Make(kTypeAAV, kClassAAV, 8);
  TestUnit* blast = Make(kTypeExplosion, kClassExplosion, 2);
  TestUnit* sparing = Make(kTypeExplosion, kClassExplosion, 2);
  sparing->explosionFlags = kExplosionSparesOwner;
  TestUnit* ownUnit = Make(kTypeSoldier, kClassSoldier, 2);
  TestUnit* wreck = Make(kTypeWreckage, kClassWreckage, 8);
  // A wreck knows its source by id, not by pointer. Two wrecks that carry the same id are siblings
  // and pass through each other.
  wreck->wreckSource = tankAI->m_GUID;
  TestUnit* sibling = Make(kTypeWreckage, kClassWreckage, 8);
  sibling->wreckSource = tankAI->m_GUID;
  TestUnit* humanTank = Make(kTypeHumanTank, kClassHumanTank, 0);
  TestUnit* teleporter = Make(kTypeTeleporter, kClassTeleporter, 8);
  TestUnit* gateDown = Make(kTypeGate, kClassGate, 0);
  // State 1 is a lowered gate, which lets units through. The other gate keeps its initial state
  // and blocks them.
  gateDown->gateState = 1;
  TestUnit* gateUp = Make(kTypeGate, kClassGate, 0);
  TestUnit* dead = Make(kTypeSoldier, kClassSoldier, 8);
  dead->m_hitPoints = 0;
  TestUnit* ghost = Make(kTypeSoldier, kClassSoldier, 8, OF_NO_COLLIDE);
  // The two flags differ in reach: OF_NO_COLLIDE rules out a pair from either side, while
  // OF_NEVER_HIT does so only when its object is the second argument.
  TestUnit* untouchable = Make(kTypeSoldier, kClassSoldier, 8, OF_NEVER_HIT);

  // The argument order is part of the rule, so several pairs are listed both ways round.
  struct Case {
    const char* what;
    TestUnit* a;
    TestUnit* b;
    int result;
  } cases[] = {
      {"plain pair", tankAI, ownUnit, 1},
      {"projectile and its launcher", shot, tankAI, 0},
      {"launcher and its projectile", tankAI, shot, 0},
      {"projectile and another unit", shot, ownUnit, 1},
      {"second dead", tankAI, dead, 0},
      {"first dead", dead, tankAI, 0},
      {"no-collide first", ghost, tankAI, 0},
      {"no-collide second", tankAI, ghost, 0},
      {"never hit second", tankAI, untouchable, 0},
      {"never hit first", untouchable, tankAI, 1},
      {"bomber and a bomb", bomber, bomb, 0},
      {"bomb and an AAV", bomb, aav, 0},
      {"bomber and a tank", bomber, tankAI, 1},
      {"explosion and a bomb", blast, bomb, 0},
      {"explosion and its own side", blast, ownUnit, 1},
      {"sparing explosion and its own side", sparing, ownUnit, 0},
      {"sparing explosion and another side", sparing, tankAI, 1},
      {"wreck and its source", wreck, tankAI, 0},
      {"wreck and a wreck of the same source", wreck, sibling, 0},
      {"source and its wreck", tankAI, wreck, 0},
      {"wreck and another object", wreck, ownUnit, 1},
      {"teleporter for the player's tank", humanTank, teleporter, 1},
      {"teleporter for others", tankAI, teleporter, 0},
      {"lowered gate", tankAI, gateDown, 0},
      {"raised gate", tankAI, gateUp, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CanCollide(c.a, c.b), c.result) << c.what;
}

TEST_F(PairRules, CanTouchTable) {
  TestUnit* tank = Make(kTypeHumanTank, kClassHumanTank, 0);
  TestUnit* unit = Make(kTypeAITank, kClassAIObject, 8);
  TestUnit* flyer = Make(kTypeAAV, kClassAAV, 8, OF_AIR);
  // The checkpoint and the building below carry the same flag, yet the tank touches the checkpoint
  // and not the building. The flag alone does not decide it.
  TestUnit* checkpoint = Make(kTypeCheckpoint, kClassCheckpoint, 0, OF_TANK_PASSES);
  TestUnit* passable = Make(kTypeBasicBuilding, kClassBasicBuilding, 8, OF_TANK_PASSES);
  TestUnit* soldier = Make(kTypeSoldier, kClassSoldier, 8);
  TestUnit* gateDown = Make(kTypeGate, kClassGate, 0);
  gateDown->gateState = 1;
  TestUnit* prop = Make(kTypeWorldObject, kClassProp, 8);
  TestUnit* shot = Make(kTypeLaser, kClassProjectile, 8, OF_WEAPON);
  shot->launcher = unit;
  struct Case {
    const char* what;
    TestUnit* a;
    TestUnit* b;
    int result;
  } cases[] = {
      {"tank and a unit", tank, unit, 1},
      {"tank and a flyer", tank, flyer, 1},
      {"unit and a flyer", unit, flyer, 0},
      {"unit and a unit", unit, tank, 1},
      {"tank and a checkpoint", tank, checkpoint, 1},
      {"tank and a passable building", tank, passable, 0},
      {"tank and a soldier", tank, soldier, 0},
      {"tank and a lowered gate", tank, gateDown, 0},
      {"tank and a prop", tank, prop, 0},
      {"launcher and its projectile", unit, shot, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CanTouch(c.a, c.b), c.result) << c.what;
  // With this state bit set, the same tank touches the soldier that it passed over in the table.
  // The soldier's death then overrules the bit.
  tank->tankState = 0x20;
  EXPECT_EQ(CanTouch(tank, soldier), 1);
  soldier->m_hitPoints = 0;
  EXPECT_EQ(CanTouch(tank, soldier), 0);
}

TEST_F(PairRules, UseShapeTestTable) {
  TestUnit* tank = Make(kTypeHumanTank, kClassHumanTank, 0);
  TestUnit* tank2 = Make(kTypeHumanTank, kClassHumanTank, 1);
  TestUnit* powerup = Make(kTypePowerup, kClassPowerup, 8);
  TestUnit* aiTank = Make(kTypeAITank, kClassAITank, 8);
  TestUnit* aiTank2 = Make(kTypeAITank, kClassAITank, 8);
  TestUnit* building = Make(kTypeBasicBuilding, kClassBasicBuilding, 8);
  TestUnit* soldier = Make(kTypeSoldier, kClassSoldier, 8);
  TestUnit* blast = Make(kTypeExplosion, kClassExplosion, 0);
  // The two shots have the same type and class and differ only in owner and launcher, so these
  // must be what gives them different results below.
  TestUnit* enemyShot = Make(kTypeLaser, kClassProjectile, 8, OF_WEAPON);
  enemyShot->launcher = aiTank;
  TestUnit* playerShot = Make(kTypeLaser, kClassProjectile, 0, OF_WEAPON);
  playerShot->launcher = tank;
  TestUnit* noShapes = Make(kTypeAITank, kClassAITank, 8);
  SphereSetShape* shape = MakeSpheres({{1.0f, {0, 0, 0}}});
  // Gives one shared shape to each object made so far except noShapes. The test itself deletes it
  // at the end.
  for (TestUnit* o : made) {
    if (o != noShapes) {
      o->m_shapeCount = 1;
      o->m_shapes[0] = shape;
    }
  }
  // Made after the loop, so it has no shape either and can form the pair without shapes.
  TestUnit* noShapes2 = Make(kTypeAITank, kClassAITank, 8);
  // A result of 0 does not mean that the pair cannot meet, only that its shapes are not compared.
  // Two AI tanks use the shapes, for example, while an AI tank and a soldier do not.
  struct Case {
    const char* what;
    TestUnit* a;
    TestUnit* b;
    int result;
  } cases[] = {
      {"no shapes on either side", noShapes, noShapes2, 0},
      {"building and a player's tank", building, tank, 1},
      {"building and a soldier", building, soldier, 1},
      {"building and a computer unit", building, aiTank, 0},
      {"building and an enemy shot", building, enemyShot, 0},
      {"building and a player's shot", building, playerShot, 1},
      {"tank and a power-up", tank, powerup, 0},
      {"power-up and a tank", powerup, tank, 0},
      {"two tanks", tank, tank2, 0},
      {"an explosion", blast, aiTank, 0},
      {"two AI tanks", aiTank, aiTank2, 1},
      {"AI tank and the player's tank", aiTank, tank, 1},
      {"AI tank and a soldier", aiTank, soldier, 0},
      {"AI tank and an enemy shot", aiTank, enemyShot, 0},
      {"player's tank and an enemy shot", tank, enemyShot, 1},
      {"soldier and a player's shot", soldier, playerShot, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(UseShapeTest(c.a, c.b), c.result) << c.what;
  delete shape;
}

TEST_F(PairRules, UnconditionalContacts) {
  TestUnit* aav = Make(kTypeAAV, kClassAAV, 8);
  TestUnit* aav2 = Make(kTypeAAV, kClassAAV, 8);
  TestUnit* unit = Make(kTypeAITank, kClassAITank, 8);
  TestUnit* shot = Make(kTypeLaser, kClassProjectile, 8, OF_WEAPON);
  TestUnit* bomb = Make(kTypeBomb, kClassBomb, 8);
  TestUnit* blast = Make(kTypeExplosion, kClassExplosion, 8);
  EXPECT_EQ(IsContactUnconditional(aav, aav2), 1);
  // An AAV is unconditional only with another AAV, not with a ground unit.
  EXPECT_EQ(IsContactUnconditional(aav, unit), 0);
  // A projectile, a bomb or an explosion makes the contact unconditional. The bomb is given as the
  // first argument and the other two as the second.
  EXPECT_EQ(IsContactUnconditional(unit, shot), 1);
  EXPECT_EQ(IsContactUnconditional(bomb, unit), 1);
  EXPECT_EQ(IsContactUnconditional(unit, blast), 1);
}

}  // namespace
