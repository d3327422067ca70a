#pragma once
// Checkpoint routes: a CHECKPOINT marker every 412 units along a start-file movement path
// named "cp_<number>". A player's tank touching a marker records the route's number and the
// tick in the player's record.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"
#include "world/mobile_object.h"

class CheckpointObject;
class SaveStream;

class CheckpointRoute : public MemObject {
 public:
  CheckpointRoute() = default;
  CheckpointRoute(const CheckpointRoute&) = delete;
  CheckpointRoute& operator=(const CheckpointRoute&) = delete;
  virtual ~CheckpointRoute();

  char* m_name = nullptr;
  int32_t m_number = 0;
  CheckpointObject* m_markers = nullptr;  // the newest first
};

class CheckpointObject : public MobileObject {
 public:
  CheckpointObject();
  CheckpointObject(const CheckpointObject& prototype);

  void Update() override;
  void OnHit(Contact* contact) override;
  int UpdateVisual() override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  virtual void PlaceMarker(int32_t guid, UnitAttrib* attrib, const Placement& placement, int isFirst,
                           int routeNumber);

  int32_t m_cpSaved1 = 0;
  int32_t m_cpSaved2 = 0;
  int32_t m_isFirst = 0;
  int32_t m_routeNumber = 0;
  CheckpointObject* m_nextMarker = nullptr;
};

// Units of route between two markers.
constexpr float kCheckpointSpacing = 412.0f;

// Builds the route's markers along the points; the caller frees the points afterwards.
void CreateCheckpointRoute(CheckpointRoute* route, const Vector3* points, int count, const char* name);
// The number that follows the first three characters of a route name; 0 without digits or
// when it would not fit.
int32_t CheckpointRouteNumber(const char* name);

// The markers' records, routes in order and markers in list order.
void SaveCheckpointRoutes(SaveStream& file);
// False when a record is damaged or does not fit the routes the start file built.
bool LoadCheckpointRoutes(SaveStream& file);
