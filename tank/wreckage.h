#pragma once
// WRECKAGE (object type 22): what a destroyed unit, building or prop leaves. A wreck draws one
// part through a mesh visual of the wreck banks and flies, bounces, sinks into the ground or
// water, topples, can be shoved by the player's tank and hits what it flies into; it burns,
// smokes and sparks while a player is near and vanishes after its lifetime or when no player
// is near. A wreck given a debris-piece list blows apart into further wrecks when it dies.

#include <cstdint>

#include "world/ballistic_object.h"
#include "world/battle_services.h"

class CollisionShape;
class Model;
class ModelNode;
class OtfCharMesh;
class SphereSetShape;

// Wreck bits.
constexpr uint32_t kWreckMoving = 0x1;
constexpr uint32_t kWreckDeathEffect = 0x2;
constexpr uint32_t kWreckLifeFromLanding = 0x4;
constexpr uint32_t kWreckFlying = 0x8;
constexpr uint32_t kWreckNoSmoke = 0x10;
constexpr uint32_t kWreckLanded = 0x40;
constexpr uint32_t kWreckFire = 0x80;
constexpr uint32_t kWreckDelayed = 0x100;
constexpr uint32_t kWreckBuilding = 0x200;
constexpr uint32_t kWreckSparks = 0x400;
constexpr uint32_t kWreckRandomSpin = 0x800;
constexpr uint32_t kWreckToppling = 0x1000;
constexpr uint32_t kWreckKeepFlags = 0x2000;
constexpr uint32_t kWreckPushable = 0x4000;

constexpr int32_t kWreckNoLifetime = -1;
constexpr float kWreckTopSphereRadius = 500.0f;
constexpr int32_t kWreckFireInterval = 20;
// Multi-effects of the sparks, the fire and a flying piece's end.
constexpr int kWreckSparkEffect = 30;
constexpr int kWreckFireEffect = 34;
constexpr int kWreckFlyingEndEffect = 20;
constexpr int kWreckSmokeType = 6;

class Wreckage : public BallisticObject {
 public:
  Wreckage();
  Wreckage(const Wreckage& prototype);
  ~Wreckage() override;

  void OnModelAttached() override;
  void RemoveFromWorld() override;
  void Update() override;
  void OnHit(Contact* contact) override;
  void Die(GameObject* attacker) override;
  int UpdateVisual() override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void BuildMatrix() override;
  void CopyMatrixToModel() override;
  bool FindGroundContact(Contact** chain) override;
  void HitGround(Contact* contact) override;
  void Steer() override;
  uint32_t WreckFlags() const override { return m_bits; }
  int32_t WreckSourceGUID() const override { return m_sourceGUID; }

  // The spawn operation: false (the wreck back in the bank, nothing in the world) when its
  // part has no size class or no mesh visual can be had.
  bool Spawn(int32_t guid, const Placement& placement, int16_t bounceCounter, int32_t lifetime, uint32_t bits,
             int32_t sourceGUID, ModelNode* part, CollisionShape* shape, int32_t delay);
  // The debris-piece list of the model that owns it, thrown when the wreck dies, with the
  // blow-apart sound (-1 none) and the offset of the burst.
  void SetBurst(int32_t pieceCount, const void* pieces, Model* owner, int16_t sound, const Vector3& offset);

  OtfCharMesh* Mesh() const { return m_mesh; }
  // Whether the wreck lies still (neither moving nor waiting to start).
  bool AtRest() const { return !(m_bits & (kWreckMoving | kWreckDelayed)); }

  int16_t m_bounceCounter = 0;
  int32_t m_startTick = 0;
  int32_t m_lifetime = kWreckNoLifetime;
  int32_t m_sourceGUID = 0;
  uint32_t m_bits = 0;
  float m_scale = 1.0f;
  Vector3 m_burstOffset;
  int32_t m_delay = 0;
  Vector3 m_top;
  SphereSetShape* m_topShape = nullptr;
  int32_t m_fireTick = 0;
  int32_t m_fireInterval = kWreckFireInterval;
  int16_t m_blowApartSound = -1;
  Model* m_burstOwner = nullptr;
  OtfCharMesh* m_mesh = nullptr;
  CollisionShape* m_clonedShape = nullptr;
  bool m_matrixBuilt = false;

 private:
  bool SetPart(ModelNode* part, CollisionShape* shape);
  void RestOnTerrain(float ground, const Vector3& normal);
  void Stop();
  void Sparks();
  void Fire();
};

// The battle services' wreck start: a wreck the bank made, from the spawn record (a piece of
// the general burst, or a whole object's model with its burst).
void StartWreckage(GameObject* wreck, const WreckageSpawn& spawn);
