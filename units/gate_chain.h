#pragma once
// Gate chains: the linked GATE segments along a start-file movement path named "gate...".
// Lowering or raising a chain starts its first segment; each segment starts the next one 13
// ticks after it began, so the movement ripples along the chain.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

class GateObject;
class SaveStream;

class GateChain : public MemObject {
 public:
  GateChain() = default;
  GateChain(const GateChain&) = delete;
  GateChain& operator=(const GateChain&) = delete;
  virtual ~GateChain() = default;

  static constexpr int kNameSize = 32;
  char m_name[kNameSize] = {};
  GateObject* m_first = nullptr;
  int32_t m_state = 1;  // 1 up, 0 down
};

// Builds the chain's segments along the points (one every 502 units of each leg, the last
// placed first in the chain) and blocks their cells; the caller frees the points afterwards.
void BuildGateChain(GateChain* chain, const Vector3* points, int count, const char* name);

// The level's chain of the name (compared without regard to case), or null.
GateChain* FindGateChain(const char* name);
// Raises (non-zero) or lowers (0) the named chain unless it is in that state already; false
// when no chain has the name.
bool SetGateChain(const char* name, int value);
void SetGateChain(GateChain* chain, int value);

// The segments' records of every chain, chain by chain from each first segment.
void SaveGateChains(SaveStream& file);
// False when a record is damaged or does not fit the chains the start file built.
bool LoadGateChains(SaveStream& file);
