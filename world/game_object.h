#pragma once
// GameObject: the root of every world object that has an owner, an identity and hit points
// (units, structures, the player's tank, projectiles, bombs, explosions, power-ups, wreckage,
// gates, checkpoints and props). Its first link (the GridEntry base) is its node in a world
// grid cell, its second (the ObjectListLink base) the node of the second-node layer; the owner
// links put it in its owner's object list.
//
// Life of an object: a prototype (default constructor) is made once per type by the object
// bank; clones (copy constructor) wait in the type's recycle list; AddToWorld enters one into
// the world; at 0 hit points it is queued for deferred removal and RemoveFromWorld gives it
// back to the bank at the end of the tick.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/node_pool.h"
#include "render/grid_entry.h"
#include "render/render_services.h"

class CollisionShape;
class Model;
class SaveStream;
class UnitAttrib;
class Visual;

class GameObject : public GridEntry, public ObjectListLink {
 public:
  // Every field zero: prototypes and the owners' list-head sentinels.
  GameObject();
  // A clone of a prototype: type, flags and prototype link; everything else zero and the
  // "DEFAULT_UNIT" attributes.
  GameObject(const GameObject& prototype);
  GameObject& operator=(const GameObject&) = delete;
  // Unlinks both grid links and the owner link.
  ~GameObject() override;

  int16_t GetYaw() const override;
  int16_t GetStateCode() const override;
  uint8_t GetObjectType() const override;

  // Enters the world with an identity, attributes (null for objects that supply their own)
  // and a placement; registers in the world grid unless queued for removal or an EXPLOSION.
  virtual void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement);
  // Takes the attribute record and what entering the world draws from it beside the state:
  // the model of its first ART_FILE (its shapes, radius, extents and pieces, then
  // OnModelAttached), the colours and the team tint, the importance. The save's reader gives a
  // re-created object its saved record so, before the object's own record is read.
  void TakeAttrib(UnitAttrib* attrib);
  virtual void OnModelAttached();
  // Leaves the world and goes back to the object bank.
  virtual void RemoveFromWorld();
  // Once per tick, by the owner.
  virtual void Update();
  // The next object of the owner list whose hit points are not 0, else null.
  virtual GameObject* NextLive();
  virtual float GetRadius();
  virtual void SetRadius(const float& radius);
  // Takes damage from a contact.
  virtual void OnHit(Contact* contact);
  virtual void UpdateCollisionShapes();
  // Puts the object on the ground under its footprint.
  virtual void SettleOnTerrain();
  virtual int AttribHitPoints();
  virtual int AttribArmor();
  virtual int AttribArmorType();
  virtual void Die(GameObject* attacker);
  // Statistics and network report of a kill.
  virtual void CreditKill(GameObject* attacker);
  virtual void PlayDeathEffect();
  // Throws the model's debris pieces as WRECKAGE objects, each piece started the offset away
  // from where it sits on the model (props lift theirs clear of the ground).
  virtual void BurstIntoWreckage(const Vector3& offset, uint32_t wreckFlags);
  void BurstIntoWreckage(uint32_t wreckFlags) { BurstIntoWreckage(Vector3{}, wreckFlags); }
  virtual void Reserved22();
  // Draws the object; 0 when it is not drawn.
  virtual int UpdateVisual();
  virtual void Save(SaveStream& file);
  // Reads the object record; false (and no grid registration) when the record is damaged or
  // places the object outside the world.
  virtual bool Load(SaveStream& file);
  virtual bool IsKindOf(const int& id) const;
  virtual int ClassId() const;
  virtual void BuildMatrix();
  virtual void GetPosition(Vector3* out) const;
  // After a load: saved identities back into pointers.
  virtual void ResolveGUIDs();

  // Queries that the pair rules and the damage read of the classes of the units, the tank
  // and the weapons; each class family answers its own.
  // The object that launched a projectile (null when none).
  virtual GameObject* Launcher() const;
  // The identity the launcher carried when it fired (a recycled launcher no longer matches);
  // by default the launcher's present identity, 0 without one.
  virtual int32_t LauncherGUID() const;
  // A projectile's damage type and damage (from its weapon).
  virtual int WeaponDamageType() const;
  virtual int WeaponDamage() const;
  // An explosion's flags word.
  virtual uint32_t ExplosionFlags() const;
  // A wreck's own flags word and the identity of the object it came from.
  virtual uint32_t WreckFlags() const;
  virtual int32_t WreckSourceGUID() const;
  // A gate segment's state (0 raised, 1 fully lowered, 2 rising, 3 lowering).
  virtual int GateState() const;
  // The player tank's state flags word.
  virtual uint32_t TankStateFlags() const;
  // The object's world matrix: a moving object's own, else its model's (null when none).
  virtual const Matrix34* ObjectMatrix();

  // Inserts this object into an owner list directly after other (a sentinel or an object).
  void LinkAfter(GameObject* other);
  // Takes this object out of its owner list. The owner next link is kept, so that a walk
  // standing on this object can go on; the previous link is cleared.
  void UnlinkFromOwner();
  bool IsInOwnerList() const { return m_ownerPrev != nullptr; }

  bool IsInsideWorld() const;
  static bool IsPointInWorld(const Vector3& point);
  static bool IsPointOnLand(const Vector3& point);

  int RawDamageFrom(GameObject* attacker);
  int DamageFrom(GameObject* attacker);
  // Whether the two objects overlap, with the contact point and normal.
  bool CollidesWith(GameObject* other, Vector3* pointOut, Vector3* normalOut);
  // Hands each contact of the chain to this object and, turned round, to the other object;
  // then gives the chain back to the contact pool.
  void DispatchContacts(Contact* contacts);
  // Puts the object at the front of the deferred-removal list unless it is queued already.
  void QueueForRemoval();

  Vector3 GetGunportPosition(int n) const;
  void GetPointVelocity(const Vector3& point, Vector3* out) const;
  void GetRightVector(Vector3* out) const;
  void GetForwardVector(Vector3* out) const;
  float GetForwardSpeed() const;
  bool IsOwnedByLocalPlayer() const;
  int OwnerSlot() const { return m_GUID & 63; }

  static GameObject* FromSecondLink(ObjectListLink* link) { return static_cast<GameObject*>(link); }
  static GameObject* FromGridLink(ListLink* link) {
    return static_cast<GameObject*>(GridEntry::FromLink(link));
  }

  uint8_t m_type = 0;
  uint32_t m_flags = 0;
  int32_t m_GUID = 0;
  GameObject* m_prototype = nullptr;
  Placement m_placement;
  Vector3 m_extents;
  float m_radius = 0.0f;
  int32_t m_shapeCount = 0;
  CollisionShape* m_shapes[kMaxObjectShapes] = {};
  int32_t m_hitPoints = 0;
  int32_t m_armor = 0;
  int32_t m_armorType = 0;
  int32_t m_importance = 0;
  UnitAttrib* m_attrib = nullptr;
  GameObject* m_removalNext = nullptr;
  int32_t m_removalQueued = 0;
  Model* m_model = nullptr;
  int32_t m_debrisCount = 0;
  const void* m_debrisPieces = nullptr;
  GameObject* m_ownerNext = nullptr;
  GameObject* m_ownerPrev = nullptr;
  Visual* m_rootNode = nullptr;
  // The machine slot (0..7) that steers the object in a network game, and the tick of its
  // last change (0 = never); kept by the units' network control.
  uint8_t m_controllerSlot = 0;
  int32_t m_controllerTick = 0;
};

// An integer field of unit attributes by key; 0 without attributes.
int ReadAttribInt(UnitAttrib* attrib, int key);

// Head of the deferred-removal list.
extern GameObject* gDeferredRemovals;
// Removes every queued object (in the reverse order of queueing); the list is then empty.
void FlushDeferredRemovals();

// n times the next value of the shared random table, truncated.
int RandomInt(int n);

// The difficulty of single play (0 easy, 1 normal, 2 hard).
extern int32_t gDifficulty;
// 1 while the damage-halving typed code is on, else 0.
extern int32_t gDamageShift;

// Limits of the world.
constexpr float kWorldSize = 131072.0f;
constexpr float kWorldHeightLimit = 30000.0f;
