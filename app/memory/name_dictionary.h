#pragma once
// A dictionary from names to 32-bit integers: 26 buckets chosen by the first letter of the
// name, each a circular list in insertion order whose nodes come from a node pool. Several
// dictionaries may share one pool (gDictNodePool), sized by their owner for every entry it
// will insert, plus one.

#include <cstdint>

#include "app/memory/memory.h"

struct DictEntry {
  int32_t ownsKey;
  char* ownedName;           // the entry's own copy, or null
  const char* borrowedName;  // the caller's name, or null
  int32_t value;
};

struct DictListNode {
  DictListNode* next;
  DictListNode* prev;
  DictEntry* entry;
};

struct DictNodePool {
  DictListNode* freeHead;
  DictListNode* block;
  int32_t freeCount;
  int32_t refCount;
};

struct DictBucket {
  DictListNode head;  // circular: an empty bucket points to itself both ways
  int32_t count;
  DictNodePool* pool;
};

extern DictNodePool* gDictNodePool;

// Creates the shared pool of n + 1 nodes unless it exists.
void CreateDictNodePool(int32_t n);
// Lets go of the shared pool: freed at once when no dictionary uses it any more, otherwise
// when the last dictionary using it is cleared. gDictNodePool is null afterwards.
void FreeDictNodePool();

// The first character in upper case minus 'A': 0 to 25 for letters.
int FirstLetterBucket(const char* name);

class NameDictionary : public MemObject {
 public:
  static constexpr int kBucketCount = 26;
  static constexpr int kPrivatePoolNodes = 101;

  NameDictionary();
  ~NameDictionary();
  NameDictionary(const NameDictionary&) = delete;
  NameDictionary& operator=(const NameDictionary&) = delete;

  // Appends an entry (a second one of the same name is not looked for). Names that do not
  // begin with a letter, or an insert into a full pool, are refused with a diagnostic.
  bool Insert(const char* name, int32_t value);
  // 1 and the value of the first entry of exactly that name (case-sensitive), else 0.
  int32_t Find(const char* name, int32_t* value) const;
  // Gives every node back, frees the entries, lets go of the pools and frees the buckets.
  void Clear();

  // 1: entries keep their own copy of the name; 0: the caller's pointer, which must outlive
  // the dictionary. Set before the first insert.
  int32_t ownsKeys = 1;

 private:
  int32_t bucketCount_ = kBucketCount;
  int (*bucketFunction_)(const char*) = FirstLetterBucket;
  DictBucket** buckets_ = nullptr;
};
