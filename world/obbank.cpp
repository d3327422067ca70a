/*
 * Hands out world objects and effects by type number and takes them back for reuse. Create pops
 * the first object behind the type's prototype, making the prototype or a clone when one is
 * lacking, and Recycle pushes a finished object back to the same place. Both work on the prototype
 * stored in gObjectTypes, while the functions that build objects come from gMakers, so a type's
 * makers must be registered before its first Create. DestroyAll empties every list and clears the
 * prototypes, after which the next Create or MakePrototypes builds them anew.
 */
#include "world/obbank.h"
#include "app/core/app_globals.h"

#include "platform/os/debug.h"
#include "render/flash_def.h"
#include "world/effects/multi_effect.h"
#include "world/effects/smoke.h"
#include "world/battle_services.h"
#include "world/effect_entity.h"
#include "world/game_object.h"

namespace {

// The class of each type and its makers. The makers stay null until the subsystem that
// owns the class registers them.
struct MakerRow {
  const char* className;
  PrototypeMaker prototype;
  CloneMaker clone;
};

// Indexed by the object type number, so the order of the rows must match the type constants.
// SetMakers never fills the "none" row.
MakerRow gMakers[kNumObjectTypes] = {
    {"LaserObject", nullptr, nullptr},
    {"StickyProjectileObject", nullptr, nullptr},
    {"HeatSeekingMissileObject", nullptr, nullptr},
    {"HumanTankObject", nullptr, nullptr},
    {"SoldierObject", nullptr, nullptr},
    {"AITankObject", nullptr, nullptr},
    {"AAVObject", nullptr, nullptr},
    {"BomberObject", nullptr, nullptr},
    {"TurretObject", nullptr, nullptr},
    {"BasicBuildingObject", nullptr, nullptr},
    {"ConvoyTruckObject", nullptr, nullptr},
    {"TransportShipObject", nullptr, nullptr},
    {"ExplosionObject", nullptr, nullptr},
    {"ParticleGroupObject", nullptr, nullptr},
    {"SmokePuff", nullptr, nullptr},
    {"LatentFireObject", nullptr, nullptr},
    {"TeleporterObject", nullptr, nullptr},
    {"TeleporterBuildingObject", nullptr, nullptr},
    {"GateObject", nullptr, nullptr},
    {"BombObject", nullptr, nullptr},
    {"MLRSObject", nullptr, nullptr},
    {"DebrisObject", nullptr, nullptr},
    {"Wreckage", nullptr, nullptr},
    {"none", nullptr, nullptr},
    {"PowerupObject", nullptr, nullptr},
    {"FlashEffect", nullptr, nullptr},
    {"MovingFxObject", nullptr, nullptr},
    {"CheckpointObject", nullptr, nullptr},
    {"PropObject", nullptr, nullptr},
};

bool ValidType(int type) { return type >= 0 && type < kNumObjectTypes; }

// The family test must come before the cast: the type number is written through the derived class,
// and the wrong one would write into another class's layout.
void SetEntryType(GridEntry* entry, int type) {
  if (IsEffectEntityType(type)) {
    static_cast<EffectEntity*>(entry)->m_type = uint8_t(type);
  } else {
    static_cast<GameObject*>(entry)->m_type = uint8_t(type);
  }
}

// Needs a valid type, which both callers ensure. During play it prints a warning but still makes
// the prototype.
GridEntry* MakePrototype(int type) {
  if (gGameState == kGameStatePlaying) {
    DebugPrintf("Trying to make prototype of %d during gameplay.  Look in obbank.cpp\n", type);
  }
  GridEntry* prototype = IsEffectEntityType(type)  ? ObBank::MakeEffectPrototype(type)
                         : gMakers[type].prototype ? gMakers[type].prototype()
                                                   : nullptr;
  if (prototype) SetEntryType(prototype, type);
  // MakeCloneOf copies from this table row, so the prototype must be stored before a clone is
  // asked for. A null result is stored too, and a later Create then tries again.
  gObjectTypes[type].prototype = prototype;
  return prototype;
}

}  // namespace

// With A and B waiting, it returns A and leaves B. With an empty list, a clone is linked behind
// the prototype and taken off again at once, so both cases share the same exit.
GridEntry* ObBank::Create(int type) {
  if (!ValidType(type)) return nullptr;
  GridEntry* prototype = gObjectTypes[type].prototype;
  if (!prototype) prototype = MakePrototype(type);
  if (!prototype) return nullptr;
  if (!prototype->m_next) {
    GridEntry* clone = gMakers[type].clone ? gMakers[type].clone(type) : nullptr;
    if (!clone) return nullptr;  // nothing to hand out; the next Create tries again
    clone->LinkFirst(prototype);
  }
  ListLink* first = prototype->m_next;
  // Without this the object would still head the list and the next Create would hand it out a
  // second time.
  first->Unlink();
  return GridEntry::FromLink(first);
}

// The family is checked before Create, so that the cast matches the real class and no object is
// taken from the list for a wrong request.
GameObject* ObBank::CreateObject(int type) {
  if (!ValidType(type) || IsEffectEntityType(type)) return nullptr;
  return static_cast<GameObject*>(Create(type));
}

EffectEntity* ObBank::CreateEffect(int type) {
  if (!ValidType(type) || !IsEffectEntityType(type)) return nullptr;
  return static_cast<EffectEntity*>(Create(type));
}

void ObBank::Recycle(GridEntry* entry) {
  const int type = entry->GetObjectType();
  GridEntry* prototype = ValidType(type) ? gObjectTypes[type].prototype : nullptr;
  if (prototype == entry) return;  // a prototype is never in its own list
  if (!prototype) {
    // Only possible after DestroyAll: nothing keeps the object any more.
    DebugPrintf("ObBank::Recycle: no recycle list for type %d; object deleted\n", type);
    // Taken out of its list first, so that no neighbour keeps a link to freed memory.
    entry->Unlink();
    delete entry;
    return;
  }
  // Last in, first out: the next Create of this type returns this object.
  entry->LinkFirst(prototype);
}

void ObBank::MakePrototypes() {
  for (int type = 0; type < kNumObjectTypes; ++type) {
    // Overwriting an existing prototype would lose the recycle list that hangs on it.
    if (!gObjectTypes[type].prototype) MakePrototype(type);
  }
}

void ObBank::DestroyAll() {
  // What the effect prototypes loaded goes with them: a next level loads it again (smoke art
  // kept over would point at the freed textures of this level, and flash.stg read again into
  // a full multi-effect table would find every block a duplicate).
  Battle().FreeExplosionTemplates();
  FreeSmoke();
  FreeFlashPools();
  FreeMultiFxTable();
  Battle().FreeBankResources();
  for (ObjectTypeEntry& row : gObjectTypes) {
    GridEntry* prototype = row.prototype;
    if (!prototype) continue;
    // Reads the head again on each pass, since the link before it has been freed. The prototype
    // goes last because it holds the head.
    while (ListLink* link = prototype->m_next) {
      link->Unlink();
      delete GridEntry::FromLink(link);
    }
    delete prototype;
    row.prototype = nullptr;
  }
}

GridEntry* ObBank::MakeEffectPrototype(int type) {
  if (!ValidType(type) || !IsEffectEntityType(type) || !gMakers[type].prototype) return nullptr;
  return gMakers[type].prototype();
}

// An existing prototype stays in use: a new prototype maker takes effect only once the table row
// is empty, a new clone maker as soon as the recycle list runs out.
void ObBank::SetMakers(int type, PrototypeMaker prototype, CloneMaker clone) {
  if (!ValidType(type) || type == kTypeKillerSatAttack) return;
  gMakers[type].prototype = prototype;
  gMakers[type].clone = clone;
}

bool ObBank::HasMakers(int type) { return ValidType(type) && gMakers[type].prototype && gMakers[type].clone; }

const char* ObBank::ClassName(int type) { return ValidType(type) ? gMakers[type].className : nullptr; }

// Walks the whole list; the prototype itself is not counted.
int ObBank::RecycledCount(int type) {
  if (!ValidType(type) || !gObjectTypes[type].prototype) return 0;
  int n = 0;
  for (ListLink* l = gObjectTypes[type].prototype->m_next; l; l = l->m_next) ++n;
  return n;
}
