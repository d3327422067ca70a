// GameObject: construction, entering and leaving the world, and the base operations.

#include "world/game_object.h"

#include <cstring>

#include "app/core/transform.h"
#include "platform/os/debug.h"
#include "app/core/class_ids.h"
#include "world/battle_services.h"
#include "render/collision_shape.h"
#include "world/keep_next_links.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"
#include "world/world_grid.h"

namespace {

// Models that carry their own point light, by the text after the first backslash of the
// model name, with the light kind each gets.
struct OwnLightModel {
  const char* name;
  int lightKind;
};
constexpr OwnLightModel kOwnLightModels[] = {
    {"shadow", 0}, {"bird", 2}, {"M1A5X.BDM", 1}, {"torpedobutt", 3}};

// Gives -1 for no light, because 0 is a valid kind. The match is exact and case-sensitive on
// everything after the first backslash, so a further folder in the name prevents it.
int OwnLightKind(const char* modelName) {
  if (!modelName) return -1;
  const char* slash = std::strchr(modelName, '\\');
  if (!slash) return -1;
  for (const OwnLightModel& m : kOwnLightModels) {
    if (std::strcmp(slash + 1, m.name) == 0) return m.lightKind;
  }
  return -1;
}

}  // namespace

GameObject::GameObject() = default;

// Members not listed here take their in-class initialisers; a new field that clones should inherit
// from the prototype has to be added to this list.
GameObject::GameObject(const GameObject& prototype)
    : GridEntry(prototype),
      ObjectListLink(prototype),
      m_type(prototype.m_type),
      m_flags(prototype.m_flags),
      m_prototype(const_cast<GameObject*>(&prototype)),
      m_attrib(UnitNameToUnitAttrib("DEFAULT_UNIT")) {}

GameObject::~GameObject() {
  // Both link bases have an Unlink, so each call names its base.
  ListLink::Unlink();
  ObjectListLink::Unlink();
  UnlinkFromOwner();
}

int16_t GameObject::GetYaw() const { return m_placement.yaw; }
int16_t GameObject::GetStateCode() const { return 0; }
uint8_t GameObject::GetObjectType() const { return m_type; }

void GameObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  m_GUID = guid;
  m_removalQueued = 0;
  m_removalNext = nullptr;
  // Needs m_GUID set already, since the team colours come from the owner slot in it. The hit
  // points and armour below in turn need the attributes taken here.
  TakeAttrib(attrib);

  m_hitPoints = AttribHitPoints();
  m_armor = AttribArmor();
  m_armorType = AttribArmorType();

  m_placement = placement;
  BuildMatrix();
  UpdateCollisionShapes();

  // The queue flag was cleared above, so it can only be set here if one of the virtual calls in
  // between queued the object; such an object stays out of the grid.
  if (!m_removalQueued && m_type != kTypeExplosion) WorldGrid::Register(this);
}

void GameObject::TakeAttrib(UnitAttrib* attrib) {
  m_attrib = attrib;
  // The model of the first ART_FILE entry; objects without attributes supply their own.
  if (attrib && attrib->ArtFile(0)) m_model = Render().TakeModelInstance(attrib->ArtFile(0));
  if (m_model) {
    ModelDescription model;
    Render().DescribeModel(m_model, &model);
    m_rootNode = model.rootNode;
    const int light = OwnLightKind(model.name);
    if (m_rootNode && light >= 0) Render().SetOwnLight(m_rootNode, light);
    m_shapeCount = model.shapeCount < 0 ? 0 : (model.shapeCount > kMaxObjectShapes ? kMaxObjectShapes : model.shapeCount);
    // Fills every slot, so no shape pointer of an earlier model survives behind a shorter list.
    for (int i = 0; i < kMaxObjectShapes; ++i) m_shapes[i] = i < m_shapeCount ? model.shapes[i] : nullptr;
    SetRadius(model.radius);
    m_extents = model.extents;
    m_debrisCount = model.debrisCount;
    m_debrisPieces = model.debrisPieces;
  }
  // Called after the model's data is in place and before the colouring, so an override can still
  // supply or change m_rootNode.
  OnModelAttached();

  if (m_rootNode) {
    Render().SetColourTables(m_rootNode, Players().TeamColours(OwnerSlot()));
    if (Render().IsModelNode(m_rootNode)) {
      // The added 1 keeps slot 0 distinct from the untinted 0. Identity 130 has slot 2 (130 & 63)
      // and so gets tint 3 in a network game.
      int tint = Net().IsNetworkGame() ? OwnerSlot() + 1 : 0;
      const bool tankWreck = m_type == kTypeWreckage && (WreckFlags() & kWreckPlayerTank);
      // These kinds stay untinted even in a network game; the wreck of a player's tank is the
      // exception and keeps its owner's tint.
      if (m_type == kTypePowerup || m_type == kTypeDebris || (m_type == kTypeWreckage && !tankWreck) ||
          IsKindOf(kClassStaticObject) || IsKindOf(kClassProp)) {
        tint = 0;
      }
      Render().SetTeamTint(m_rootNode, tint);
    }
  }
  m_importance = ReadAttribInt(m_attrib, kUAImportance);
}

void GameObject::OnModelAttached() {}

// Undoes what AddToWorld set up, so that the recycled object carries nothing over. The zero hit
// points make NextLive pass over it, and the kept owner next link lets a list walk standing on it
// continue.
void GameObject::RemoveFromWorld() {
  m_hitPoints = 0;
  m_flags &= ~OF_TRANSIENT_MASK;
  WorldGrid::Unregister(this);
  UnlinkFromOwner();
  // The node came from the model's description, so it is dropped before the model instance is
  // given back.
  m_rootNode = nullptr;
  if (m_model) Render().ReturnModelInstance(m_model);
  m_model = nullptr;
  m_shapeCount = 0;
  for (CollisionShape*& shape : m_shapes) shape = nullptr;
  m_attrib = nullptr;
  SetRadius(0.0f);
  m_debrisCount = 0;
  m_debrisPieces = nullptr;
  m_placement = Placement{};
  m_GUID = 0;
  m_removalQueued = 0;
  // Must stay last: from here on the bank may hand the object out again.
  ObBank::Recycle(this);
}

void GameObject::Update() {}

GameObject* GameObject::NextLive() {
  GameObject* o = m_ownerNext;
  while (o && o->m_hitPoints == 0) o = o->m_ownerNext;
  return o;
}

float GameObject::GetRadius() { return m_radius; }
void GameObject::SetRadius(const float& radius) { m_radius = radius; }

void GameObject::UpdateCollisionShapes() {}

// Rests the object on the lowest ground height under the four corners of its footprint, turned by
// yaw alone. Corner heights of 10, 12, 9 and 11 with a vertical extent of 5 put the centre at 14.
// The object leaves the grid while its position changes and is registered again at the end.
void GameObject::SettleOnTerrain() {
  WorldGrid::Unregister(this);
  Matrix34 yawOnly;
  RotationFromAngles(m_placement.yaw, 0, 0, &yawOnly);
  float lowest = 0.0f;
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 of the corner number picks the x side and bit 1 the z side, which covers all four
    // combinations.
    const Vector3 offset{(corner & 1) ? m_extents.x : -m_extents.x, 0.0f, (corner & 2) ? m_extents.z : -m_extents.z};
    const Vector3 p = Add(m_placement.position, Rotate(yawOnly, offset));
    const float h = Render().GroundHeight(p.x, p.z);
    // Corner 0 always replaces the initial value; otherwise ground above zero would never be
    // taken.
    if (corner == 0 || h < lowest) lowest = h;
  }
  m_placement.position.y = lowest + m_extents.y;
  BuildMatrix();
  UpdateCollisionShapes();
  WorldGrid::Register(this);
}

int GameObject::AttribHitPoints() { return ReadAttribInt(m_attrib, kUAHitPoints); }
int GameObject::AttribArmor() { return ReadAttribInt(m_attrib, kUAArmor); }
int GameObject::AttribArmorType() { return ReadAttribInt(m_attrib, kUAArmorType); }

// Plays the effect only; hit points and removal are left to the caller or an override.
void GameObject::Die(GameObject*) { PlayDeathEffect(); }

void GameObject::PlayDeathEffect() {
  // Without attributes ReadAttribInt would return 0, which the test below accepts as an effect
  // number. Only a negative number means no effect.
  if (!m_attrib) return;
  const int effect = ReadAttribInt(m_attrib, kUAEffectDeath);
  if (effect >= 0) Battle().SpawnEffectAndFlash(effect, m_placement.position);
}

void GameObject::Reserved22() {}

int GameObject::UpdateVisual() { return 0; }

bool GameObject::IsKindOf(const int& id) const { return id == kClassGameObject; }
int GameObject::ClassId() const { return kClassGameObject; }
void GameObject::BuildMatrix() {}
void GameObject::GetPosition(Vector3* out) const { *out = m_placement.position; }
void GameObject::ResolveGUIDs() {}

GameObject* GameObject::Launcher() const { return nullptr; }
int32_t GameObject::LauncherGUID() const {
  const GameObject* launcher = Launcher();
  return launcher ? launcher->m_GUID : 0;
}
int GameObject::WeaponDamageType() const { return ReadAttribInt(m_attrib, kUADamageType); }
int GameObject::WeaponDamage() const { return ReadAttribInt(m_attrib, kUADamage); }
uint32_t GameObject::ExplosionFlags() const { return 0; }
uint32_t GameObject::WreckFlags() const { return 0; }
int32_t GameObject::WreckSourceGUID() const { return 0; }
int GameObject::GateState() const { return 0; }
uint32_t GameObject::TankStateFlags() const { return 0; }
const Matrix34* GameObject::ObjectMatrix() { return m_model ? Render().ModelMatrix(m_model) : nullptr; }

using OwnerLinks = KeepNextLinks<GameObject, &GameObject::m_ownerNext, &GameObject::m_ownerPrev>;

void GameObject::LinkAfter(GameObject* other) { OwnerLinks::InsertAfter(this, other); }

void GameObject::UnlinkFromOwner() { OwnerLinks::Remove(this); }

bool GameObject::IsInsideWorld() const {
  const Vector3& p = m_placement.position;
  // The margin grows with the object: a radius of 100 allows x and z from 200 to 130872.
  const float m = 2.0f * m_radius;
  return p.y <= kWorldHeightLimit && p.y >= -kWorldHeightLimit && p.x >= m && p.x <= kWorldSize - m && p.z >= m &&
         p.z <= kWorldSize - m;
}

bool GameObject::IsPointInWorld(const Vector3& p) {
  return p.y <= kWorldHeightLimit && p.y >= -kWorldHeightLimit && p.x >= 2.0f && p.x <= kWorldSize - 2.0f &&
         p.z >= 2.0f && p.z <= kWorldSize - 2.0f;
}

bool GameObject::IsPointOnLand(const Vector3& p) {
  if (!IsPointInWorld(p)) return false;
  // Cells are 512 units wide, so x 1300 falls in cell 2. The world test comes first and keeps both
  // indices within 0 to 255.
  return !Render().IsWaterCell(static_cast<int>(p.x) / 512, static_cast<int>(p.z) / 512);
}

void GameObject::QueueForRemoval() {
  // A second insertion would overwrite m_removalNext and corrupt the list, so a queued object is
  // left alone.
  if (m_removalQueued) return;
  m_removalNext = gDeferredRemovals;
  gDeferredRemovals = this;
  m_removalQueued = 1;
}

// Always returns a position: the zero vector for a model with no gunports, and port 0 for an index
// out of range, such as 4 on a model with two. Either case prints a message.
Vector3 GameObject::GetGunportPosition(int n) const {
  const int count = Render().GunportCount(m_model);
  if (count <= 0 || n < 0 || n >= count) {
    ModelDescription model;
    Render().DescribeModel(m_model, &model);
    const char* name = model.name ? model.name : "";
    if (count <= 0) {
      DebugPrintf("ERROR:  MODEL %s has no gunports!  Using gZeroVector3\n", name);
      return gZeroVector3;
    }
    DebugPrintf("ERROR:  MODEL %s doesn't have %d gunports.  Using index 0\n", name, n);
    n = 0;
  }
  return Render().GunportPosition(m_model, n);
}

void GameObject::GetPointVelocity(const Vector3& point, Vector3* out) const { m_placement.PointVelocity(point, out); }
void GameObject::GetRightVector(Vector3* out) const { m_placement.RightVector(out); }
void GameObject::GetForwardVector(Vector3* out) const { m_placement.ForwardVector(out); }
float GameObject::GetForwardSpeed() const { return m_placement.ForwardSpeed(); }

// Missing attributes and a missing field both read as 0, so callers cannot tell them from a stored
// 0.
int ReadAttribInt(UnitAttrib* attrib, int key) {
  if (!attrib) return 0;
  const int* field = attrib->IntAttrib(key);
  return field ? *field : 0;
}

bool GameObject::IsOwnedByLocalPlayer() const { return OwnerSlot() == Players().LocalSlot(); }
