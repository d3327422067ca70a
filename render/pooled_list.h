#pragma once
// Pooled lists: doubly linked sentinel lists whose small nodes come from a fixed stock of
// nodes, a ListNodePool, that several lists may share. One element can stand in several
// lists at once (its owner's list, a work list, a draw list); no list step allocates.
//
// A pool never grows. A take from an empty pool answers null and the list operation that
// needed the node does nothing (the caller drops the element). A pool counts the lists that
// use it plus one reference for its creator, and frees itself when the count reaches 0.

#include <cstdint>

#include "app/memory/memory.h"

// One node: next, previous and the element it stands for.
struct ListNode {
  ListNode* next = nullptr;
  ListNode* prev = nullptr;
  void* value = nullptr;
};

class ListNodePool {
 public:
  // A pool of capacity + 1 nodes, all free, with one reference (its creator's); null when the
  // memory cannot be had or the capacity is negative.
  static ListNodePool* Create(int capacity);

  // The first free node (free count - 1), or null when none is free.
  ListNode* Take();
  // A node back at the front of the free list (free count + 1).
  void Give(ListNode* node);

  void AddRef() { ++m_refCount; }
  // Drops one reference; at 0 the node block and the pool record are freed. Returns the
  // count left.
  int Release();

  int FreeCount() const { return m_freeCount; }
  int RefCount() const { return m_refCount; }
  // Nodes the pool was made with (capacity + 1).
  int NodeCount() const { return m_nodeCount; }

 private:
  ListNodePool() = default;
  ~ListNodePool() = default;

  ListNode* m_freeHead = nullptr;
  ListNode* m_block = nullptr;
  int32_t m_freeCount = 0;
  int32_t m_refCount = 0;
  int32_t m_nodeCount = 0;
};

class PooledList : public MemObject {
 public:
  // An empty list on a shared pool (the pool gains a reference). A null pool gives a list
  // that can hold nothing.
  explicit PooledList(ListNodePool* pool);
  // An empty list on a private pool of capacity n made for it alone; the list holds the
  // pool's only reference.
  explicit PooledList(int privateCapacity);
  // Gives every node still linked back to the pool, then drops the list's reference.
  ~PooledList();
  PooledList(const PooledList&) = delete;
  PooledList& operator=(const PooledList&) = delete;

  // The first node; End() when empty.
  ListNode* Begin() { return m_sentinel.next; }
  // The sentinel: one past the last node.
  ListNode* End() { return &m_sentinel; }
  ListNode* Last() { return m_sentinel.prev; }
  bool Empty() const { return m_count == 0; }
  int Count() const { return m_count; }
  ListNodePool* Pool() const { return m_pool; }

  // A node of the pool, put in front of `before` with the value (count + 1); null when the
  // pool has no free node (nothing changes).
  ListNode* Insert(ListNode* before, void* value);
  ListNode* PushFront(void* value) { return Insert(Begin(), value); }
  ListNode* PushBack(void* value) { return Insert(End(), value); }
  // Unlinks a node of this list and gives it back to the pool (count - 1). Returns the node
  // that followed it.
  ListNode* Remove(ListNode* node);
  // Removes every node.
  void Clear();
  // The first node's value (null when empty).
  void* Front() { return m_count ? m_sentinel.next->value : nullptr; }

 private:
  ListNode m_sentinel;
  int32_t m_count = 0;
  ListNodePool* m_pool = nullptr;
};
