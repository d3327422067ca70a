// What the world core and the units reach of the battlefield effects: wrecks and their burst,
// particle groups and the teleporters' spray, fires, debris, bombs, the strikes and the
// release of what the effect prototypes loaded.

#include "tank/bomb.h"
#include "tank/debris.h"
#include "tank/effect_sprites.h"
#include "tank/latent_fire.h"
#include "tank/particle_group.h"
#include "tank/strike.h"
#include "tank/tank_makers.h"
#include "tank/wreckage.h"
#include "render/wreckage_models.h"
#include "app/core/class_ids.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "world/unit_attrib.h"

void TankBattleServices::SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn) { StartWreckage(wreck, spawn); }

// The kind test has to come before the cast, because callers hand over a plain GameObject. A null
// object or one that is not a wreck is ignored.
void TankBattleServices::SetWreckBurst(GameObject* wreck, int32_t pieceCount, const void* pieces, Model* owner,
                                       int sound, const Vector3& offset) {
  if (wreck && wreck->IsKindOf(kClassWreckage))
    static_cast<Wreckage*>(wreck)->SetBurst(pieceCount, pieces, owner, int16_t(sound), offset);
}

void TankBattleServices::SpawnParticleGroup(const Vector3& point, const Vector3& velocity, float size,
                                            ParticleSpray* spray, int yaw, int pitch, int roll) {
  // A null spray spawns nothing; the free function takes it by reference, so the pointer is tested
  // first. The leading :: is needed because the bare name would find this method again.
  if (spray) ::SpawnParticleGroup(point, velocity, size, *spray, int16_t(yaw), int16_t(pitch), int16_t(roll));
}

ParticleSpray* TankBattleServices::TeleporterSpray() { return &::TeleporterSpray(); }

void TankBattleServices::SetSprayYawLimits(ParticleSpray* spray, float low, float high) {
  if (!spray) return;
  // The limits are written into the spray itself, so everyone holding the same pointer sees them.
  // They are stored as given, without a check that low lies below high.
  spray->yawLow = low;
  spray->yawHigh = high;
}

void TankBattleServices::Extinguish(GridEntry* fire) {
  // Other kinds of grid entry are ignored; the type test is what makes the cast valid.
  if (fire && fire->GetObjectType() == kTypeLatentFire) static_cast<LatentFireObject*>(fire)->Extinguish();
}

bool TankBattleServices::LaunchDebris(const Vector3& position, int16_t yaw, int set, int index, float scale,
                                      const Vector3& velocity, int32_t bounces, int32_t sourceGUID, int modeBits) {
  // False means that no piece flies: the effect detail is off, the bank has no object, or the
  // position lies outside the debris world.
  return ThrowDebris(position, yaw, GetDebrisTemplate(set, index), scale, velocity, bounces, sourceGUID,
                     uint8_t(modeBits)) != nullptr;
}

// Creates the object type named by the unit's attributes and returns null if any step fails.
// MLRSObject also answers to kClassBomb, so it passes the kind test, and the virtual Spawn then
// runs its own version.
GameObject* TankBattleServices::SpawnBomb(UnitAttrib* unit, const Placement& placement, GameObject* launcher) {
  if (!unit) return nullptr;
  GameObject* object = ObBank::CreateObject(ReadAttribInt(unit, kUAObjectType));
  if (!object) return nullptr;
  if (!object->IsKindOf(kClassBomb)) {
    // The object already came out of the bank, so one of the wrong kind must go back before the
    // failure is reported.
    ObBank::Recycle(object);
    return nullptr;
  }
  // Without a launcher the bomb goes to the first slot after the human ones. The GUID and the
  // object list below must use this same slot.
  const int slot = launcher ? launcher->OwnerSlot() : kNumHumanSlots;
  static_cast<BombObject*>(object)->Spawn(Players().AllocLocalGUID(slot), unit, placement, launcher);
  Players().AddObject(slot, object);
  return object;
}

void TankBattleServices::FreeExplosionTemplates() { ::FreeExplosionTemplates(); }

void TankBattleServices::FreeBankResources() {
  FreeFireSprites();
  FreeDebrisTemplates();
  FreeWreckageBanks();
}

int TankBattleServices::SupportStrikeUnits(GameObject* tank, int kind, UnitAttrib** units, int capacity) {
  return ::SupportStrikeUnits(tank, kind, units, capacity);
}

GameObject* TankBattleServices::CallAirStrike(Player* player, UnitAttrib* unit, GameObject* target) {
  return ::CallAirStrike(player, unit, target);
}

GameObject* TankBattleServices::CallFamStrike(Player* player, UnitAttrib* unit, const Vector3& target) {
  return ::CallFamStrike(player, unit, target);
}

GameObject* TankBattleServices::CallMlrsStrike(Player* player, UnitAttrib* unit, const Vector3& target) {
  return ::CallMlrsStrike(player, unit, target);
}
