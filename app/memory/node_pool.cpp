/*
 * Recycles linked nodes through free lists, so that a take can reuse a returned node instead of
 * allocating one. Init fills a pool, Take pops the head and grows the pool by its step when the
 * list is empty, and the give functions reset nodes before pushing them back. Command nodes come
 * from MakePoolNode, so makers have to be installed before InitNodePools if the first nodes are to
 * be theirs. The pools hold no pointer to nodes in use; whoever took one must give it back.
 */
#include "app/memory/node_pool.h"

#include <cstring>

#include "platform/os/fatal.h"

ContactPool gContactPool;
CommandNodePool gCommandNodePools[3];

namespace {

// Payload of the blank nodes: what a timed instruction of each kind carries after its link.
constexpr int32_t kBlankPayload[kNodeKindCount + 1] = {0, 16, 24, 32, 0};

// Indexed by kind from 1; slot 0 stays unused, and a null slot means blank nodes.
PoolNodeMaker gMakers[kNodeKindCount + 1] = {};

// The link is read before the delete, and the virtual destructor lets a derived node free its own
// payload.
void DeleteChain(PoolNode* node) {
  while (node) {
    PoolNode* next = node->m_next;
    delete node;
    node = next;
  }
}

}  // namespace

void ContactNode::Reset() {
  m_other = nullptr;
  m_point = Vector3{};
  m_normal = Vector3{1.0f, 0.0f, 0.0f};
  m_spare = 0;
}

void SetPoolNodeMaker(int kind, PoolNodeMaker maker) {
  if (kind >= 1 && kind <= kNodeKindCount) gMakers[kind] = maker;
}

PoolNode* MakePoolNode(int kind, int32_t bufferSize) {
  if (kind < 1 || kind > kNodeKindCount)
    FatalExit(1, "Node pool: there is no node kind %d", kind);
  // A maker receives the buffer size whatever the kind. The blank form uses it for network buffers
  // and otherwise takes the table's size, so a blank node of kind 2 carries 24 zeroed bytes.
  PoolNode* node = gMakers[kind] ? gMakers[kind](bufferSize)
                                 : new BlankPoolNode(kind, kind == kNodeKindNetBuffer ? bufferSize : kBlankPayload[kind]);
  if (!node) FatalExit(1, "Node pool: could not make a node of kind %d", kind);
  return node;
}

BlankPoolNode::BlankPoolNode(int kind, int32_t payloadSize)
    : m_kind(kind), m_size(payloadSize > 0 ? payloadSize : 0), m_payload(nullptr) {
  if (m_size > 0) {
    m_payload = static_cast<unsigned char*>(MemAllocOrExit(static_cast<std::size_t>(m_size), "a pool node"));
    std::memset(m_payload, 0, static_cast<std::size_t>(m_size));
  }
}

BlankPoolNode::~BlankPoolNode() { MemFree(m_payload); }

void BlankPoolNode::Reset() {
  if (m_payload) std::memset(m_payload, 0, static_cast<std::size_t>(m_size));
}

// --- CommandNodePool -----------------------------------------------------------------------

void CommandNodePool::Init(int32_t initialCount, int16_t kind, int32_t growStep, int32_t bufferSize) {
  Purge();  // free nodes left from before are the pool's own: nothing else can reach them
  if (initialCount < 0) initialCount = 0;
  // Starting the average at the initial count lets a new pool keep its first returns before real
  // samples exist.
  m_averageInUse = static_cast<float>(initialCount);
  m_bufferSize = bufferSize;
  m_kind = kind;
  m_total = initialCount;
  m_growStep = growStep;
  m_freeList = nullptr;
  m_lastWasGive = 1;
  m_freeCount = initialCount;
  for (int32_t i = 0; i < initialCount; ++i) {
    PoolNode* node = MakePoolNode(m_kind, m_bufferSize);
    node->m_next = m_freeList;
    m_freeList = node;
  }
}

void CommandNodePool::Grow() {
  // Without a positive step the loop would add nothing and Take would read through a null head.
  if (m_growStep <= 0)
    FatalExit(1, "Node pool of kind %d is empty and cannot grow (grow step %d)", m_kind, m_growStep);
  for (int32_t i = 0; i < m_growStep; ++i) {
    PoolNode* node = MakePoolNode(m_kind, m_bufferSize);
    node->m_next = m_freeList;
    m_freeList = node;
  }
  m_total += m_growStep;
  m_freeCount += m_growStep;
}

PoolNode* CommandNodePool::Take() {
  m_lastWasGive = 0;
  if (!m_freeList) Grow();
  PoolNode* node = m_freeList;
  m_freeList = node->m_next;
  node->m_next = nullptr;
  --m_freeCount;
  return node;
}

// The running average of nodes in use is taken once per run of give-backs; a returned node is
// kept while twice that average reaches the free count.
bool CommandNodePool::KeepReturned() {
  // The sample is taken before the returned node counts as free. With 6 nodes, an average of 6 and
  // 2 nodes taken, 2 are in use and 4 free: the average becomes (54 + 2) * 0.1 = 5.6, and 11.2 >=
  // 4 keeps the node. Further gives reuse 5.6 until a Take clears the flag.
  if (!m_lastWasGive) {
    const int32_t inUse = m_total - m_freeCount;
    m_averageInUse = (m_averageInUse * 9.0f + static_cast<float>(inUse)) * 0.1f;
  }
  m_lastWasGive = 1;
  return 2.0f * m_averageInUse >= static_cast<float>(m_freeCount);
}

void CommandNodePool::Give(PoolNode* node) {
  if (!node) return;
  if (KeepReturned()) {
    node->Reset();
    node->m_next = m_freeList;
    m_freeList = node;
    ++m_freeCount;
  } else {
    delete node;
    --m_total;
  }
}

void CommandNodePool::GiveChain(PoolNode* first) {
  if (!first) return;
  if (KeepReturned()) {
    PoolNode* last = first;
    // A Reset override must leave m_next alone, since the walk reads it afterwards. The free count
    // rises only after the decision, so the chain's own length has no say in whether it is kept.
    for (PoolNode* n = first; n; n = n->m_next) {
      n->Reset();
      ++m_freeCount;
      last = n;
    }
    last->m_next = m_freeList;
    m_freeList = first;
  } else {
    while (first) {
      PoolNode* next = first->m_next;
      delete first;
      --m_total;
      first = next;
    }
  }
}

void CommandNodePool::Purge() {
  DeleteChain(m_freeList);
  m_freeList = nullptr;
}

// --- ContactPool ---------------------------------------------------------------------------

void ContactPool::Init(int32_t initialCount, int16_t kind, int32_t growStep) {
  Purge();
  if (initialCount < 0) initialCount = 0;
  m_kind = kind;
  m_total = initialCount;
  m_growStep = growStep;
  m_freeList = nullptr;
  for (int32_t i = 0; i < initialCount; ++i) {
    auto* node = new ContactNode;
    node->m_next = m_freeList;
    m_freeList = node;
  }
}

ContactNode* ContactPool::Take() {
  if (!m_freeList) {
    if (m_growStep <= 0) FatalExit(1, "Contact pool is empty and cannot grow (grow step %d)", m_growStep);
    for (int32_t i = 0; i < m_growStep; ++i) {
      auto* node = new ContactNode;
      node->m_next = m_freeList;
      m_freeList = node;
    }
    m_total += m_growStep;
  }
  // The cast relies on GiveChain being handed nothing but ContactNode chains.
  auto* node = static_cast<ContactNode*>(m_freeList);
  m_freeList = node->m_next;
  node->m_next = nullptr;
  return node;
}

// Keeps the chain whatever its length; m_total does not change because the nodes were counted when
// they were made.
void ContactPool::GiveChain(PoolNode* first) {
  if (!first) return;
  PoolNode* last = first;
  for (PoolNode* n = first; n; n = n->m_next) {
    n->Reset();
    last = n;
  }
  last->m_next = m_freeList;
  m_freeList = first;
}

void ContactPool::Purge() {
  DeleteChain(m_freeList);
  m_freeList = nullptr;
}

// --- The level's pools ---------------------------------------------------------------------

void InitNodePools() {
  gContactPool.Init(5, 0, 5);
  gCommandNodePools[0].Init(6, kNodeKindTick24, 4, 0);
  gCommandNodePools[1].Init(6, kNodeKindTick32, 4, 0);
  gCommandNodePools[2].Init(3, kNodeKindTick40, 1, 0);
}

void PurgeNodePools() {
  gContactPool.Purge();
  for (CommandNodePool& pool : gCommandNodePools) pool.Purge();
}
