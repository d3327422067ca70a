#pragma once
// Checkpoint routes: a CHECKPOINT marker every 412 units along a start-file movement path
// named "cp_<number>".

#include "app/memory.h"
#include "app/orientation.h"

class CheckpointRoute : public MemObject {
 public:
  CheckpointRoute() = default;
  CheckpointRoute(const CheckpointRoute&) = delete;
  CheckpointRoute& operator=(const CheckpointRoute&) = delete;
  virtual ~CheckpointRoute() = default;
};

// Builds the route's markers along the points; the caller frees the points afterwards.
void CreateCheckpointRoute(CheckpointRoute* route, const Vector3* points, int count, const char* name);
