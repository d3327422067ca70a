/*
 * Runs the teleporter's pad, which shows itself only as a pulsing particle spray, and the building
 * beside it, which is tinted in the owner's colours. Setup puts the pad into the world and links
 * it to its building, so it has to come before SetOwner for the tint to reach that building.
 * Saving replaces the links to building and owner with a GUID and a player slot. Load keeps those
 * numbers aside, and ResolveGUIDs turns them back into pointers and tints the building again.
 */
#include "units/teleporter.h"

#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/play_level_players.h"
#include "world/player.h"
#include "world/proximity_grid.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"

const uint8_t kNeutralTeleporterColours[4] = {10, 15, 10, 15};

// --- the building ------------------------------------------------------------------------

void TeleporterBuildingObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  StaticObject::AddToWorld(guid, attrib, placement);
  SettleOnTerrain();
}

// The empty body replaces the inherited contact handling, so hits leave the building unchanged.
void TeleporterBuildingObject::OnHit(Contact*) {}

bool TeleporterBuildingObject::IsKindOf(const int& id) const {
  return id == kClassTeleporterBuilding || StaticObject::IsKindOf(id);
}
int TeleporterBuildingObject::ClassId() const { return kClassTeleporterBuilding; }

// --- the pad -----------------------------------------------------------------------------

TeleporterObject::TeleporterObject() { m_flags |= OF_NO_AVOID | OF_NEVER_TARGETED; }

// Of the pad's own state only the owner is carried over here; destination and building come from
// Setup.
TeleporterObject::TeleporterObject(const TeleporterObject& prototype)
    : StaticObject(prototype), m_owner(prototype.m_owner) {
  m_flags |= OF_NO_AVOID | OF_NEVER_TARGETED;
}

void TeleporterObject::Setup(int32_t guid, UnitAttrib* attrib, const Placement& placement,
                             const Vector3& destination, TeleporterBuildingObject* building) {
  m_destination = destination;
  m_enabled = 1;
  Placement pad = placement;
  // The caller's height is discarded: the pad sits a fixed distance above the ground at its x and
  // z.
  pad.position.y = Render().GroundHeight(placement.position.x, placement.position.z) + kTeleporterPadHeight;
  StaticObject::AddToWorld(guid, attrib, pad);
  m_pulse = 0.0f;
  // Starting at 0 and falling makes the first Update step to -0.05, clamp back to 0 and switch to
  // rising, so the pulse begins at its low end.
  m_pulseRising = 0;
  m_lastEffectTick = 0;
  m_building = building;
}

// Does nothing until both a building and its model exist, so it may be called at any stage of
// setup or loading. A pad without an owner uses the neutral colours.
void TeleporterObject::TintBuilding() {
  if (!m_building || !m_building->m_rootNode) return;
  Render().SetColourTables(m_building->m_rootNode, m_owner ? m_owner->m_colours : kNeutralTeleporterColours);
}

void TeleporterObject::SetOwner(Player* player) {
  m_owner = player;
  TintBuilding();
}

// The pulse moves by 0.05 per call between 0 and 1, about 20 calls each way, and reverses at the
// clamped ends. It stands still while the pad is disabled or away from the camera, then resumes
// from where it stopped.
void TeleporterObject::Update() {
  if (!m_enabled || !IsObjectNearCamera(this)) return;
  m_lastEffectTick = gGameTick;
  Vector3 source = m_placement.position;
  source.y += 0.65f * m_extents.y;
  if (m_pulseRising) {
    m_pulse += 0.05f;
    if (m_pulse >= 1.0f) {
      m_pulse = 1.0f;
      m_pulseRising = 0;
    }
  } else {
    m_pulse -= 0.05f;
    if (m_pulse < 0.0f) {
      m_pulse = 0.0f;
      m_pulseRising = 1;
    }
  }
  ParticleSpray* spray = Battle().TeleporterSpray();
  const int16_t buildingYaw = m_building ? m_building->m_placement.yaw : 0;
  // Yaw counts 2048 steps to a turn, so one step is 360 / 2048 = 0.17578125 degrees, and the added
  // 512 is a quarter turn. A building yaw of 0 gives 90 degrees and 512 gives 180. Using the same
  // value for both limits leaves the spray no spread in yaw.
  const float degrees = float(buildingYaw + 512) * 0.17578125f;
  Battle().SetSprayYawLimits(spray, degrees, degrees);
  Battle().SpawnParticleGroup(source, Vector3{}, 600.0f * m_pulse, spray, 0, 0, 0);
}

void TeleporterObject::OnHit(Contact*) {}
int TeleporterObject::UpdateVisual() { return 0; }

// The 24 bytes, three floats and three integers, go ahead of the base record, and Load depends on
// that order. No building is written as GUID 0 and no owner as slot -1.
void TeleporterObject::Save(SaveStream& file) {
  struct {
    float destination[3];
    int32_t enabled, building, owner;
  } raw = {{m_destination.x, m_destination.y, m_destination.z},
           m_enabled,
           m_building ? m_building->m_GUID : 0,
           m_owner ? m_owner->Slot() : -1};
  static_assert(sizeof(raw) == 24, "the teleporter's raw record is 24 bytes");
  if (std::fwrite(&raw, sizeof(raw), 1, file.File()) != 1) DebugPrintf("TeleporterObject::Save: write failed\n");
  StaticObject::Save(file);
}

bool TeleporterObject::Load(SaveStream& file) {
  float destination[3];
  int32_t words[3];
  // Both reads finish before any member changes, so a record cut off here leaves the pad as it
  // was.
  if (std::fread(destination, sizeof(destination), 1, file.File()) != 1 ||
      std::fread(words, sizeof(words), 1, file.File()) != 1) {
    DebugPrintf("TeleporterObject::Load: the teleporter record is cut off\n");
    return false;
  }
  m_destination = Vector3{destination[0], destination[1], destination[2]};
  m_enabled = words[0];
  m_savedBuildingGUID = words[1];
  m_savedOwnerSlot = words[2];
  // The pointers stay null until ResolveGUIDs, because the saved building may not have been loaded
  // yet.
  m_building = nullptr;
  m_owner = nullptr;
  if (!StaticObject::Load(file)) return false;
  m_pulse = 0.0f;
  m_pulseRising = 0;
  m_lastEffectTick = 0;
  return true;
}

// Call this once all objects and players are loaded, since both lookups search live tables. The
// saved -1 fails the slot range check and ends as no owner.
void TeleporterObject::ResolveGUIDs() {
  // A damaged record names no building or no owner rather than a wrong object or player.
  GameObject* building = m_savedBuildingGUID ? FindObjectByGUID(m_savedBuildingGUID) : nullptr;
  m_building = building && building->IsKindOf(kClassTeleporterBuilding)
                   ? static_cast<TeleporterBuildingObject*>(building)
                   : nullptr;
  const int slot = m_savedOwnerSlot;
  Player* owner = slot >= 0 && slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
  m_owner = PlayerIsActive(owner) ? owner : nullptr;
  TintBuilding();
}

bool TeleporterObject::IsKindOf(const int& id) const { return id == kClassTeleporter || StaticObject::IsKindOf(id); }
int TeleporterObject::ClassId() const { return kClassTeleporter; }

void SetupTeleporter(GameObject* teleporter, int32_t guid, const Placement& placement, const Vector3& destination,
                     GameObject* building, UnitAttrib* attrib) {
  if (!teleporter) return;
  auto* tower = building && building->IsKindOf(kClassTeleporterBuilding)
                    ? static_cast<TeleporterBuildingObject*>(building)
                    : nullptr;
  // An object of another kind still enters the world the ordinary way, but the destination and
  // building are dropped. For a real pad, a building of the wrong kind is passed on as null.
  if (!teleporter->IsKindOf(kClassTeleporter)) {
    teleporter->AddToWorld(guid, attrib, placement);
    return;
  }
  static_cast<TeleporterObject*>(teleporter)->Setup(guid, attrib, placement, destination, tower);
}

void SetTeleporterOwner(GameObject* teleporter, Player* owner) {
  if (teleporter && teleporter->IsKindOf(kClassTeleporter)) static_cast<TeleporterObject*>(teleporter)->SetOwner(owner);
}
