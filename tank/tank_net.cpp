// The tank's replication in a network game: the local tank's state snapshot every tick, the
// remote copies' reception of snapshots and resets and their dead reckoning between them;
// and the tank's saved record.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/files/save_stream.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "render/collision_shape.h"
#include "world/net_services.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/world_grid.h"

namespace {

// The bits also fix the layout: the words of the fields present follow each other from the lowest
// bit up, so sender and receiver must keep this order.
constexpr uint8_t kSnapX = 0x01;
constexpr uint8_t kSnapY = 0x02;
constexpr uint8_t kSnapZ = 0x04;
constexpr uint8_t kSnapYaw = 0x08;
constexpr uint8_t kSnapTurretYaw = 0x10;
constexpr uint8_t kSnapGunPitch = 0x20;
// Height is left out, so five words travel and the receiver finds the height from its own terrain.
constexpr uint8_t kTankSnapshotFlags = kSnapX | kSnapZ | kSnapYaw | kSnapTurretYaw | kSnapGunPitch;
// Caps what one long silence can add to the smoothed interval: at most 0.2 * 1800 = 360 ticks.
constexpr int32_t kMaxSnapshotGap = 1800;

int Limit(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi
                                                               : v; }

}  // namespace

// A world coordinate as a snapshot carries it: rounded to the nearest integer, halved.
int16_t SnapshotCoordinate(float v) {
  // Halving lets coordinates up to 131071 fit 16 bits, at the cost of the odd unit: 70001 becomes
  // 35000, held as -30536, and reads back as 70000.
  const int rounded = int(std::lround(v));
  return int16_t(uint16_t(uint32_t(rounded) >> 1));
}

// The unsigned cast must come first, or values above 32767 would read as negative.
float SnapshotCoordinateValue(int16_t word) { return float(uint16_t(word)) * 2.0f; }

void HumanTankObject::SendSnapshot(int32_t) {
  if (!Net().IsNetworkGame() || m_hitPoints < 1 || m_GUID == 0) return;
  // The order must match the flag bits. The values come from m_hull and the next-angle fields, not
  // from m_placement and m_turretYaw.
  const int16_t values[5] = {SnapshotCoordinate(m_hull.position.x), SnapshotCoordinate(m_hull.position.z), m_hull.yaw,
                             m_nextTurretYaw, m_parts[0].angles[kGunNextPitch]};
  m_lastSentPosition = m_hull.position;
  m_lastSentYaw = m_hull.yaw;
  m_lastSentTurretYaw = m_nextTurretYaw;
  m_lastSentGunPitch = m_parts[0].angles[kGunNextPitch];
  // A pending reset turns one snapshot into a reset and is then cleared. While the early return
  // above blocks sending, the flag stays pending.
  const int code = (m_stateFlags & kTankSendReset) ? kCommandResetToSnapshot : kCommandSnapshot;
  SendBlock(code, kTankSnapshotFlags, 5, values);
  m_stateFlags &= ~kTankSendReset;
}

// A reset puts the copy at the received state at once. An ordinary snapshot moves nothing itself:
// it sets the rates with which DeadReckon closes the difference over the expected interval.
void HumanTankObject::ReceiveSnapshot(TimedCommand* command, bool reset) {
  if (!command || command->m_sizeKind != kTickLarge || m_hitPoints <= 0) return;
  auto* block = static_cast<TickInstruction40*>(command);
  const uint8_t flags = uint8_t(block->m_flags);
  if (flags == 0) return;
  // Before the first snapshot the last snapshot tick is -1, so at a level start the gap is the
  // few ticks the level has run: the interval starts near the real arrival rate and the copy
  // keeps up from the first snapshots on.
  int32_t gap = gGameTick - m_lastSnapshotTick;
  if (gap > kMaxSnapshotGap) gap = kMaxSnapshotGap;
  if (gap < 0) gap = 0;
  // A running average that damps uneven arrivals: an interval of 10 and a gap of 5 give 8 + 1 = 9.
  m_snapshotInterval = int32_t(std::lround(0.8f * float(m_snapshotInterval) + 0.2f * float(gap)));
  // The interval is a divisor below, so it must not reach 0.
  if (m_snapshotInterval < 1) m_snapshotInterval = 1;
  m_lastSnapshotTick = gGameTick;
  // Fields the flags leave out keep the copy's present values.
  Vector3 at = m_placement.position;
  int16_t yaw = m_placement.yaw, turret = m_turretYaw, gun = m_parts[0].angles[kGunPitch];
  int next = 0;
  // Reading past the block yields 0 instead of running over its end.
  auto word = [&]() { return next < kCommandBlockShorts ? block->m_shorts[next++] : int16_t(0); };
  if (flags & kSnapX) at.x = SnapshotCoordinateValue(word());
  if (flags & kSnapY) at.y = float(word());
  if (flags & kSnapZ) at.z = SnapshotCoordinateValue(word());
  if (flags & kSnapYaw) yaw = word();
  if (flags & kSnapTurretYaw) turret = word();
  if (flags & kSnapGunPitch) gun = word();
  m_ticksSinceSnapshot = 0;
  if (reset) {
    // The copy leaves the grid before its position changes and joins again after the clamp, so it
    // is filed under its final place.
    WorldGrid::Unregister(this);
    m_placement.position = at;
    m_placement.velocity = Vector3{};
    m_placement.yaw = int16_t(yaw & kAngleMask);
    m_placement.yawRate = m_placement.pitchRate = m_placement.rollRate = 0;
    m_turretYaw = int16_t(turret & kAngleMask);
    m_yawRate = 0.0f;
    // The next-state fields are made equal to the current ones, so no motion from before the jump
    // is carried on.
    m_hull = m_placement;
    m_nextBody = m_body;
    m_nextTurretYaw = m_turretYaw;
    m_turretYawRate = 0;
    m_turretRate = 0.0f;
    for (ArticulatedPart& part : m_parts) {
      part.angles[kGunNextPitch] = part.angles[kGunPitch];
      part.angles[kGunNextYaw] = part.angles[kGunYaw];
      part.angles[kGunPitchRate] = part.angles[kGunYawRate] = 0;
      part.pitchRate = 0.0f;
      part.pitchAccumulator = part.angles[kGunPitch];
    }
    m_stateFlags &= ~(kTankControlsHeld | kTankSendReset);
    ClampToWorldBounds();
    WorldGrid::Register(this);
    return;
  }
  // With an interval of 4, a copy at x 100 and a snapshot at 108 give a velocity of 2 a tick.
  // Vertical velocity is left to the terrain and the fall in DeadReckon.
  const float f = 1.0f / float(m_snapshotInterval);
  m_placement.velocity.x = (at.x - m_placement.position.x) * f;
  m_placement.velocity.z = (at.z - m_placement.position.z) * f;
  if (m_onGround) {
    // The signed difference turns the short way: from 2040 to 8 is 16, not -2032.
    const int change = SignedAngle(yaw - m_placement.yaw);
    m_yawAccumulator = m_placement.yaw;
    m_yawRate = float(change) * f;
    m_placement.yawRate = int16_t(int(m_yawRate));
  }
  // The float accumulators keep fractions that whole angles would lose: a rate of 0.5 turns the
  // turret by 2 in four ticks.
  m_turretAccumulator = m_turretYaw;
  m_turretRate = float(SignedAngle(turret - m_turretYaw)) * f;
  for (ArticulatedPart& part : m_parts) {
    part.pitchAccumulator = part.angles[kGunPitch];
    part.pitchRate = float(SignedAngle(gun - part.angles[kGunPitch])) * f;
  }
}

// Moves the copy by the rates from the last snapshot while that is fresh. Once it is overdue, a
// copy on the ground stops and one in the air goes on falling without further turret or gun
// movement.
void HumanTankObject::DeadReckon() {
  Placement& p = m_placement;
  // Settles the tank on the terrain. Landing (true) takes the whole pitch and roll change at once
  // and adds the height step to the velocity; driving (false) limits the change per tick and
  // scales it by the factor FitToTerrain returns, so a needed pitch of 100 at factor 1 turns 60.
  auto fit = [&](bool addVelocity) {
    float y = p.position.y;
    int16_t pitch = p.pitch, roll = p.roll;
    const float w = FitToTerrain(p.position.x, &y, p.position.z, p.yaw, &pitch, &roll);
    if (addVelocity) p.velocity.y += y - p.position.y;
    p.position.y = y;
    if (addVelocity) {
      p.pitchRate = SignedAngle(pitch - p.pitch);
      p.rollRate = SignedAngle(roll - p.roll);
    } else {
      p.pitchRate = int16_t(int(float(Limit(SignedAngle(pitch - p.pitch), -60, 60)) * w));
      p.rollRate = int16_t(int(float(Limit(SignedAngle(roll - p.roll), -30, 30)) * w));
    }
    p.pitch = SignedAngle(p.pitch + p.pitchRate);
    p.roll = SignedAngle(p.roll + p.rollRate);
    if (!addVelocity) {
      p.pitch = int16_t(Limit(p.pitch, -400, 400));
      p.roll = int16_t(Limit(p.roll, -200, 200));
    }
  };
  auto airborne = [&]() {
    // The drift is chosen while m_onGround is still set and kept for the fall: forward motion
    // raises the pitch rate by 1 a tick, anything else lowers it by 1.
    if (m_onGround) m_airbornePitchDrift = GetForwardSpeed() > 0.0f ? 1 : 0;
    p.velocity.y -= 5.0f;
    p.pitchRate = int16_t(p.pitchRate + (m_airbornePitchDrift ? 1 : -1));
    p.pitch = int16_t(Limit(SignedAngle(p.pitch + p.pitchRate), -180, 180));
    p.roll = int16_t(Limit(SignedAngle(p.roll + p.rollRate), -120, 120));
    p.yaw = int16_t((p.yaw + p.yawRate) & kAngleMask);
  };
  // Half an interval of grace keeps the copy moving when a snapshot is late: at an interval of 10
  // it runs on through tick 14.
  if (float(m_ticksSinceSnapshot) < 1.5f * float(m_snapshotInterval)) {
    WorldGrid::Unregister(this);
    p.position.x += p.velocity.x;
    p.position.y += p.velocity.y;
    p.position.z += p.velocity.z;
    m_yawAccumulator += m_yawRate;
    p.yaw = int16_t(int(m_yawAccumulator) & kAngleMask);
    m_turretAccumulator += m_turretRate;
    m_turretYaw = int16_t(int(m_turretAccumulator) & kAngleMask);
    for (ArticulatedPart& part : m_parts) {
      part.pitchAccumulator += part.pitchRate;
      part.angles[kGunPitch] = int16_t(Limit(SignedAngle(int(part.pitchAccumulator)), kGunPitchMin, kGunPitchMax));
    }
    // Measures from the tank's underside; less than 5 units above the ground counts as standing on
    // it.
    const float h = (p.position.y - m_extents.y) - Render().GroundHeight(p.position.x, p.position.z);
    if (h < 5.0f) {
      m_onGround = 1;
      fit(false);
    } else {
      airborne();
    }
    ClampToWorldBounds();
    WorldGrid::Register(this);
    return;
  }
  // The snapshot is overdue: a copy on the ground stays where it is, one in the air falls.
  if (m_onGround) return;
  WorldGrid::Unregister(this);
  p.position.x += p.velocity.x;
  p.position.y += p.velocity.y;
  p.position.z += p.velocity.z;
  const float h = (p.position.y - m_extents.y) - Render().GroundHeight(p.position.x, p.position.z);
  if (h < 5.0f) {
    m_onGround = 1;
    fit(true);
  } else {
    airborne();
  }
  ClampToWorldBounds();
  WorldGrid::Register(this);
}

// Copies the current state into the next-state fields, so both agree on what the remote data
// produced.
void HumanTankObject::AcceptRemotePlacement() {
  m_hull = m_placement;
  m_nextBody = m_body;
  m_nextTurretYaw = m_turretYaw;
  for (ArticulatedPart& part : m_parts) {
    part.angles[kGunNextPitch] = part.angles[kGunPitch];
    part.angles[kGunNextYaw] = part.angles[kGunYaw];
  }
  Vector3 forward;
  GetForwardVector(&forward);
  // The speed is the part of the velocity along the forward axis, so sideways sliding doesn't
  // count.
  m_forwardSpeed = forward.x * m_placement.velocity.x + forward.y * m_placement.velocity.y +
                   forward.z * m_placement.velocity.z;
}

// Position and yaw are kept, while tilt and motion are dropped.
void HumanTankObject::ResetPrediction() {
  m_hull = m_placement;
  m_hull.pitch = m_hull.roll = 0;
  m_hull.velocity = Vector3{};
}

// The flag makes the next snapshot a reset, so remote copies jump to the point instead of gliding
// there.
void HumanTankObject::PlaceAt(const Vector3& point) {
  m_hull.position = point;
  CopyMatrixToModel();
  MoveShapesTo(m_hull);
  m_stateFlags |= kTankSendReset;
}

// Slots are saved as list indices because pointers mean nothing in a later run. Load must read the
// weapons and indices in this same order, with the same weapon list built.
void HumanTankObject::Save(SaveStream& file) {
  AIObject::Save(file);
  for (int i = 0; i < m_numWeapons; ++i)
    if (m_weapons[i]) m_weapons[i]->Save(file);
  int32_t indices[kNumCycleSlots];
  for (int slot = 0; slot < kNumCycleSlots; ++slot) indices[slot] = CurrentWeaponIndex(slot);
  file.WriteLongs(indices, kNumCycleSlots);
}

bool HumanTankObject::Load(SaveStream& file) {
  WorldGrid::Unregister(this);
  if (!AIObject::Load(file)) return false;
  for (int i = 0; i < m_numWeapons; ++i)
    if (m_weapons[i] && !m_weapons[i]->Load(file)) return false;
  int32_t indices[kNumCycleSlots] = {0, 1, m_minFlareSlot};
  file.ReadLongs(indices, kNumCycleSlots);
  if (file.Failed()) return false;
  // A damaged index restores the slots' defaults.
  bool valid = true;
  for (int32_t index : indices) valid = valid && index >= 0 && index < m_numWeapons;
  if (!valid) {
    indices[0] = 0;
    indices[1] = 1;
    indices[2] = m_currentFlareSlot >= 0 ? m_minFlareSlot : 0;
  }
  for (int slot = 0; slot < kNumCycleSlots; ++slot) m_slotWeapons[slot] = WeaponAt(indices[slot]);
  // The slot may hold weapon 0 in a list without flares, so the index is adopted only for a real
  // flare.
  if (m_slotWeapons[kFlareCycleSlot] && WeaponProjectileType(indices[2]) == kProjectileFlare)
    m_currentFlareSlot = indices[2];
  // Held fire isn't resumed after loading.
  for (int32_t& request : m_fireRequests) request = 0;
  // Taken before the velocity is cleared, so m_previous keeps the loaded motion while m_hull
  // starts at rest.
  m_previous = m_placement;
  m_placement.velocity = Vector3{};
  m_hull = m_placement;
  m_lastLandPosition = m_placement.position;
  m_deathTick = -1;
  return true;
}
