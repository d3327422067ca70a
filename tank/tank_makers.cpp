// The makers of the tank subsystem's object types: the tank, the projectiles, the explosion and
// the power-up, and the battlefield effects (bombs, wreckage, debris, fires, particle groups
// and moving effects), whose prototypes load what their objects draw.

#include "tank/tank_makers.h"

#include "tank/bomb.h"
#include "tank/debris.h"
#include "tank/effect_sprites.h"
#include "tank/explosion.h"
#include "tank/hmntank.h"
#include "tank/latent_fire.h"
#include "tank/moving_fx.h"
#include "tank/particle_group.h"
#include "tank/powerup.h"
#include "tank/projectile_kinds.h"
#include "tank/wreckage.h"
#include "render/wreckage_models.h"
#include "world/obbank.h"
#include "app/core/object_types.h"

namespace {

// The templates are loaded before the prototype is built. Clones come from MakeCloneOf, so this
// loading step belongs to the prototype alone.
GridEntry* MakeDebrisPrototype() {
  LoadDebrisTemplates();
  return MakePrototypeOf<DebrisObject>();
}

GridEntry* MakeFirePrototype() {
  LoadFireSprites();
  return MakePrototypeOf<LatentFireObject>();
}

GridEntry* MakeExplosionPrototype() {
  LoadExplosionSprites();
  return MakePrototypeOf<ExplosionObject>();
}

// Wreckage sets up its banks at the same point, ahead of its prototype.
GridEntry* MakeWreckagePrototype() {
  InitWreckageBanks();
  return MakePrototypeOf<Wreckage>();
}

}  // namespace

// Each type gets a pair of functions, one for the prototype and one for its clones, and both must
// name the same class. A type whose objects need resources gets a local prototype maker that loads
// them first; the others use the plain template.
void RegisterTankMakers() {
  ObBank::SetMakers(kTypeHumanTank, &MakePrototypeOf<HumanTankObject>, &MakeCloneOf<HumanTankObject>);
  ObBank::SetMakers(kTypeLaser, &MakePrototypeOf<LaserObject>, &MakeCloneOf<LaserObject>);
  ObBank::SetMakers(kTypeStickyProjectile, &MakePrototypeOf<StickyProjectileObject>,
                    &MakeCloneOf<StickyProjectileObject>);
  ObBank::SetMakers(kTypeHeatSeekingMissile, &MakePrototypeOf<HeatSeekingMissileObject>,
                    &MakeCloneOf<HeatSeekingMissileObject>);
  ObBank::SetMakers(kTypePowerup, &MakePrototypeOf<PowerupObject>, &MakeCloneOf<PowerupObject>);
  // Passing the plain template here would register the type without its sprite loading.
  ObBank::SetMakers(kTypeExplosion, &MakeExplosionPrototype, &MakeCloneOf<ExplosionObject>);
  ObBank::SetMakers(kTypeBomb, &MakePrototypeOf<BombObject>, &MakeCloneOf<BombObject>);
  ObBank::SetMakers(kTypeMLRS, &MakePrototypeOf<MLRSObject>, &MakeCloneOf<MLRSObject>);
  ObBank::SetMakers(kTypeWreckage, &MakeWreckagePrototype, &MakeCloneOf<Wreckage>);
  ObBank::SetMakers(kTypeDebris, &MakeDebrisPrototype, &MakeCloneOf<DebrisObject>);
  ObBank::SetMakers(kTypeLatentFire, &MakeFirePrototype, &MakeCloneOf<LatentFireObject>);
  ObBank::SetMakers(kTypeParticleGroup, &MakePrototypeOf<ParticleGroupObject>, &MakeCloneOf<ParticleGroupObject>);
  ObBank::SetMakers(kTypeMovingFx, &MakePrototypeOf<MovingFxObject>, &MakeCloneOf<MovingFxObject>);
  // The services go in with the makers, so one start-up call makes both available to the world
  // core.
  InstallTankBattleServices();
}
