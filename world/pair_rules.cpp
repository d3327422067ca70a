/*
 * Answers yes-or-no questions about a pair of objects from their types, classes, flags, hit points
 * and owners, changing neither. CanCollide and CanTouch share the launcher exclusion, while
 * UseShapeTest hands a second object that is a weapon to WeaponRule. The order of the arguments
 * matters: several tests look at one side only, so swapping the pair can change the answer.
 */
#include "world/pair_rules.h"

#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"

namespace {

constexpr int kGateFullyLowered = 1;
constexpr uint32_t kTankTouchesSoldiers = 0x20;

bool IsHumanOwned(const GameObject* o) { return o->OwnerSlot() < kNumHumanSlots; }

// A projectile never touches the AI unit that launched it, in either order.
bool IsLauncherPair(const GameObject* a, const GameObject* b) {
  if (a->IsKindOf(kClassProjectile) && b->IsKindOf(kClassAIObject) && a->Launcher() == b) return true;
  if (b->IsKindOf(kClassProjectile) && a->IsKindOf(kClassAIObject) && b->Launcher() == a) return true;
  return false;
}

// A weapon's projectile counts as a shape test partner only when fired by the player side.
int WeaponRule(const GameObject* weapon, bool firstIsHumanTank) {
  const GameObject* launcher = weapon->Launcher();
  // A weapon without a launcher counts as the player's; the null test must come before the type is
  // read.
  return (!launcher || launcher->m_type == kTypeHumanTank || firstIsHumanTank) ? 1 : 0;
}

}  // namespace

int UseShapeTest(const GameObject* first, const GameObject* second) {
  // One shape on either side is enough to go on to the rules below.
  if (first->m_shapeCount == 0 && second->m_shapeCount == 0) return 0;
  if (first->IsKindOf(kClassBasicBuilding)) {
    const int r = (IsHumanOwned(second) || second->m_type == kTypeSoldier) ? 1 : 0;
    return (second->m_flags & OF_WEAPON) ? WeaponRule(second, false) : r;
  }
  const bool firstTank = first->IsKindOf(kClassHumanTank);
  const bool secondTank = second->IsKindOf(kClassHumanTank);
  // These pairs must leave before the ownership rule, which would answer 1 for a tank in a human
  // slot.
  if ((first->IsKindOf(kClassPowerup) && secondTank) || (firstTank && second->IsKindOf(kClassPowerup))) return 0;
  if (firstTank && secondTank) return 0;
  if (first->m_type == kTypeExplosion || second->m_type == kTypeExplosion) return 0;
  if (first->m_type == kTypeAITank && second->m_type == kTypeAITank) return 1;
  const int r = (IsHumanOwned(first) || IsHumanOwned(second)) ? 1 : 0;
  // For a weapon the launcher replaces r: an AI tank's shell against a soldier gives 0, even when
  // the soldier is human-owned.
  return (second->m_flags & OF_WEAPON) ? WeaponRule(second, first->m_type == kTypeHumanTank) : r;
}

int CanCollide(const GameObject* first, const GameObject* second) {
  if (first->m_hitPoints <= 0 || second->m_hitPoints < 1) return 0;
  if ((first->m_flags & OF_NO_COLLIDE) || (second->m_flags & OF_NO_COLLIDE)) return 0;
  if (IsLauncherPair(first, second)) return 0;
  // Tested on the second object only, so an object with this flag can still be the first of a
  // pair.
  if (second->m_flags & OF_NEVER_HIT) return 0;

  int r = 1;
  switch (first->m_type) {
    case kTypeBomber:
    case kTypeBomb:
      r = (second->m_type == kTypeBomb || second->m_type == kTypeAAV || second->m_type == kTypeBomber) ? 0 : 1;
      break;
    case kTypeExplosion:
      if (second->m_type == kTypeBomb) {
        r = 0;
      } else {
        // Both conditions are needed: without the flag an explosion also reaches objects of its
        // own slot.
        r = ((first->ExplosionFlags() & kExplosionSparesOwner) && first->OwnerSlot() == second->OwnerSlot()) ? 0 : 1;
      }
      break;
    case kTypeWreckage: {
      const int32_t source = first->WreckSourceGUID();
      const bool sameSource = second->m_type == kTypeWreckage && second->WreckSourceGUID() == source;
      // Wreckage passes through the object it came from and through other pieces of the same
      // source.
      r = (second->m_GUID == source || sameSource) ? 0 : 1;
      break;
    }
    default:
      break;
  }

  // The second object's type can turn a 1 into 0 but never a 0 into 1.
  switch (second->m_type) {
    case kTypeTeleporter:
      return (r && first->m_type == kTypeHumanTank) ? 1 : 0;
    case kTypeGate:
      return second->GateState() == kGateFullyLowered ? 0 : r;
    case kTypeWreckage:
      return second->WreckSourceGUID() == first->m_GUID ? 0 : r;
    default:
      return r;
  }
}

int CanTouch(const GameObject* first, const GameObject* second) {
  if (first->m_hitPoints <= 0 || second->m_hitPoints <= 0) return 0;
  if (IsLauncherPair(first, second)) return 0;
  if (!first->IsKindOf(kClassHumanTank)) return (second->m_flags & OF_AIR) ? 0 : 1;
  // A checkpoint still reports the touch although the tank passes through it.
  if (second->m_flags & OF_TANK_PASSES) return second->m_type == kTypeCheckpoint ? 1 : 0;
  switch (second->m_type) {
    case kTypeSoldier:
      return (first->TankStateFlags() & kTankTouchesSoldiers) ? 1 : 0;
    case kTypeGate:
      return second->GateState() == kGateFullyLowered ? 0 : 1;
    case kTypeWorldObject:
      return 0;
    default:
      return 1;
  }
}

int IsContactUnconditional(const GameObject* first, const GameObject* second) {
  if ((first->m_flags & OF_WEAPON) || (second->m_flags & OF_WEAPON)) return 1;
  const int a = first->ClassId();
  const int b = second->ClassId();
  if (a == kClassBomb || a == kClassExplosion || b == kClassBomb || b == kClassExplosion) return 1;
  return (a == kClassAAV && b == kClassAAV) ? 1 : 0;
}
