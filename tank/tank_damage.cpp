// How the player's tank answers what touches it (weapons, explosions, wreckage, power-ups,
// teleporters), takes damage and warns the player, drowns in deep water, dies, shows its
// killer, and comes back into play at a respawn; and the power-ups it applies.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/display/display.h"
#include "app/display/screen_flash.h"
#include "app/input/input.h"
#include "app/sound/sound_manager.h"
#include "app/core/app_globals.h"
#include "render/camera.h"
#include "render/camera_unit_view.h"
#include "render/model.h"
#include "render/pockmarks.h"
#include "render/terrain_grid.h"
#include "render/water_depth.h"
#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tank/tank_switches.h"
#include "tank/weapon_system.h"
#include "units/teleporter.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/view_services.h"
#include "world/weapon_attrib.h"
#include "world/world_grid.h"

// Turns contacts and deep water into loss of hit points, and carries a tank through death and back
// into play. OnHit sorts each contact into a pickup, a teleporter touch or damage. When hit points
// run out, Die runs first, while the tank still has its place and its full GUID, and Kill then
// takes it off the grid, frees its weapons and cuts the GUID down to the slot bits. Those bits
// still let OwnerOf find the player, and RespawnAt later takes a new GUID from that player. The
// killer's GUID is stored beside its pointer, so the killer view can tell whether that object is
// still the same one.
uint8_t TerrainFlagsAt(float x, float z);

namespace {

constexpr int kWarningSounds[3] = {55, 56, 57};  // at 5 %, 50 % and 75 % of the hit points
constexpr int kPowerupPickupSound = 60;
// The last ring a respawn searches: past it the rings lie wholly outside the world.
constexpr int kRespawnRingLimit = 186;

// The slot sits in the low bits of the GUID, which Kill keeps, so this works for a dead tank too.
// A slot outside the array, an empty slot or a player that is not human gives null.
HumanPlayer* OwnerOf(const GameObject* tank) {
  const int slot = tank->m_GUID & PLAYER_INDEX_MASK;
  Player* p = slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
  return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr;
}

bool IsLocalOwnerOf(const GameObject* object) { return Players().IsLocalOwner(object->m_GUID & PLAYER_INDEX_MASK); }

// The warning sound for a hit from old to new hit points (-1 none).
int WarningSound(int oldHp, int newHp, int full) {
  const float levels[3] = {float(full) * 0.05f, float(full) * 0.5f, float(full) * 0.75f};
  // The levels rise, so the lowest one crossed wins. With 1000 full hit points, a fall from 800 to
  // 40 crosses all three and gives 55, while 800 to 700 gives 57. A level already passed does not
  // sound again, because the old value must lie above it.
  for (int i = 0; i < 3; ++i)
    if (float(oldHp) > levels[i] && float(newHp) <= levels[i]) return kWarningSounds[i];
  return -1;
}

bool OnLand(const Vector3& p) {
  // The world test comes first, so the terrain flags are read only for a point inside the world.
  return GameObject::IsPointInWorld(p) && !(TerrainFlagsAt(p.x, p.z) & kCellSwell);
}

}  // namespace

int TankWarningSound(int oldHp, int newHp, int full) { return WarningSound(oldHp, newHp, full); }

void HumanTankObject::OnHit(Contact* contact) {
  GameObject* other = contact ? contact->m_other : nullptr;
  if (!other) return;
  if (other->IsKindOf(kClassPowerup)) {
    PickUpPowerup(other);
  } else if (other->IsKindOf(kClassTeleporter)) {
    TouchTeleporter(other);
  } else {
    CollisionDamage(other);
  }
}

void HumanTankObject::CollisionDamage(GameObject* other) {
  if (m_hitPoints <= 0) return;
  const bool harmful = (other->m_flags & OF_WEAPON) || other->m_type == kTypeExplosion ||
                       other->m_type == kTypeWreckage || other->m_type == kTypeKillerSatAttack;
  // The hit counts only where the owner of the weapon or wreck is local, and a tank whose death
  // view has begun takes no more of them.
  if (!harmful || m_deathTick != -1 || !IsLocalOwnerOf(other)) return;
  TakeDamage(DamageFrom(other), other);
  // The refill comes after TakeDamage, so the flash and warning sound still play, but it comes
  // before the death test, so a hit no longer kills the local tank. Water damage does not pass
  // through here.
  if (gRegenerateHealth && m_isLocal) m_hitPoints = AttribHitPoints();
  if (m_isLocal && m_hitPoints < 1) {
    // Die must come before Kill: it credits the kill and leaves the wreckage, which needs the
    // state that Kill clears.
    Die(other);
    Kill();
  }
}

// Returns the damage taken, or 0 if it was refused: an amount below 1, a network attacker whose
// owner is not local, or an owner with the objective flag set. The result is the full amount even
// when fewer hit points were left.
int HumanTankObject::TakeDamage(int amount, GameObject* attacker) {
  if (amount < 1) return 0;
  if (Net().IsNetworkGame() && attacker && !IsLocalOwnerOf(attacker)) return 0;
  HumanPlayer* owner = OwnerOf(this);
  if (owner && owner->m_stats.objective) return 0;
  const int old = m_hitPoints;
  if (m_isLocal) {
    if (gLocalPlayer && gLocalPlayer->m_viewTarget == this) StartHitFlash();
    // The sound is chosen before the subtraction, because it needs the values on both sides of the
    // hit.
    const int sound = WarningSound(old, old - amount, AttribHitPoints());
    const float centre = 0.5f;
    if (sound != -1) PlaySoundPanned(sound, &centre, 0);
  }
  m_hitPoints -= amount;
  // The message carries the true result, while this copy is held at 1 so that it does not die
  // here. With 30 hit points and a hit of 50, -20 is sent and 1 is kept.
  if (Net().IsNetworkGame() && !IsLocallyControlled()) {
    if (Net().HasNetManager())
      Net().SendHitPoints(GetControllerSlot(), m_GUID, attacker ? attacker->m_GUID : 0, m_hitPoints);
    // The controlling machine decides the death.
    if (m_hitPoints < 1) m_hitPoints = 1;
  }
  return amount;
}

void HumanTankObject::CheckWater() {
  if (m_hitPoints < 1) return;
  const Vector3& p = m_placement.position;
  if (!(TerrainFlagsAt(p.x, p.z) & kCellSwell)) {
    // TankRespawnPoint hands this position out, so it must be stored only while the cell under the
    // tank is not swell.
    m_lastLandPosition = p;
    return;
  }
  // Water does its damage only in ticks whose low four bits are zero, which is once every 16
  // ticks.
  if ((gGameTick & 15) != 0) return;
  // A tank whose underside is 80 units or more above the ground is not harmed.
  if (!((p.y - m_extents.y) - Render().GroundHeight(p.x, p.z) < 80.0f)) return;
  // A hull without height would divide by zero: the water then does the least damage.
  int damage = 1;
  if (m_extents.y != 0.0f) damage = int(WaterDepthAt(p.x, p.z) / (m_extents.y * -0.5f) * 600.0f) - m_armor;
  if (damage < 1) damage = 1;
  TakeDamage(damage, nullptr);
  if (m_hitPoints < 1) {
    Die(nullptr);
    Kill();
  }
}

void HumanTankObject::Die(GameObject* attacker) {
  // A tank that is not local may die only while a network message is being applied.
  if (!gApplyingNetMessage && !m_isLocal) return;
  if (attacker && attacker->IsKindOf(kClassProjectile) && attacker->Launcher()) {
    m_killer = attacker->Launcher();
    // The GUID is kept as well because the pointer alone cannot show that the killer has since
    // been removed or reused.
    m_killerId = m_killer->m_GUID;
  }
  PlayDeathSound(1);
  HumanPlayer* owner = OwnerOf(this);
  if (owner && owner->m_tank == this) CreditKill(attacker);
  PlayDeathEffect();
  BurstIntoWreckage(0);
  AddPockmark(m_placement.position.x, m_placement.position.z, 1024);
  StopEngineSounds();
}

// Takes the tank out of play without deleting it, since RespawnAt uses the same object again. The
// order matters: weapons cease fire before they are freed, and the part after the m_isLocal test
// changes only this machine's menus, input and camera.
void HumanTankObject::Kill() {
  StopEngineSounds();
  m_aiFlags = 0;
  m_hitPoints = 0;
  WorldGrid::Unregister(this);
  for (WeaponSystem* weapon : m_slotWeapons)
    if (weapon) weapon->CeaseFire();
  FreeWeapons();
  HumanPlayer* owner = OwnerOf(this);
  if (owner && owner->m_viewTarget != owner->m_tank) owner->TrackTank();
  // Only the slot bits stay. Whoever stored the full GUID, as Die does for a killer, now sees a
  // mismatch, while OwnerOf still finds the player.
  m_GUID &= PLAYER_INDEX_MASK;
  LeaveSquad();
  if (owner && owner == gLocalPlayer) View().SetRespawnRequestState(0);
  if (owner && Net().IsNetworkGame() && owner->m_lives <= 0) {
    owner->m_stats.left = 0;
    SetLevelEndMessage("Last vorlen destroyed");
  }
  if (!m_isLocal) return;
  View().PopInGameMenus();
  // Mission over outranks the destroyed mode, so the input mode and the camera stay as they are.
  if (GetInputMode() == kInputModeMissionOver) return;
  if (owner && owner->m_stats.objective && owner->m_stats.left) return;
  SetInputMode(kInputModeDestroyed);
  StartKillerView();
}

void HumanTankObject::StartKillerView() {
  if (!m_killer) {
    StartFlybyCamera();
    return;
  }
  if (m_killer->m_GUID != m_killerId) return;  // the killer has left the world since
  if (auto* camera = static_cast<UnitViewCamera*>(GetCamera(kCameraUnitView))) {
    camera->SetUnit(m_killer);
    SelectCamera(camera);
    SetBottomPanelHeight(0.0f);
  }
}

// Marks the loss by tick, which stops ControlStep and contact damage at once, though the hit
// points are left alone. Setting the mission over mode also makes a later Kill return before it
// changes the view again.
void HumanTankObject::BeginDeathView() {
  m_deathTick = gGameTick;
  HumanPlayer* owner = OwnerOf(this);
  if (owner && owner == gLocalPlayer) View().SetRespawnRequestState(0);
  if (!m_isLocal) return;
  SetInputMode(kInputModeMissionOver);
  if (!(owner && owner->m_stats.objective && owner->m_stats.left)) StartKillerView();
}

void HumanTankObject::RespawnAt(const Vector3& point, int16_t yaw) {
  if (Net().IsNetworkGame()) Clear();
  auto candidateAt = [&](float x, float z) {
    Vector3 c{x, 0.0f, z};
    // Rests the hull on the ground, or on the water surface where there is water: its centre lies
    // m_extents.y above that height.
    c.y = Render().GroundHeight(x, z) + WaterDepthAt(x, z) + m_extents.y;
    return c;
  };
  Vector3 found = candidateAt(point.x, point.z);
  if (!OnLand(found)) {
    bool landed = false;
    // Searches outward, so the nearest ring with land wins. Ring 1 tries 12 points 1000 units out
    // in angle steps of 170, and ring 2 tries 24 points 2000 units out in steps of 85, with 2048
    // steps to a full circle.
    for (int k = 1; k <= kRespawnRingLimit && !landed; ++k) {
      const float radius = 1000.0f * float(k);
      const int directions = 12 * k;
      const int step = 2048 / directions;
      for (int i = 0; i < directions && !landed; ++i) {
        const int a = i * step;
        const Vector3 c = candidateAt(point.x + radius * TableSin(a), point.z + radius * TableCos(a));
        if (OnLand(c)) {
          found = c;
          landed = true;
        }
      }
    }
    // No land in reach: the given point.
    if (!landed) found = candidateAt(point.x, point.z);
  }
  Placement placement;
  placement.position = found;
  placement.yaw = int16_t(yaw & kAngleMask);
  // The model tree is restored before the instance goes back. The node pointers are cleared along
  // with the model, because they would otherwise point into an instance the tank no longer holds.
  RestoreModelTree();
  if (m_model) Render().ReturnModelInstance(m_model);
  m_model = nullptr;
  m_rootNode = nullptr;
  m_turretNode = m_bodyNode = m_gunNode = m_tankRootNode = nullptr;
  for (ArticulatedPart& part : m_parts) part.node = nullptr;
  FreeTreads();
  // The attributes are held aside because the member is cleared before AddToWorld receives them
  // again.
  UnitAttrib* attrib = m_attrib;
  m_attrib = nullptr;
  m_shapeCount = 0;
  for (CollisionShape*& shape : m_shapes) shape = nullptr;
  HumanPlayer* owner = OwnerOf(this);
  // Kill left only slot bits in the GUID, so an owned tank needs a new one.
  const int32_t guid = owner ? owner->AllocGUID() : m_GUID;
  AddToWorld(guid, attrib, placement);
  if (m_isLocal) {
    View().SelectChaseCamera();
    SetInputMode(kInputModeGame);
    if (gTurretFollowSetting)
      m_stateFlags |= kTankTurretFollow;
    else
      m_stateFlags &= ~kTankTurretFollow;
  }
}

void ApplyPowerup(HumanTankObject* tank, int kind, int amount);

void ApplyPowerup(HumanTankObject* tank, int kind, int amount) {
  if (!tank) return;
  const int slot = tank->m_GUID & PLAYER_INDEX_MASK;
  Player* owner = slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
  // The names mislead a little: the lives kind adds to m_respawns, while the strike kind adds one
  // to m_lives and ignores the amount.
  switch (kind) {
    case kPowerupLives:
      // Unlimited respawns (-1) stay unlimited.
      if (owner && owner->IsHuman() && static_cast<HumanPlayer*>(owner)->m_respawns >= 0)
        static_cast<HumanPlayer*>(owner)->m_respawns += amount;
      break;
    case kPowerupHealth: {
      const int p = LimitPowerupAmount(kPowerupHealth, amount);
      const int full = tank->AttribHitPoints();
      // The amount is a percentage of the full hit points. With 400 full, 100 left and a limited
      // amount of 50, the tank gets 200 more and ends at 300; anything past 400 is cut off.
      const int healed = tank->m_hitPoints + p * full / 100;
      tank->m_hitPoints = healed < full ? healed : full;
      break;
    }
    case kPowerupAmmo:
      for (int i = 0; i < tank->NumWeapons(); ++i) {
        WeaponSystem* weapon = tank->WeaponAt(i);
        // An ammunition attribute of -1 marks a weapon that is not refilled; the others go back to
        // their full load, whatever the amount.
        if (weapon && weapon->IntAttrib(kWAAmmo) != -1) weapon->m_ammo = weapon->IntAttrib(kWAAmmo);
      }
      break;
    case kPowerupStrike:
      if (owner) ++owner->m_lives;
      break;
    default:
      break;
  }
}

void ProcessPowerup(int playerIndex, int kind, int amount);

void ProcessPowerup(int playerIndex, int kind, int amount) {
  // The range test also protects the cast below, which relies on slots under kNumHumanSlots
  // holding human players.
  if (playerIndex < 0 || playerIndex >= kNumHumanSlots || !gPlayerArray[playerIndex]) return;
  GameObject* tank = static_cast<HumanPlayer*>(gPlayerArray[playerIndex])->m_tank;
  if (!tank || tank->m_hitPoints <= 0 || !tank->IsKindOf(kClassHumanTank)) return;
  ApplyPowerup(static_cast<HumanTankObject*>(tank), kind, amount);
}

void HumanTankObject::PickUpPowerup(GameObject* object) {
  HumanPlayer* owner = OwnerOf(this);
  // Only the local player's own living tank picks things up here.
  if (!owner || owner != gLocalPlayer || m_hitPoints <= 0) return;
  auto* powerup = static_cast<PowerupObject*>(object);
  owner->CountPowerup();
  const float centre = 0.5f;
  PlaySoundPanned(kPowerupPickupSound, &centre, 0);
  // Sent before the limit below, so the message carries the amount as the power-up held it.
  if (Net().IsNetworkGame() && Net().HasNetManager())
    Net().SendPowerUp(owner->m_networkId, powerup->m_kind, powerup->m_amount, (powerup->m_GUID >> 6) & 0xFF);
  if (powerup->m_kind == kPowerupHealth) powerup->m_amount = LimitPowerupAmount(kPowerupHealth, powerup->m_amount);
  // A kind outside this range has already been counted, heard and sent, but changes nothing on the
  // tank.
  if (powerup->m_kind < kPowerupLives || powerup->m_kind > kPowerupStrike) return;
  ApplyPowerup(this, powerup->m_kind, powerup->m_amount);
  View().FlashPowerUpIcon(powerup->m_kind);
}

void HumanTankObject::TouchTeleporter(GameObject* object) {
  if (m_stateFlags & kTankControlsHeld) return;
  Player* reserved = object->IsKindOf(kClassTeleporter) ? static_cast<TeleporterObject*>(object)->m_owner : nullptr;
  const int slot = m_GUID & PLAYER_INDEX_MASK;
  // A teleporter reserved for one player does not react to the others.
  if (reserved && reserved != gPlayerArray[slot]) return;
  if (m_isLocal) StartAltFlash();
}
