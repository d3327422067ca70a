#pragma once
// Pools of fixed-size records that are made and dropped every tick. CommandNodePool keeps the
// nodes of timed player commands and of network buffers and trims itself when far more nodes
// lie free than are in use; ContactPool keeps the contact records of collision searches and
// only grows. All memory comes from MemAlloc.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

class GameObject;

// The base of every pooled record; next chains the free list and chains handed back.
class PoolNode : public MemObject {
 public:
  PoolNode* m_next = nullptr;

  PoolNode() = default;
  PoolNode(const PoolNode&) = delete;
  PoolNode& operator=(const PoolNode&) = delete;
  virtual ~PoolNode() = default;
  // Clears the record for reuse.
  virtual void Reset() {}
};

// A contact found by a collision search: the object touched (null for the ground), the
// contact point and the contact normal.
class ContactNode : public PoolNode {
 public:
  GameObject* m_other = nullptr;
  Vector3 m_point;
  Vector3 m_normal{1.0f, 0.0f, 0.0f};
  int32_t m_spare = 0;

  void Reset() override;
  ContactNode* Next() const { return static_cast<ContactNode*>(m_next); }
};
using Contact = ContactNode;

// Node kinds of a CommandNodePool: 1 to 3 the timed instructions with one, three and five
// argument words, 4 a network buffer node carrying a buffer of the pool's buffer size.
constexpr int kNodeKindTick24 = 1;
constexpr int kNodeKindTick32 = 2;
constexpr int kNodeKindTick40 = 3;
constexpr int kNodeKindNetBuffer = 4;
constexpr int kNodeKindCount = 4;

// Makes one node of a kind. The layer that owns the node classes installs its makers; until
// then a kind makes a blank node (a zeroed payload of the kind's size).
using PoolNodeMaker = PoolNode* (*)(int32_t bufferSize);
void SetPoolNodeMaker(int kind, PoolNodeMaker maker);
PoolNode* MakePoolNode(int kind, int32_t bufferSize);

// The node a kind makes while no maker is installed.
class BlankPoolNode : public PoolNode {
 public:
  BlankPoolNode(int kind, int32_t payloadSize);
  ~BlankPoolNode() override;
  void Reset() override;
  int m_kind;
  int32_t m_size;
  unsigned char* m_payload;
};

class CommandNodePool {
 public:
  CommandNodePool() = default;
  CommandNodePool(const CommandNodePool&) = delete;
  CommandNodePool& operator=(const CommandNodePool&) = delete;

  // Makes initialCount nodes of the kind; forgets earlier content (the caller purged it).
  void Init(int32_t initialCount, int16_t kind, int32_t growStep, int32_t bufferSize);
  // A node off the free list (its next is null); grows by the grow step when empty.
  PoolNode* Take();
  // Hands one node back: kept (Reset) while twice the running average in use reaches the free
  // count, deleted otherwise.
  void Give(PoolNode* node);
  // Hands back a chain linked through next, as a whole by one decision.
  void GiveChain(PoolNode* first);
  // Deletes every free node; the counts stay; nodes handed out are not touched.
  void Purge();

  PoolNode* m_freeList = nullptr;
  int32_t m_total = 0;
  int16_t m_kind = -1;
  int32_t m_growStep = 0;
  int32_t m_lastWasGive = 0;
  int32_t m_freeCount = 0;
  float m_averageInUse = 0.0f;
  int32_t m_bufferSize = 0;

 private:
  void Grow();
  bool KeepReturned();
};

class ContactPool {
 public:
  ContactPool() = default;
  ContactPool(const ContactPool&) = delete;
  ContactPool& operator=(const ContactPool&) = delete;

  void Init(int32_t initialCount, int16_t kind, int32_t growStep);
  ContactNode* Take();
  // Resets every node of the chain and puts the chain in front of the free list.
  void GiveChain(PoolNode* first);
  void Purge();

  PoolNode* m_freeList = nullptr;
  int32_t m_total = 0;
  int16_t m_kind = 0;
  int32_t m_growStep = 0;
};

// The level's pools: contacts, and the command pools of kinds 1, 2 and 3 (index kind - 1).
extern ContactPool gContactPool;
extern CommandNodePool gCommandNodePools[3];

// Level start: the contact pool and the three command pools with their standard sizes.
void InitNodePools();
// Level end and process exit: purge the contact pool, then command pools 1, 2 and 3.
void PurgeNodePools();
