#pragma once
// Gate chains: the linked GATE segments along a start-file movement path named "gate...".

#include "app/memory.h"
#include "app/orientation.h"

class GateChain : public MemObject {
 public:
  GateChain() = default;
  GateChain(const GateChain&) = delete;
  GateChain& operator=(const GateChain&) = delete;
  virtual ~GateChain() = default;
};

// Builds the chain's segments along the points; the caller frees the points afterwards.
void BuildGateChain(GateChain* chain, const Vector3* points, int count, const char* name);
