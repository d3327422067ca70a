// The player tank's fire requests, its firing along the gun's aim with recoil, the aimed fire
// commands of a remote tank and the regeneration of rounds.

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "world/net_services.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/weapon_attrib.h"

namespace {

// Takes column c of the matrix, which RemoteFire reads as one axis of the body frame.
Vector3 Column(const Matrix34& m, int c) { return Vector3{m.m[0][c], m.m[1][c], m.m[2][c]}; }
float Dot3(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// The request is a latch: firing doesn't clear it, so FireRequestedSlots tries the slot again on
// each call until CeaseFireSlot resets it.
void HumanTankObject::RequestFire(int slot) {
  if (slot >= 0 && slot < kNumCycleSlots) m_fireRequests[slot] = 1;
}

void HumanTankObject::CeaseFireSlot(int slot) {
  if (slot < 0 || slot >= kNumCycleSlots) return;
  m_fireRequests[slot] = 0;
  if (WeaponSystem* weapon = m_slotWeapons[slot]) {
    weapon->CeaseFire();
    weapon->m_lastBurstTick = 0;
  }
}

void HumanTankObject::FireRequestedSlots() {
  for (int slot = 0; slot < kNumCycleSlots; ++slot)
    if (m_fireRequests[slot] == 1) FireSlot(slot);
}

void HumanTankObject::FireSlot(int slot) {
  // The flares are shown and cycled, never fired by the tank.
  if (slot == kFlareCycleSlot || slot < 0 || slot >= kNumCycleSlots) return;
  WeaponSystem* weapon = m_slotWeapons[slot];
  if (!weapon) return;
  WeaponAttrib* w = weapon->Attrib();
  // The weapon's gunport 0 picks the gun part whose matrix aims the shot; a missing gunport or an
  // index outside the table falls back to 0.
  const int g = w && w->Gunport(0) ? w->Gunport(0)->Index() : 0;
  const int part = (m_gunportParts && g >= 0 && g < m_numGunportParts) ? m_gunportParts[g] : 0;
  const Matrix34 gun = GunMatrix(part);
  // A refused shot ends here, so it causes neither recoil nor a network command.
  if (weapon->Aim(gun) != kFireFired) return;
  // The gun matrix was taken before this kick, so the angles sent below are those the shot was
  // fired with.
  if (weapon->IntAttrib(kWARecoils) != 0) m_body.pitch = int16_t(m_body.pitch - weapon->IntAttrib(kWARecoilAmount));
  // Only the local player's own tank reports its shots, so a copy that fires through RemoteFire
  // doesn't send the command again. The slot is added to the code, which needs the slots' fire
  // codes to be consecutive.
  if (Net().IsNetworkGame() && OwnerSlot() == Players().LocalSlot()) {
    int16_t yaw = 0, pitch = 0;
    MatrixToYawPitch(gun, &yaw, &pitch);
    SendShorts(kCommandFireSlot0 + slot, yaw, pitch);
  }
}

// Solves for the turret yaw and gun pitch that reproduce the sender's world aim on this copy's own
// hull attitude, which may differ from the sender's. Without aim angles only the request is set.
void HumanTankObject::RemoteFire(TimedCommand* command, int slot) {
  TickInstruction32* aimed = AsMedium(command);
  if (slot < 0 || slot >= kNumCycleSlots) return;
  if (aimed) {
    const int yaw = aimed->m_shorts[0];
    const int pitch = aimed->m_shorts[1];
    const float cy = TableCos(yaw), sy = TableSin(yaw);
    const float cp = TableCos(pitch), sp = TableSin(pitch);
    Matrix34 frame;
    MultiplyTransforms(&frame, m_matrix, m_bodyMatrix);
    const Vector3 x = Column(frame, 0), y = Column(frame, 1), z = Column(frame, 2);
    // The right, forward and up axes of the sent aim; a positive pitch points it downward.
    const Vector3 r{cy, 0.0f, -sy};
    const Vector3 d{sy * cp, -sp, cy * cp};
    const Vector3 u{sy * sp, cp, cy * sp};
    // The arcsine covers only half a turn, so the sign of the other product picks the half. On a
    // level hull at yaw 0, a sent yaw of 700 gives 324, and the negative cosine turns it into 1024
    // - 324 = 700.
    int turret = TableAsin(-Dot3(z, r));
    if (Dot3(x, r) < 0.0f) turret = 1024 - turret;
    m_turretYaw = int16_t(turret & kAngleMask);
    int q = TableAsin(-Dot3(y, d));
    if (Dot3(y, u) < 0.0f) q = 1024 - q;
    // The limits are signed, so the angle must be too before it is clamped.
    q = SignedAngle(q);
    for (int i = 0; i < 2; ++i) {
      m_gunPitchLimits[i] = kGunPitchMax;
      m_parts[i].angles[kGunPitch] = int16_t(q < kGunPitchMin ? kGunPitchMin : q > kGunPitchMax ? kGunPitchMax
                                                                                                : q);
      m_parts[i].angles[kGunYaw] = 0;
    }
  }
  m_fireRequests[slot] = 1;
}

void HumanTankObject::RegenerateAmmo() {
  for (int i = 0; i < m_numWeapons; ++i) {
    WeaponSystem* weapon = m_weapons[i];
    if (!weapon) continue;
    const int rate = weapon->IntAttrib(kWARechargeRate);
    const int full = weapon->IntAttrib(kWAAmmo);
    // The rate is a bit mask: 31 gives every 32nd tick.
    if (rate == 0 || (gGameTick & rate) != 0 || full == -1 || full < weapon->m_ammo) continue;
    // The sum is cut at the full load: 9 rounds plus 5 with a full load of 10 leaves 10. A full
    // load of -1 is skipped above.
    const int refilled = weapon->m_ammo + weapon->IntAttrib(kWARechargeAmount);
    weapon->m_ammo = refilled < full ? refilled : full;
  }
}

// Refills list entry 1, whichever weapon the main slot has been cycled to.
void HumanTankObject::AddAmmo(int n) {
  WeaponSystem* weapon = WeaponAt(1);
  if (!weapon) return;
  const int full = weapon->IntAttrib(kWAAmmo);
  if (full == -1 || full < weapon->m_ammo) return;
  const int refilled = weapon->m_ammo + n;
  weapon->m_ammo = refilled < full ? refilled : full;
}
