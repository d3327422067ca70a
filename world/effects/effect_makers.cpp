// The object bank's makers of the effect types whose visuals the rendering core draws: FLASH
// (its prototype reads flash.stg with the multi-effect table and the visual pools) and SMOKE
// (its prototype loads the smoke sequences and smoke.stg).

#include <new>

#include "world/effects/effect_instance.h"
#include "render/flash_def.h"
#include "world/effects/multi_effect.h"
#include "world/effects/smoke.h"
#include "render/visual_sprite.h"
#include "world/obbank.h"
#include "app/core/object_types.h"

namespace {

GridEntry* MakeFlashPrototype() {
  InitMultiFxTable();
  InitFlashPools();
  return MakePrototypeOf<FlashEffect>();
}

GridEntry* MakeSmokePrototype() {
  LoadSmoke();
  void* visualBlock = MemAlloc(sizeof(SpriteVisual));
  if (!visualBlock) return nullptr;
  SpriteVisual* visual = ::new (visualBlock) SpriteVisual();
  void* block = MemAlloc(sizeof(SmokePuff));
  if (!block) {
    delete visual;
    return nullptr;
  }
  return ::new (block) SmokePuff(visual);
}

}  // namespace

void RegisterEffectMakers() {
  ObBank::SetMakers(kTypeFlash, &MakeFlashPrototype, &MakeCloneOf<FlashEffect>);
  ObBank::SetMakers(kTypeSmoke, &MakeSmokePrototype, &MakeCloneOf<SmokePuff>);
}
