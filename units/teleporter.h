#pragma once
// Teleporters: the TELEPORTER pad (350 units over the ground, holding the destination, the
// switch and the player it is reserved for) over its TELEPORTER_BLDG, which shows the owner's
// colours. The player's tank reads the pad when it touches it; neither part takes damage.

#include <cstdint>

#include "app/core/orientation.h"
#include "units/static_object.h"

class Player;

class TeleporterBuildingObject : public StaticObject {
 public:
  TeleporterBuildingObject() = default;
  TeleporterBuildingObject(const TeleporterBuildingObject& prototype) : StaticObject(prototype) {}
  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void OnHit(Contact* contact) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
};

class TeleporterObject : public StaticObject {
 public:
  TeleporterObject();
  TeleporterObject(const TeleporterObject& prototype);

  void Update() override;
  void OnHit(Contact* contact) override;
  int UpdateVisual() override;
  // Destination, switch, building GUID and owner slot (24 raw bytes), then the object record.
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  void ResolveGUIDs() override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;

  // Enters the pad 350 units over the ground at the placement, enabled, sending to the
  // destination, with its building.
  void Setup(int32_t guid, UnitAttrib* attrib, const Placement& placement, const Vector3& destination,
             TeleporterBuildingObject* building);
  void SetEnabled(int32_t flag) { m_enabled = flag; }
  // The player the pad is reserved for (null: everybody); the building takes its colours.
  void SetOwner(Player* player);

  int32_t m_lastEffectTick = 0;
  Vector3 m_destination;
  int32_t m_enabled = 0;
  TeleporterBuildingObject* m_building = nullptr;
  Player* m_owner = nullptr;
  int32_t m_pulseRising = 0;
  float m_pulse = 0.0f;

 private:
  void TintBuilding();
  // Between Load and ResolveGUIDs.
  int32_t m_savedBuildingGUID = 0;
  int32_t m_savedOwnerSlot = -1;
};

// The pad's height over the ground.
constexpr float kTeleporterPadHeight = 350.0f;
// The colours of a building whose pad belongs to nobody.
extern const uint8_t kNeutralTeleporterColours[4];

// Sets the teleporter up with its identity, placement, destination and building, and enters
// it into the world.
void SetupTeleporter(GameObject* teleporter, int32_t guid, const Placement& placement, const Vector3& destination,
                     GameObject* building, UnitAttrib* attrib = nullptr);
// The player the teleporter works for (none: everybody).
void SetTeleporterOwner(GameObject* teleporter, Player* owner);
