#pragma once
// What the world core needs of the tank, weapons and battlefield effects: the damage table,
// death effects, wreckage, and the release of the effect resources that the bank's prototypes
// loaded. Installed with SetBattleServices; the neutral services answer a damage factor of 1
// and do nothing else.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;
class GridEntry;
class Model;
struct ParticleSpray;
class Player;
class SaveStream;
class TickInstruction;
class UnitAttrib;
class Visual;
class WeaponAttrib;

// How a wreckage piece is started (the wreckage class's spawn operation).
struct WreckageSpawn {
  int32_t guid = 0;
  Placement placement;
  int32_t variant = 0;
  int32_t lifeTicks = 0;
  uint32_t flags = 0;
  int32_t sourceGUID = 0;
  int16_t wreckModel = 0;  // index into the wreckage model registry
  Visual* part = nullptr;  // a part of a live model thrown as the piece in its place (not owned)
  // A whole object falling or thrown as one wreck (a toppled building or prop): its bounce
  // argument, its model, and the burst it makes when it comes to rest (the debris pieces, the
  // sound, -1 none, and the offset of the burst from the wreck).
  int32_t bounce = 0;
  Model* model = nullptr;
  int32_t burstCount = 0;
  const void* burstPieces = nullptr;
  int32_t burstSound = -1;
  Vector3 burstOffset;
};

// Wreckage flag bits that the world core reads.
constexpr uint32_t kWreckPlayerTank = 0x200;  // keeps its owner's tint
constexpr uint32_t kWreckHarmless = 0x8000;   // does no damage

// The explosion flag bit that spares the explosion's own owner.
constexpr uint32_t kExplosionSparesOwner = 0x4;

// Mode bits of an explosion launch: set it on the ground; spare the objects of its own player.
constexpr int kExplosionModeOnGround = 1;
constexpr int kExplosionModeSparesOwner = 2;

class BattleServices {
 public:
  virtual ~BattleServices() = default;
  // The entry [damage type][armour type] of the damage factor table.
  virtual float LookupDamageFactor(int damageType, int armourType);
  // Starts a multi-effect (and its flash light) at a position.
  virtual void SpawnEffectAndFlash(int multiEffect, const Vector3& position);
  // Starts an EXPLOSION of the explosion unit at the point for the player of the slot (the mode
  // bits above), following the attached object while it keeps its identity; the explosion, in
  // that player's objects, or null.
  virtual GameObject* LaunchExplosion(int slot, const Vector3& point, UnitAttrib* explosion, int effectKind,
                                      GameObject* attached, int mode);
  // Launches a heat-seeking missile of the weapon from the launcher at the placement (it goes
  // for the launcher's current target, or searches); the missile, in the launcher's player's
  // objects, or null.
  virtual GameObject* SpawnMissile(WeaponAttrib* weapon, GameObject* launcher, const Placement& placement);
  // Starts a WRECKAGE object that the bank made.
  virtual void SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn);
  // Starts a particle group of count particles from the point with the spray record's shape.
  virtual void SpawnParticleGroup(const Vector3& point, const Vector3& velocity, float count, ParticleSpray* spray,
                                  int a, int b, int c);
  // The teleporters' column of the spray table (null when the effects have none), and the
  // setter of a record's two yaw limits (degrees).
  virtual ParticleSpray* TeleporterSpray();
  virtual void SetSprayYawLimits(ParticleSpray* spray, float low, float high);
  // Puts out a fire burning on a building (a LATENT_FIRE effect; anything else is left alone).
  virtual void Extinguish(GridEntry* fire);
  // Gives a started wreck the debris-piece list of the model that owns it, thrown when the
  // wreck dies, with the blow-apart sound (-1 none) and the offset of the burst.
  virtual void SetWreckBurst(GameObject* wreck, int32_t pieceCount, const void* pieces, Model* owner, int sound,
                             const Vector3& offset);
  // Throws a DEBRIS piece of a sprite set (the sequence's own size at scale 0) with the
  // velocity, bounces, source identity and mode bits; false when none is thrown.
  virtual bool LaunchDebris(const Vector3& position, int16_t yaw, int set, int index, float scale,
                            const Vector3& velocity, int32_t bounces, int32_t sourceGUID, int modeBits);
  // A BOMB (or MLRS) of the unit dropped from the launcher at the placement, in the launcher's
  // player's objects; null when none is made.
  virtual GameObject* SpawnBomb(UnitAttrib* unit, const Placement& placement, GameObject* launcher);
  // Level end, before the bank deletes its objects, in this order: the explosion templates
  // (FreeExplosionTemplates), the smoke sequences, the flash pools and the multi-effect table
  // (the bank's own), then the fire sprites, the debris templates and the wreckage banks
  // (FreeBankResources).
  virtual void FreeExplosionTemplates();
  virtual void FreeBankResources();

  // What the players need of the human players' tanks (the neutral answers: no death tick,
  // respawn where the tank stands, commands released unrun, nothing else).
  // The tank is destroyed: hit points 0, out of the world grid, weapons stopped.
  virtual void KillTank(GameObject* tank);
  // Puts the tank back into play at a free spot near the point.
  virtual void RespawnTank(GameObject* tank, const Vector3& point, int16_t yaw);
  // Notes the tick of the tank's loss and starts the local player's death view.
  virtual void BeginDeathView(GameObject* tank);
  // The tick of the tank's loss, 0 while it has none.
  virtual int32_t TankDeathTick(GameObject* tank);
  // The position the tank respawns at when it respawns where it was lost.
  virtual Vector3 TankRespawnPoint(GameObject* tank);
  // Copies the tank's position and angles into its last-known network state.
  virtual void ResetPrediction(GameObject* tank);
  // The tank's own target (shown while the tank is the view subject).
  virtual void SetTankTarget(GameObject* tank, GameObject* target, int32_t targetGUID);
  // A received command of the tank goes into its command queue in tick order; the queue
  // owns the node from then on.
  virtual void QueueTankCommand(GameObject* tank, TickInstruction* node);

  // Support strikes: the unit list of the tank's support weapon of a kind (up to capacity
  // entries; the number of units, 0 when the tank has no such strike), and the three ways of
  // calling one in, each answering the object it made (or null).
  virtual int SupportStrikeUnits(GameObject* tank, int kind, UnitAttrib** units, int capacity);
  virtual GameObject* CallAirStrike(Player* player, UnitAttrib* unit, GameObject* target);
  virtual GameObject* CallFamStrike(Player* player, UnitAttrib* unit, const Vector3& target);
  virtual GameObject* CallMlrsStrike(Player* player, UnitAttrib* unit, const Vector3& target);

  // A power-up of a kind (1..4) resting at the point, carrying the argument; the power-up, or
  // null (the neutral services make none).
  virtual GameObject* CreatePowerup(int kind, const Vector3& point, int argument);

  // The power-up settings pairs of a mission save; Load answers false (changing nothing)
  // when the record is damaged.
  virtual void SavePowerupSettings(SaveStream& file);
  virtual bool LoadPowerupSettings(SaveStream& file);
};

void SetBattleServices(BattleServices* services);
BattleServices& Battle();
