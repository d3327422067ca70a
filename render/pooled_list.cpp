/*
 * Nodes circulate between a pool's singly linked free list and the circular lists that borrow
 * them. Insert takes a node and links it, Remove unlinks it and gives it back, and the reference
 * count keeps the pool alive until its last user lets go.
 */
#include "render/pooled_list.h"

#include <new>

#include "app/memory/memory.h"

ListNodePool* ListNodePool::Create(int capacity) {
  if (capacity < 0) return nullptr;
  void* record = MemAlloc(sizeof(ListNodePool));
  if (!record) return nullptr;
  const int nodes = capacity + 1;
  ListNode* block = static_cast<ListNode*>(MemAlloc(sizeof(ListNode) * std::size_t(nodes)));
  if (!block) {
    MemFree(record);
    return nullptr;
  }
  ListNodePool* pool = ::new (record) ListNodePool();
  for (int i = 0; i < nodes; ++i) {
    ::new (&block[i]) ListNode();
    // Threads the free list in address order, ending in null, which Take reads as exhausted.
    block[i].next = i + 1 < nodes ? &block[i + 1] : nullptr;
  }
  pool->m_block = block;
  pool->m_freeHead = block;
  pool->m_freeCount = nodes;
  pool->m_nodeCount = nodes;
  pool->m_refCount = 1;
  return pool;
}

ListNode* ListNodePool::Take() {
  ListNode* node = m_freeHead;
  if (!node) return nullptr;
  m_freeHead = node->next;
  --m_freeCount;
  node->next = node->prev = nullptr;
  node->value = nullptr;
  return node;
}

void ListNodePool::Give(ListNode* node) {
  if (!node) return;
  node->prev = nullptr;
  node->value = nullptr;
  // Goes to the front, so the node returned last is taken next. Nothing checks that the node
  // belongs to this pool or is already unlinked.
  node->next = m_freeHead;
  m_freeHead = node;
  ++m_freeCount;
}

int ListNodePool::Release() {
  const int left = --m_refCount;
  if (left <= 0) {
    // The block is freed first because its pointer lives in the record. After a result of 0 the
    // pool must not be touched.
    MemFree(m_block);
    this->~ListNodePool();
    MemFree(this);
    return 0;
  }
  return left;
}

PooledList::PooledList(ListNodePool* pool) : m_pool(pool) {
  m_sentinel.next = m_sentinel.prev = &m_sentinel;
  if (m_pool) m_pool->AddRef();
}

// No AddRef here: the reference Create starts with becomes the list's own. If Create fails, the
// pool is null and every Insert answers null.
PooledList::PooledList(int privateCapacity) : m_pool(ListNodePool::Create(privateCapacity)) {
  m_sentinel.next = m_sentinel.prev = &m_sentinel;
}

PooledList::~PooledList() {
  if (!m_pool) return;
  // The nodes must go back before Release, which may free the pool.
  Clear();
  m_pool->Release();
  m_pool = nullptr;
}

ListNode* PooledList::Insert(ListNode* before, void* value) {
  if (!m_pool || !before) return nullptr;
  ListNode* node = m_pool->Take();
  if (!node) return nullptr;
  node->value = value;
  // The sentinel closes the ring, so an empty list and both ends need no special case.
  node->next = before;
  node->prev = before->prev;
  before->prev->next = node;
  before->prev = node;
  ++m_count;
  return node;
}

ListNode* PooledList::Remove(ListNode* node) {
  if (!node || node == &m_sentinel) return End();
  // Read before Give, which reuses the next field for the free list.
  ListNode* next = node->next;
  node->prev->next = next;
  next->prev = node->prev;
  --m_count;
  m_pool->Give(node);
  return next;
}

void PooledList::Clear() {
  while (m_count > 0) Remove(m_sentinel.next);
}
