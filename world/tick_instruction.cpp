/*
 * Hands out tick instructions from three node pools and takes them back. The makers decide what
 * the pools build, the size kind picks the pool on both ways, and a node is cleared when taken,
 * not when released.
 */
#include "world/tick_instruction.h"

#include "app/core/game_clock.h"
#include "platform/os/clock.h"
#include "platform/os/fatal.h"

void TickInstruction::Reset() {
  m_next = nullptr;
  m_tick = 0;
  m_code = 0;
  m_target = 0;
  m_GUID = 0;
}

void TickInstruction32::Reset() {
  TickInstruction::Reset();
  m_param = 0;
  m_param2 = 0;
  m_shorts[0] = m_shorts[1] = 0;
}

void TickInstruction40::Reset() {
  TickInstruction::Reset();
  for (int16_t& s : m_shorts) s = 0;
  m_flags = 0;
}

namespace {

// The maker's argument is ignored, because each node class sets its own size kind.
template <class T>
PoolNode* MakeNode(int32_t) {
  return new T;
}

}  // namespace

void InstallTickInstructionMakers() {
  SetPoolNodeMaker(kNodeKindTick24, &MakeNode<TickInstruction24>);
  SetPoolNodeMaker(kNodeKindTick32, &MakeNode<TickInstruction32>);
  SetPoolNodeMaker(kNodeKindTick40, &MakeNode<TickInstruction40>);
}

TickInstruction* TakeTickInstruction(uint8_t sizeKind) {
  if (sizeKind > kTickLarge) FatalExit(1, "There is no tick instruction of size kind %d", sizeKind);
  PoolNode* node = gCommandNodePools[sizeKind].Take();
  auto* instruction = dynamic_cast<TickInstruction*>(node);
  // A pool filled before the makers were installed holds blank nodes: a start-up order fault.
  if (!instruction || instruction->m_sizeKind != sizeKind)
    FatalExit(1, "Command node pool %d holds no tick instructions (pools filled before the makers were installed)",
              sizeKind + 1);
  // A reused node still holds its last command. The virtual Reset clears the fields of the actual
  // class but leaves the size kind, which the release needs.
  instruction->Reset();
  return instruction;
}

TickInstruction32* AsMedium(TickInstruction* node) {
  return node && node->m_sizeKind == kTickMedium ? static_cast<TickInstruction32*>(node) : nullptr;
}

void ReleaseTickInstruction(TickInstruction* node) {
  if (!node) return;
  node->m_next = nullptr;
  gCommandNodePools[node->m_sizeKind].Give(node);
}

void ReleaseTickChain(TickInstruction* first) {
  while (first) {
    // Read the link first, since releasing the node sets it to null.
    TickInstruction* next = first->Next();
    ReleaseTickInstruction(first);
    first = next;
  }
}

// The shift makes ticks of 32 ms: 1000 ms into the level gives tick 31.
int32_t StampTick() { return static_cast<int32_t>((os::GetTimeMs() - gLevelStartTime) >> 5); }
