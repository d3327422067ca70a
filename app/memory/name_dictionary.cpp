/*
 * Stores names with integer values in per-letter lists whose nodes are drawn from preallocated
 * pools. A dictionary constructed while gDictNodePool exists attaches its buckets to that pool, so
 * the shared pool has to be created before the dictionaries meant to use it; otherwise each bucket
 * gets a private one. Insert and Find pick the bucket through the same function, and Clear returns
 * the nodes before it drops the pool references. The reference count decides when a pool's memory
 * goes.
 */
#include "app/memory/name_dictionary.h"

#include <cstring>

#include "platform/os/debug.h"
#include "platform/os/fatal.h"

DictNodePool* gDictNodePool = nullptr;

namespace {

DictNodePool* MakePool(int32_t nodes) {
  auto* pool = static_cast<DictNodePool*>(MemAllocOrExit(sizeof(DictNodePool), "dictionary node pool"));
  pool->block = static_cast<DictListNode*>(
      MemAllocOrExit(sizeof(DictListNode) * static_cast<std::size_t>(nodes), "dictionary nodes"));
  for (int32_t i = 0; i < nodes; ++i) {
    pool->block[i].next = i + 1 < nodes ? &pool->block[i + 1] : nullptr;
    pool->block[i].prev = nullptr;
    pool->block[i].entry = nullptr;
  }
  pool->freeHead = pool->block;
  pool->freeCount = nodes;
  // The creator holds the first reference: the global pointer for the shared pool, the bucket
  // itself for a private one.
  pool->refCount = 1;
  return pool;
}

void DestroyPool(DictNodePool* pool) {
  MemFree(pool->block);
  MemFree(pool);
}

// Drops one user of a pool; the pool goes when nobody uses it.
void ReleasePool(DictNodePool* pool) {
  if (--pool->refCount <= 0) DestroyPool(pool);
}

const char* EntryName(const DictEntry* e) { return e->ownsKey ? e->ownedName : e->borrowedName; }

}  // namespace

void CreateDictNodePool(int32_t n) {
  if (gDictNodePool) return;
  if (n < 0) n = 0;
  // The extra node also keeps the block from being empty when n is 0.
  gDictNodePool = MakePool(n + 1);
}

void FreeDictNodePool() {
  if (!gDictNodePool) return;
  // Dictionaries still holding the pool keep it alive until they are cleared, so that a
  // release made in the wrong order never leaves them pointing at freed nodes.
  ReleasePool(gDictNodePool);
  gDictNodePool = nullptr;
}

// Lower case is folded before the subtraction, so "tank" and "Tank" both give 19. Other characters
// land outside 0 to 25, such as '5' with -12 and '_' with 30, and the range checks in Insert and
// Find turn them away; a null or empty name gives -1.
int FirstLetterBucket(const char* name) {
  if (!name || !name[0]) return -1;
  char c = name[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c - 'A';
}

NameDictionary::NameDictionary() {
  buckets_ = static_cast<DictBucket**>(
      MemAllocOrExit(sizeof(DictBucket*) * kBucketCount, "dictionary buckets"));
  for (int i = 0; i < kBucketCount; ++i) {
    auto* b = static_cast<DictBucket*>(MemAllocOrExit(sizeof(DictBucket), "dictionary bucket"));
    b->head.next = &b->head;
    b->head.prev = &b->head;
    b->head.entry = nullptr;
    b->count = 0;
    if (gDictNodePool) {
      b->pool = gDictNodePool;
      // Counted per bucket, not per dictionary: one dictionary adds 26, matched by the 26 releases
      // in Clear.
      ++gDictNodePool->refCount;
    } else {
      b->pool = MakePool(kPrivatePoolNodes);
    }
    buckets_[i] = b;
  }
}

NameDictionary::~NameDictionary() { Clear(); }

bool NameDictionary::Insert(const char* name, int32_t value) {
  if (!buckets_) {
    DebugPrintf("Dictionary insert of \"%s\" after clearing refused\n", name ? name : "");
    return false;
  }
  int bucket = bucketFunction_(name);
  if (bucket < 0 || bucket >= bucketCount_) {
    DebugPrintf("Dictionary insert of \"%s\" refused: it does not begin with a letter\n", name ? name : "");
    return false;
  }
  DictBucket* b = buckets_[bucket];
  DictListNode* node = b->pool->freeHead;
  // Tested before anything is allocated, so a refused insert has nothing to undo.
  if (!node) {
    DebugPrintf("Dictionary insert of \"%s\" refused: the node pool is exhausted\n", name);
    return false;
  }
  auto* e = static_cast<DictEntry*>(MemAllocOrExit(sizeof(DictEntry), "dictionary entry"));
  e->ownsKey = ownsKeys;
  e->value = value;
  if (ownsKeys) {
    std::size_t n = std::strlen(name);
    e->ownedName = static_cast<char*>(MemAllocOrExit(n + 1, "dictionary name"));
    std::memcpy(e->ownedName, name, n + 1);
    e->borrowedName = nullptr;
  } else {
    e->ownedName = nullptr;
    e->borrowedName = name;
  }
  b->pool->freeHead = node->next;
  --b->pool->freeCount;
  node->entry = e;
  // The sentinel's prev is the last node, or the sentinel itself in an empty bucket, so appending
  // needs no special case and Find meets the oldest entry first.
  node->prev = b->head.prev;
  node->next = &b->head;
  b->head.prev->next = node;
  b->head.prev = node;
  ++b->count;
  return true;
}

int32_t NameDictionary::Find(const char* name, int32_t* value) const {
  if (!buckets_ || !name) return 0;
  int bucket = bucketFunction_(name);
  if (bucket < 0 || bucket >= bucketCount_) return 0;
  const DictBucket* b = buckets_[bucket];
  for (const DictListNode* n = b->head.next; n != &b->head; n = n->next) {
    if (std::strcmp(EntryName(n->entry), name) == 0) {
      if (value) *value = n->entry->value;
      return 1;
    }
  }
  return 0;
}

void NameDictionary::Clear() {
  if (!buckets_) return;
  for (int i = 0; i < bucketCount_; ++i) {
    DictBucket* b = buckets_[i];
    DictListNode* n = b->head.next;
    while (n != &b->head) {
      DictListNode* next = n->next;
      MemFree(n->entry->ownedName);
      MemFree(n->entry);
      n->entry = nullptr;
      n->prev = nullptr;
      // The list successor was saved above because this reuses the link for the pool's free list.
      n->next = b->pool->freeHead;
      b->pool->freeHead = n;
      ++b->pool->freeCount;
      n = next;
    }
    ReleasePool(b->pool);
    MemFree(b);
  }
  MemFree(buckets_);
  // The null pointer makes a second Clear, such as the destructor's, do nothing, and makes Insert
  // and Find refuse.
  buckets_ = nullptr;
}
