/*
 * Keeps a singly linked list of commands sorted by tick and passes commands on to the network
 * peers. Posted commands stay in the list, which owns them, and are sent as well in a network
 * game; the Send methods only borrow a node for the message and release it at once. The list is
 * emptied from the head, either by running what is due or by dropping what has passed, so both
 * loops depend on InsertByTick keeping the order.
 */
#include "tank/command_queue.h"

#include <algorithm>

#include "world/net_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"

CommandQueue::~CommandQueue() { Clear(); }

bool CommandQueue::IsKindOf(const int& id) const { return id == kClassCommandQueue; }

int CommandQueue::ClassId() const { return kClassCommandQueue; }

TimedCommand* CommandQueue::Stamp(uint8_t sizeKind, int code) {
  TimedCommand* node = TakeTickInstruction(sizeKind);
  node->m_tick = StampTick();
  node->m_code = uint8_t(code);
  node->m_target = OwnerId();
  node->m_GUID = 0;
  return node;
}

void CommandQueue::Post(int code) {
  TimedCommand* node = Stamp(kTickSmall, code);
  InsertByTick(node);
  if (Net().IsNetworkGame()) Net().SendTankTick(node);
}

void CommandQueue::PostByte(int code, int byte) {
  TimedCommand* node = Stamp(kTickMedium, code);
  // The argument is cut to its low eight bits, so 300 would arrive as 44.
  AsMedium(node)->m_param = uint8_t(byte);
  InsertByTick(node);
  if (Net().IsNetworkGame()) Net().SendTankTick(node);
}

void CommandQueue::Send(int code) {
  if (!Net().IsNetworkGame()) return;
  TimedCommand* node = Stamp(kTickSmall, code);
  Net().SendTankTick(node);
  ReleaseTickInstruction(node);
}

void CommandQueue::SendShorts(int code, int16_t first, int16_t second) {
  if (!Net().IsNetworkGame()) return;
  TimedCommand* node = Stamp(kTickMedium, code);
  TickInstruction32* medium = AsMedium(node);
  medium->m_shorts[0] = first;
  medium->m_shorts[1] = second;
  Net().SendTankTick(node);
  ReleaseTickInstruction(node);
}

void CommandQueue::SendBlock(int code, uint8_t flags, int count, const int16_t* values) {
  if (!Net().IsNetworkGame()) return;
  auto* node = static_cast<TickInstruction40*>(Stamp(kTickLarge, code));
  // A null pointer or a negative count copies nothing, and a count of 9 is cut to 6.
  const int n = values ? std::clamp(count, 0, kCommandBlockShorts) : 0;
  for (int i = 0; i < n; ++i) node->m_shorts[i] = values[i];
  node->m_flags = flags;
  Net().SendTankTick(node);
  ReleaseTickInstruction(node);
}

void CommandQueue::Clear() {
  ReleaseTickChain(m_head);
  m_head = m_tail = nullptr;
}

TimedCommand* CommandQueue::PopHead() {
  // The queue must not be empty: the head is followed without a test, and both callers check it
  // first.
  TimedCommand* node = m_head;
  m_head = node->Next();
  if (node == m_tail) m_tail = nullptr;
  node->m_next = nullptr;
  return node;
}

void CommandQueue::RunDue() {
  while (m_head && m_head->m_tick <= gGameTick) {
    // The node leaves the list before it runs, so a command that posts or clears commands cannot
    // touch the one being executed.
    TimedCommand* node = PopHead();
    ExecuteCommand(node);
    ReleaseTickInstruction(node);
  }
}

void CommandQueue::ReleasePassed() {
  while (m_head && m_head->m_tick < gGameTick) ReleaseTickInstruction(PopHead());
}

void CommandQueue::InsertByTick(TimedCommand* node) {
  node->m_next = nullptr;
  if (!m_head) {
    m_head = m_tail = node;
  } else if (node->m_tick >= m_tail->m_tick) {
    m_tail->m_next = node;
    m_tail = node;
  } else if (node->m_tick < m_head->m_tick) {
    node->m_next = m_head;
    m_head = node;
  } else {
    // The node belongs strictly inside the list here, so the tail stays as it is. Inserting 7 into
    // 5, 7, 7, 9 walks to the second 7 and links the node before 9, behind its equals.
    TimedCommand* after = m_head;
    while (after->Next() && after->Next()->m_tick <= node->m_tick) after = after->Next();
    node->m_next = after->m_next;
    after->m_next = node;
  }
}

int CommandQueue::QueuedCount() const {
  int n = 0;
  for (const TimedCommand* c = m_head; c; c = c->Next()) ++n;
  return n;
}
