// World objects: class identity, the bank's recycling, entering and leaving the world,
// removal during a walk of the owner list, ObjectRef.

#include "app/core/class_ids.h"
#include "world/object_ref.h"
#include "world/unit_attrib.h"
#include "world_fixture.h"

namespace {

using WorldObjects = WorldTest;

TEST_F(WorldObjects, ClassIdentityFollowsTheBases) {
  GameObject root;
  MobileObject mobile;
  BallisticObject ballistic;
  struct Case {
    const GameObject* object;
    int id;
    bool kind;
  } cases[] = {
      {&root, kClassGameObject, true},
      {&root, kClassMobileObject, false},
      {&mobile, kClassMobileObject, true},
      {&mobile, kClassGameObject, true},
      {&mobile, kClassBallisticObject, false},
      {&ballistic, kClassBallisticObject, true},
      {&ballistic, kClassMobileObject, true},
      {&ballistic, kClassGameObject, true},
      {&ballistic, kClassProjectile, false},
  };
  // Kinship runs upwards: an object answers for its own class and its bases, not for classes
  // derived from it.
  for (const Case& c : cases) EXPECT_EQ(c.object->IsKindOf(c.id), c.kind) << c.object->ClassId() << " " << c.id;
  EXPECT_EQ(root.ClassId(), 8);
  EXPECT_EQ(mobile.ClassId(), 35);
  EXPECT_EQ(ballistic.ClassId(), 52);
  EXPECT_EQ(mobile.m_flags & (OF_MOBILE | OF_BALLISTIC), OF_MOBILE);
  EXPECT_EQ(ballistic.m_flags & (OF_MOBILE | OF_BALLISTIC), OF_MOBILE | OF_BALLISTIC);
}

TEST_F(WorldObjects, TypeTableNamesAndCategories) {
  EXPECT_STREQ(gObjectTypes[0].name, "LASER");
  EXPECT_STREQ(gObjectTypes[23].name, "KILLER_SAT_ATTACK");
  EXPECT_STREQ(gObjectTypes[28].name, "WORLD_OBJECT");
  EXPECT_EQ(gObjectTypes[kTypeHumanTank].statsCategory, kStatsHumanTank);
  EXPECT_EQ(gObjectTypes[kTypeConvoyTruck].statsCategory, kStatsConvoyTruck);
  EXPECT_EQ(gObjectTypes[kTypeLaser].statsCategory, kStatsNone);
  EXPECT_EQ(ObjectTypeName(29), nullptr);
}

TEST_F(WorldObjects, BankRecyclesLastInFirstOut) {
  EXPECT_EQ(gObjectTypes[kTypeAITank].prototype, nullptr);
  TestUnit* a = Enter(kTypeAITank, 5000, 5000);  // makes the prototype on the spot
  ASSERT_NE(gObjectTypes[kTypeAITank].prototype, nullptr);
  EXPECT_EQ(a->m_type, kTypeAITank);
  EXPECT_EQ(a->m_prototype, gObjectTypes[kTypeAITank].prototype);

  // Leaving the world hands the object to the bank's recycled list rather than freeing it, which
  // is why the pointer may still be compared, and reused, below.
  a->RemoveFromWorld();
  EXPECT_EQ(ObBank::RecycledCount(kTypeAITank), 1);
  GameObject* again = ObBank::CreateObject(kTypeAITank);
  EXPECT_EQ(again, a);
  EXPECT_EQ(ObBank::RecycledCount(kTypeAITank), 0);
  again->RemoveFromWorld();
}

TEST_F(WorldObjects, BankAnswersNullWithoutAClass) {
  EXPECT_EQ(ObBank::Create(29), nullptr);
  EXPECT_EQ(ObBank::Create(-1), nullptr);
  EXPECT_EQ(ObBank::Create(kTypeKillerSatAttack), nullptr);
  // Even with makers in place this type gets no object, so the refusal comes from the type itself
  // and not from a missing class.
  ObBank::SetMakers(kTypeKillerSatAttack, &MakePrototypeOf<TestUnit>, &MakeCloneOf<TestUnit>);
  EXPECT_EQ(ObBank::Create(kTypeKillerSatAttack), nullptr);
  EXPECT_EQ(ObBank::Create(kTypeTurret), nullptr);  // its class is not registered
  EXPECT_STREQ(ObBank::ClassName(kTypeTurret), "TurretObject");
  // An effect type is not a GameObject, and the other way round.
  EXPECT_EQ(ObBank::CreateObject(kTypeSmoke), nullptr);
  EXPECT_EQ(ObBank::CreateEffect(kTypeAITank), nullptr);
}

GridEntry* FailingClone(int) { return nullptr; }

TEST_F(WorldObjects, CreateGivesNullWhenTheCloneCannotBeMade) {
  // The prototype maker works and just the clone fails, so the prototype is built and kept while
  // the caller gets null.
  ObBank::SetMakers(kTypeSoldier, &MakePrototypeOf<TestUnit>, &FailingClone);
  EXPECT_EQ(ObBank::Create(kTypeSoldier), nullptr);
  EXPECT_NE(gObjectTypes[kTypeSoldier].prototype, nullptr);
  EXPECT_EQ(ObBank::RecycledCount(kTypeSoldier), 0);
}

TEST_F(WorldObjects, DestroyAllEmptiesAndMakePrototypesRebuilds) {
  TestUnit* a = Enter(kTypeAAV, 5000, 5000);
  a->RemoveFromWorld();
  ObBank::MakePrototypes();
  ASSERT_NE(gObjectTypes[kTypeLaser].prototype, nullptr);
  ObBank::DestroyAll();
  for (const ObjectTypeEntry& row : gObjectTypes) EXPECT_EQ(row.prototype, nullptr);
  // Destroying drops the prototypes but leaves the makers registered, so they can be built again.
  // Turrets have no makers here and stay null.
  ObBank::MakePrototypes();
  EXPECT_NE(gObjectTypes[kTypeAAV].prototype, nullptr);
  EXPECT_NE(gObjectTypes[kTypeSmoke].prototype, nullptr);
  EXPECT_EQ(gObjectTypes[kTypeTurret].prototype, nullptr);
}

TEST_F(WorldObjects, EnteringTakesModelShapesAndRegistersInItsCell) {
  // The model is a local variable and gone before TearDown, so the object has to leave the world
  // within the test.
  FakeModel model;
  model.name = "units\\M1A5X.BDM";
  const CollisionSphere sphere{5.0f, Vector3{0, 0, 0}};
  model.shapes.push_back(new SphereSetShape(&sphere, 1));
  model.radius = 42.0f;
  render.model = &model;
  UnitAttrib attrib;
  attrib.SetStringAttrib(kUAArtFile, "units\\M1A5X.BDM");
  attrib.SetIntAttrib(kUAHitPoints, 250);
  attrib.SetIntAttrib(kUAArmor, 3);

  auto* o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAITank));
  // The identity is 3 | 64 = 67, slot 3 in the low six bits. At x = 8192.5 and z = 4096 the object
  // falls into column 2, row 1: cell 65.
  o->AddToWorld(3 | (1 << 6), &attrib, At(8192.5f, 4096.0f));
  EXPECT_EQ(o->m_model, reinterpret_cast<Model*>(&model));
  EXPECT_EQ(o->m_GUID, 67);
  EXPECT_EQ(o->OwnerSlot(), 3);
  EXPECT_EQ(o->m_shapeCount, 1);
  EXPECT_EQ(o->m_radius, 42.0f);
  EXPECT_EQ(o->m_hitPoints, 250);
  EXPECT_EQ(o->m_armor, 3);
  EXPECT_EQ(o->m_visible, 1);
  EXPECT_EQ(render.ownLight, 1);  // this model carries its own light of kind 1
  // The shapes follow the placement.
  const auto* shape = static_cast<SphereSetShape*>(o->m_shapes[0]);
  EXPECT_EQ(shape->m_worldSpheres[0].centre.x, 8192.5f);
  EXPECT_EQ(shape->m_worldSpheres[0].centre.z, 4096.0f);
  const int cell = 2 * 32 + 1;
  EXPECT_EQ(gWorldGrid.m_ground[cell].m_next, static_cast<ListLink*>(o));

  o->RemoveFromWorld();
  EXPECT_EQ(model.returned, 1);
  EXPECT_EQ(o->m_model, nullptr);
  EXPECT_EQ(o->m_shapeCount, 0);
  EXPECT_EQ(gWorldGrid.m_ground[cell].m_next, nullptr);
  // Identity and hit points are cleared on leaving, so a recycled object does not come back with
  // old values.
  EXPECT_EQ(o->m_GUID, 0);
  EXPECT_EQ(o->m_hitPoints, 0);
}

TEST_F(WorldObjects, EnteringWithoutAttributesTakesNoModel) {
  FakeModel model;
  render.model = &model;
  auto* o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAITank));
  o->AddToWorld(8 | 64, nullptr, At(100, 100));
  // A model is on offer but not taken: without attributes there is no art file to ask for. Nothing
  // is therefore returned on leaving, while the object is still linked into its cell.
  EXPECT_EQ(o->m_model, nullptr);
  EXPECT_EQ(o->m_hitPoints, 0);
  EXPECT_TRUE(o->ListLink::IsLinked());
  o->RemoveFromWorld();
  EXPECT_EQ(model.returned, 0);
}

TEST_F(WorldObjects, LeavingClearsOnlyTheTransientFlags) {
  TestUnit* o = Enter(kTypeAITank, 5000, 5000);
  // The first three flags concern one stay in the world and must go, or the next user of the
  // recycled object would inherit them; the others outlast the stay.
  o->m_flags |= OF_NOT_SAVED | OF_NEVER_HIT | OF_SHAPES_DONE | OF_ASSET | OF_AIR;
  o->RemoveFromWorld();
  EXPECT_EQ(o->m_flags & (OF_NOT_SAVED | OF_NEVER_HIT | OF_SHAPES_DONE), 0u);
  EXPECT_EQ(o->m_flags & (OF_ASSET | OF_AIR | OF_MOBILE), OF_ASSET | OF_AIR | OF_MOBILE);
}

TEST_F(WorldObjects, SecondNodeAndAirLayers) {
  auto* air = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAAV));
  // Set before AddToWorld, because entering picks the layer by these flags. The second node is a
  // separate link inside the object, so FromSecondLink has to lead back from it to the object.
  air->m_flags |= OF_AIR | OF_SECOND_NODE;
  air->AddToWorld(8 | 64, nullptr, At(100, 100));
  EXPECT_EQ(gWorldGrid.m_air[0].m_next, static_cast<ListLink*>(air));
  EXPECT_EQ(gWorldGrid.m_ground[0].m_next, nullptr);
  EXPECT_EQ(GameObject::FromSecondLink(gWorldGrid.m_secondNodes[0].m_next), air);
  // An air-flagged TELEPORTER stays on the ground layer.
  auto* teleporter = static_cast<TestUnit*>(ObBank::CreateObject(kTypeTeleporter));
  teleporter->m_flags |= OF_AIR;
  teleporter->AddToWorld(8 | 128, nullptr, At(100, 100));
  EXPECT_EQ(gWorldGrid.m_ground[0].m_next, static_cast<ListLink*>(teleporter));
  air->RemoveFromWorld();
  EXPECT_EQ(gWorldGrid.m_secondNodes[0].m_next, nullptr);
  teleporter->RemoveFromWorld();
}

TEST_F(WorldObjects, ExplosionsAreNotRegistered) {
  TestUnit* blast = Enter(kTypeExplosion, 100, 100);
  EXPECT_FALSE(blast->ListLink::IsLinked());
  blast->RemoveFromWorld();
}

TEST_F(WorldObjects, RemovalDuringAWalkOfTheOwnerList) {
  GameObject head;  // an owner's sentinel
  TestUnit* objects[4];
  // LinkAfter puts an object straight behind the head, so going down from 3 to 0 leaves the list
  // in the order 0, 1, 2, 3.
  for (int i = 3; i >= 0; --i) {
    objects[i] = Enter(kTypeSoldier, 5000, 5000);
    objects[i]->LinkAfter(&head);
  }
  // Walk the list; the object being visited and the one after it both die and leave.
  std::vector<GameObject*> visited;
  // The step to the next object starts from one that may just have left, so a removed object must
  // keep a way forward: from objects[1] the walk still reaches the rest, passes the dead
  // objects[2] and goes on at objects[3].
  for (GameObject* o = head.NextLive(); o; o = o->NextLive()) {
    visited.push_back(o);
    if (o == objects[1]) {
      objects[1]->RemoveFromWorld();
      objects[2]->m_hitPoints = 0;  // dead, still listed: skipped by NextLive
    }
  }
  EXPECT_EQ(visited, (std::vector<GameObject*>{objects[0], objects[1], objects[3]}));
  EXPECT_EQ(head.m_ownerNext, objects[0]);
  EXPECT_EQ(objects[0]->m_ownerNext, objects[2]);
  EXPECT_EQ(objects[2]->m_ownerPrev, objects[0]);
  EXPECT_FALSE(objects[1]->IsInOwnerList());
  for (int i : {0, 2, 3}) objects[i]->RemoveFromWorld();
  EXPECT_EQ(head.m_ownerNext, nullptr);
}

TEST_F(WorldObjects, DeferredRemovalQueuesOnceAndFlushesInReverseOrder) {
  TestUnit* a = Enter(kTypeSoldier, 5000, 5000);
  TestUnit* b = Enter(kTypeSoldier, 5000, 5000);
  a->QueueForRemoval();
  b->QueueForRemoval();
  // Asking twice must change nothing: putting a in front again would point it at b, which points
  // at a, and the queue would become a ring.
  a->QueueForRemoval();
  EXPECT_EQ(gDeferredRemovals, b);
  EXPECT_EQ(b->m_removalNext, a);
  EXPECT_EQ(a->m_removalNext, nullptr);
  FlushDeferredRemovals();
  EXPECT_EQ(gDeferredRemovals, nullptr);
  // Removed in reverse order of queueing: a was recycled last, so it comes back first.
  GameObject* first = ObBank::CreateObject(kTypeSoldier);
  GameObject* second = ObBank::CreateObject(kTypeSoldier);
  EXPECT_EQ(first, a);
  EXPECT_EQ(second, b);
  ObBank::Recycle(first);
  ObBank::Recycle(second);
}

TEST_F(WorldObjects, ObjectRefGoesStaleWhenItsObjectIsRecycled) {
  ObjectRef unbound;
  // A reference that was never bound is neither valid nor stale; stale means bound to an object
  // that has since changed identity.
  EXPECT_FALSE(unbound.IsValid());
  EXPECT_FALSE(unbound.IsStale());

  TestUnit* o = Enter(kTypeAITank, 5000, 5000);
  ObjectRef ref;
  ref.Bind(o);
  EXPECT_TRUE(ref.IsValid());
  EXPECT_FALSE(ref.IsStale());

  o->m_hitPoints = 0;
  EXPECT_TRUE(ref.IsValid());  // outside network games a dead object still answers
  net.network = true;
  EXPECT_FALSE(ref.IsValid());
  net.network = false;

  o->RemoveFromWorld();
  // The bank returns the same address, so a pointer comparison could not tell the two apart. The
  // identity does: 8 | 64 = 72 at first, 8 | 128 = 136 now.
  TestUnit* reborn = Enter(kTypeAITank, 6000, 6000);
  ASSERT_EQ(reborn, o);  // the same object, a new identity
  EXPECT_FALSE(ref.IsValid());
  EXPECT_TRUE(ref.IsStale());
  EXPECT_EQ(ref.Get(), nullptr);
  reborn->RemoveFromWorld();
}

TEST_F(WorldObjects, InsideWorldTestsUseTheRadiusMargin) {
  GameObject o;
  o.m_radius = 10.0f;
  // The margin is 20 for a radius of 10, so x runs from 20 to 131072 - 20 = 131052, both included.
  // Height has far wider limits: 30000 is still inside, -30001 is not.
  struct Case {
    Vector3 p;
    bool inside;
  } cases[] = {
      {{20, 0, 20}, true},
      {{19.9f, 0, 500}, false},
      {{131052, 0, 500}, true},
      {{131052.5f, 0, 500}, false},
      {{500, 30000, 500}, true},
      {{500, -30001, 500}, false},
  };
  for (const Case& c : cases) {
    o.m_placement.position = c.p;
    EXPECT_EQ(o.IsInsideWorld(), c.inside) << c.p.x << " " << c.p.y;
  }
  // A point has a fixed margin of 2: 2 and 131070 are in, 1.9 is out.
  EXPECT_TRUE(GameObject::IsPointInWorld(Vector3{2, 0, 131070}));
  EXPECT_FALSE(GameObject::IsPointInWorld(Vector3{1.9f, 0, 500}));
}

}  // namespace
