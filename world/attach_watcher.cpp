/*
 * Keeps the watchers of stuck models in a singly linked list and removes each one when it reports
 * itself done. One global list object, made on demand, owns the watchers added to it and the
 * blocks their nodes come from. Nodes move from the free list to the tail on adding and back on
 * polling, while the blocks are freed only when the whole list is cleared.
 */
#include "world/attach_watcher.h"

#include <new>

#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"

namespace {

// The watcher list: nodes from blocks of 101, the first made on the first addition of a
// level; further blocks only when more watchers are alive at once.
constexpr int kNodesPerBlock = 100 + 1;

struct WatcherNode {
  AttachWatcher* watcher;
  WatcherNode* next;
};

struct NodeBlock {
  NodeBlock* next;
  WatcherNode nodes[kNodesPerBlock];
};

struct WatcherList {
  WatcherNode* head = nullptr;
  WatcherNode* tail = nullptr;
  WatcherNode* freeNodes = nullptr;
  NodeBlock* blocks = nullptr;
  int count = 0;
};

WatcherList* gWatchers = nullptr;

// MemAlloc gives raw memory, so both fields of each node are set here. On failure the list is
// unchanged.
bool Grow(WatcherList* list) {
  auto* block = static_cast<NodeBlock*>(MemAlloc(sizeof(NodeBlock)));
  if (!block) return false;
  block->next = list->blocks;
  list->blocks = block;
  for (WatcherNode& node : block->nodes) {
    node.watcher = nullptr;
    node.next = list->freeNodes;
    list->freeNodes = &node;
  }
  return true;
}

// Null when the allocation fails; the next call tries again.
WatcherList* Holder() {
  if (!gWatchers) {
    void* block = MemAlloc(sizeof(WatcherList));
    if (block) gWatchers = ::new (block) WatcherList();
  }
  return gWatchers;
}

}  // namespace

// If the reference cannot be allocated, the watcher still holds the model, and IsDone then answers
// true, so the next poll takes the model off.
AttachWatcher::AttachWatcher(Model* attached, GameObject* target) : m_model(attached) {
  m_target = static_cast<TargetRef*>(MemAlloc(sizeof(TargetRef)));
  if (m_target) *m_target = TargetRef{target, target ? target->m_GUID : 0};
}

AttachWatcher::~AttachWatcher() { AttachWatcher::Release(); }

// Clearing both pointers makes a second call do nothing, which matters because PollAttachWatchers
// calls Release and the destructor then calls it again.
void AttachWatcher::Release() {
  if (m_model) {
    Render().DetachFirstPart(m_model);
    Render().ReturnModelInstance(m_model);
    m_model = nullptr;
  }
  if (m_target) {
    *m_target = TargetRef{nullptr, 0};
    MemFree(m_target);
    m_target = nullptr;
  }
}

// The identity catches a recycled object at the same address: with guid 41 remembered and 57 found
// there, the watcher is done even if the new object has full hit points.
bool AttachWatcher::IsDone() {
  if (!m_model) return true;
  const GameObject* target = m_target ? m_target->target : nullptr;
  return !(target && target->m_GUID == m_target->guid && target->m_hitPoints > 0);
}

bool AttachWatcher::IsKindOf(int id) const { return id == kClassAttachWatcher; }
int AttachWatcher::ClassId() const { return kClassAttachWatcher; }

TimedAttachWatcher::TimedAttachWatcher(int32_t expiryTick, Model* attached, GameObject* target)
    : AttachWatcher(attached, target), m_expiryTick(expiryTick) {}

void TimedAttachWatcher::Release() {
  AttachWatcher::Release();
  m_expiryTick = 0;
}

// The expiry tick itself counts as expired: with 500, the watcher is done at tick 500, not 501.
bool TimedAttachWatcher::IsDone() { return gGameTick >= m_expiryTick || AttachWatcher::IsDone(); }

bool TimedAttachWatcher::IsKindOf(int id) const {
  return id == kClassTimedAttachWatcher || AttachWatcher::IsKindOf(id);
}
int TimedAttachWatcher::ClassId() const { return kClassTimedAttachWatcher; }

void InitAttachWatchers() { Holder(); }

void AddAttachWatcher(AttachWatcher* watcher) {
  if (!watcher) return;
  WatcherList* list = Holder();
  if (!list || (!list->freeNodes && !Grow(list))) {
    delete watcher;  // no room to watch it: release it at once rather than lose it
    return;
  }
  WatcherNode* node = list->freeNodes;
  list->freeNodes = node->next;
  node->watcher = watcher;
  node->next = nullptr;
  if (list->tail) {
    list->tail->next = node;
  } else {
    list->head = node;
  }
  list->tail = node;
  ++list->count;
}

void PollAttachWatchers() {
  WatcherList* list = gWatchers;
  if (!list) return;
  WatcherNode* previous = nullptr;
  WatcherNode* node = list->head;
  while (node) {
    // Read ahead, because recycling the node overwrites its next with the free list.
    WatcherNode* next = node->next;
    if (node->watcher->IsDone()) {
      AttachWatcher* done = node->watcher;
      if (previous) {
        previous->next = next;
      } else {
        list->head = next;
      }
      // When the only node goes, previous is null, so head and tail both become null.
      if (list->tail == node) list->tail = previous;
      node->watcher = nullptr;
      node->next = list->freeNodes;
      list->freeNodes = node;
      --list->count;
      // The list is already consistent here, so nothing that runs during the release can meet the
      // finished watcher in it.
      done->Release();
      delete done;
    } else {
      previous = node;
    }
    node = next;
  }
}

void ClearAttachWatchers() {
  WatcherList* list = gWatchers;
  if (!list) return;
  // Taken out of the global first, so that during the deletions below the list counts as absent.
  gWatchers = nullptr;
  // Only the watcher is deleted; its node lives in a block until the next loop, so next can still
  // be read.
  for (WatcherNode* node = list->head; node; node = node->next) delete node->watcher;
  while (NodeBlock* block = list->blocks) {
    list->blocks = block->next;
    MemFree(block);
  }
  list->~WatcherList();
  MemFree(list);
}

int CountAttachWatchers() { return gWatchers ? gWatchers->count : 0; }
