/*
 * Routes front-end input and notices to objects by walking lists of records: message handlers
 * found by object ID, mouse regions tested against the pointer, and idle entries run in turn. Keys
 * take their own path, to one focus handler or key function and from there possibly to a fallback.
 * Handlers may unregister objects or end a modal manager while a pass is running, so idle entries
 * are then only marked, and deleting the manager waits until the pass depth is back to zero.
 * BeginModalManager puts a fresh manager in front, and EndModalManager brings the saved one back.
 */
#include "ui/event_manager.h"

#include <new>

#include "app/memory/memory.h"
#include "platform/os/debug.h"

CEventManager* gEventManager = nullptr;
CEventManager* gSavedEventManager = nullptr;

namespace {

struct HandlerPair {
  int message;
  UiMessageHandler handler;
};

// The object is borrowed: freeing an entry frees its handler pairs and leaves the object alone, so
// an object has to be unregistered before it goes away.
struct RegistryEntry {
  UiObject* object;
  PtrList handlers;
};

// The rectangle is borrowed too and must stay valid until the region is dropped. The inside flag
// remembers where the pointer was when last checked, so enter and leave fire on the crossing and
// not on every move.
struct MouseRegion {
  const dd::Rect* rect;
  int message;
  UiObject* object;
  UiRegionHandler handler;
  int userValue;
  int inside;
};

// An entry holds either an object with its member handler or a plain function with a null object;
// the removal code tells the two kinds apart by that null.
struct IdleEntry {
  UiObject* object;
  UiIdleHandler handler;
  UiIdleFunction function;
  int value;
  int removed;  // removed during an idle pass; freed after it
};

// Records are later released with MemFree, which runs no destructor, so T has to be plain data.
// The result is null when the allocation fails.
template <typename T>
T* NewRecord(const T& value) {
  void* block = MemAlloc(sizeof(T));
  return block ? ::new (block) T(value) : nullptr;
}

void FreeEntry(RegistryEntry* entry) {
  while (void* pair = PtrList::RemoveHead(&entry->handlers)) MemFree(pair);
  MemFree(entry);
}

// The Windows PtInRect rule: the right column and the bottom row are outside.
bool Contains(const dd::Rect* r, int x, int y) {
  // A null rectangle contains no point. With left 10 and right 20, x = 10 is inside and x = 20 is
  // not.
  return r && x >= r->left && x < r->right && y >= r->top && y < r->bottom;
}

// While a pass of the manager runs (idle pass or mouse dispatch) it is not destroyed at once.
struct PassScope {
  explicit PassScope(CEventManager* m) : manager(m) { ++manager->idlePassDepth; }
  ~PassScope() { --manager->idlePassDepth; }
  CEventManager* manager;
};

void DestroyIfEnded(CEventManager* manager) {
  if (manager->idlePassDepth == 0 && manager->destroyAfterPass) delete manager;
}

}  // namespace

CEventManager::~CEventManager() {
  while (void* e = PtrList::RemoveHead(&registry)) FreeEntry(static_cast<RegistryEntry*>(e));
  while (void* r = PtrList::RemoveHead(&regions)) MemFree(r);
  while (void* i = PtrList::RemoveHead(&idleEntries)) MemFree(i);
}

// Registering the same object and message again replaces the handler. A second object with an ID
// already in use is logged but still gets an entry of its own.
int CEventManager::Register(UiObject* object, int message, UiMessageHandler handler) {
  if (!handler || !object) return 0;
  for (PtrListNode* n = registry.head; n; n = n->next) {
    auto* entry = static_cast<RegistryEntry*>(n->data);
    if (entry->object->id != object->id) continue;
    if (entry->object != object) {
      DebugPrintf("CEventManager::Register - two different objects have the same ID %d.\n", object->id);
      continue;
    }
    for (PtrListNode* h = entry->handlers.head; h; h = h->next) {
      auto* pair = static_cast<HandlerPair*>(h->data);
      if (pair->message == message) {
        pair->handler = handler;
        return 1;
      }
    }
    HandlerPair* pair = NewRecord(HandlerPair{message, handler});
    if (!pair) return 0;
    if (!PtrList::AddHead(&entry->handlers, pair)) {
      MemFree(pair);
      return 0;
    }
    return 1;
  }
  RegistryEntry* entry = NewRecord(RegistryEntry{object, PtrList{}});
  HandlerPair* pair = NewRecord(HandlerPair{message, handler});
  // Whichever step failed, the pair is not in the entry's list yet, so it is freed separately and
  // FreeEntry finds no handlers to free.
  if (!entry || !pair || !PtrList::AddHead(&entry->handlers, pair)) {
    MemFree(pair);
    if (entry) FreeEntry(entry);
    return 0;
  }
  if (!PtrList::AddHead(&registry, entry)) {
    FreeEntry(entry);
    return 0;
  }
  return 1;
}

int CEventManager::AddMouseRegion(UiObject* object, const dd::Rect* rect, int message, UiRegionHandler handler,
                                  int userValue) {
  if (!handler) return 0;
  MouseRegion* region = NewRecord(MouseRegion{rect, message, object, handler, userValue, 0});
  if (!region) return 0;
  if (!PtrList::AddHead(&regions, region)) {
    MemFree(region);
    return 0;
  }
  return 1;
}

int CEventManager::AddIdleHandler(UiObject* object, UiIdleHandler handler, int value) {
  if (!handler) return 0;
  for (PtrListNode* n = idleEntries.head; n; n = n->next) {
    auto* e = static_cast<IdleEntry*>(n->data);
    // An entry marked as removed does not count as a duplicate, so a handler taken out during a
    // pass can be added again before the sweep.
    if (!e->removed && e->object == object && e->handler == handler && e->value == value) return 0;
  }
  IdleEntry* entry = NewRecord(IdleEntry{object, handler, nullptr, value, 0});
  if (!entry) return 0;
  if (!PtrList::AddHead(&idleEntries, entry)) {
    MemFree(entry);
    return 0;
  }
  return 1;
}

int CEventManager::AddIdleFunction(UiIdleFunction function, int value) {
  IdleEntry* entry = NewRecord(IdleEntry{nullptr, nullptr, function, value, 0});
  if (!entry) return 0;
  if (!PtrList::AddHead(&idleEntries, entry)) {
    MemFree(entry);
    return 0;
  }
  return 1;
}

void CEventManager::RemoveIdleEntry(PtrListNode* node) {
  auto* entry = static_cast<IdleEntry*>(node->data);
  if (idlePassDepth > 0) {
    // The pass may be standing on this node: it is swept after the pass.
    entry->removed = 1;
    return;
  }
  MemFree(entry);
  PtrList::RemoveNode(&idleEntries, node);
}

// Called only at pass depth zero, because it frees nodes that a running idle walk could be
// standing on.
void CEventManager::SweepIdleEntries() {
  for (PtrListNode* n = idleEntries.head; n;) {
    PtrListNode* next = n->next;
    auto* entry = static_cast<IdleEntry*>(n->data);
    if (entry->removed) {
      MemFree(entry);
      PtrList::RemoveNode(&idleEntries, n);
    }
    n = next;
  }
}

int CEventManager::RemoveIdleFunction(UiIdleFunction function) {
  for (PtrListNode* n = idleEntries.head; n; n = n->next) {
    auto* e = static_cast<IdleEntry*>(n->data);
    if (e->removed || e->object || e->function != function) continue;
    RemoveIdleEntry(n);
    return 1;
  }
  return 0;
}

void CEventManager::TellKeyTakerItLost() {
  // The notice may come from inside a key's dispatch (a handler that changes the key taker):
  // whether that key goes on to the fallback is the dispatch's own business.
  const auto outer = passKeyOn;
  passKeyOn = 0;
  // Key 0 with lParam -1 is the notice of loss. When there is a taker, the fallback hears it only
  // if passKeyOn was set during the taker's call; without a taker it goes straight to the
  // fallback.
  if (focusObject && focusHandler) (focusObject->*focusHandler)(0, -1, focusValue);
  else if (keyFunction) keyFunction(0, -1, keyValue);
  else passKeyOn = 1;
  if (passKeyOn && fallbackKeyFunction) fallbackKeyFunction(0, -1, fallbackKeyValue);
  passKeyOn = outer;
}

int CEventManager::SetFocusHandler(UiObject* object, UiFocusHandler handler, int value) {
  // This comes before the fields change because the notice is sent through them to the old taker.
  // LoseFocus follows only when the focus moves to a different object.
  TellKeyTakerItLost();
  if (focusObject && focusObject != object) focusObject->LoseFocus();
  focusObject = object;
  focusHandler = handler;
  focusValue = value;
  return 1;
}

int CEventManager::SetKeyFunction(UiKeyFunction function, int value) {
  TellKeyTakerItLost();
  focusObject = nullptr;
  focusHandler = nullptr;
  focusValue = -1;
  keyFunction = function;
  keyValue = value;
  return 1;
}

int CEventManager::SetFallbackKeyFunction(UiKeyFunction function, int value) {
  focusObject = nullptr;
  focusHandler = nullptr;
  focusValue = -1;
  fallbackKeyFunction = function;
  fallbackKeyValue = value;
  return 1;
}

int CEventManager::ClearKeyFunction(int) {
  keyFunction = nullptr;
  return 0;
}

void CEventManager::UnregisterObject(UiObject* object, int notify) {
  for (PtrListNode* n = registry.head; n; n = n->next) {
    auto* entry = static_cast<RegistryEntry*>(n->data);
    if (entry->object != object) continue;
    // Every broadcast in progress, nested ones included, that was about to visit this node is
    // moved past it before the node is freed.
    for (BroadcastCursor* c = broadcastCursors; c; c = c->outer)
      if (c->next == n) c->next = n->next;
    FreeEntry(entry);
    PtrList::RemoveNode(&registry, n);
    break;
  }
  for (PtrListNode* n = regions.head; n;) {
    PtrListNode* next = n->next;
    if (static_cast<MouseRegion*>(n->data)->object == object) {
      MemFree(n->data);
      PtrList::RemoveNode(&regions, n);
    }
    n = next;
  }
  for (PtrListNode* n = idleEntries.head; n;) {
    PtrListNode* next = n->next;
    auto* e = static_cast<IdleEntry*>(n->data);
    // The last test spares plain idle functions when the object passed in is null, since their own
    // object is null as well.
    if (!e->removed && e->object == object && e->object) RemoveIdleEntry(n);
    n = next;
  }
  if (object && object == focusObject) {
    // The notice goes out while the focus fields still name the object; clearing them first would
    // send it to the key function instead.
    if (notify) TellKeyTakerItLost();
    focusObject = nullptr;
    focusHandler = nullptr;
    focusValue = 0;
  }
}

int CEventManager::SendEvent(int id, int message, int param) {
  for (PtrListNode* n = registry.head; n; n = n->next) {
    auto* entry = static_cast<RegistryEntry*>(n->data);
    // The first entry with the ID decides: if it has no handler for the message the answer is 0,
    // and later entries are not tried.
    if (entry->object->id != id) continue;
    for (PtrListNode* h = entry->handlers.head; h; h = h->next) {
      auto* pair = static_cast<HandlerPair*>(h->data);
      if (pair->message == message) return (entry->object->*pair->handler)(param);
    }
    return 0;
  }
  return 0;
}

void CEventManager::BroadcastEvent(int message, int param) {
  // The next node is taken before the call: a handler may unregister its own object, or the
  // next one (which moves the cursor on).
  BroadcastCursor cursor{nullptr, broadcastCursors};
  broadcastCursors = &cursor;
  for (PtrListNode* n = registry.head; n; n = cursor.next) {
    cursor.next = n->next;
    auto* entry = static_cast<RegistryEntry*>(n->data);
    for (PtrListNode* h = entry->handlers.head; h; h = h->next) {
      auto* pair = static_cast<HandlerPair*>(h->data);
      if (pair->message == message) {
        (entry->object->*pair->handler)(param);
        // The handler may have unregistered its object and freed this entry, so nothing of the
        // entry is read after the call.
        break;
      }
    }
  }
  broadcastCursors = cursor.outer;
}

int CEventManager::DispatchMouseEvent(int message, int x, int y, int keys) {
  int result = 0;
  {
    PassScope pass(this);
    for (PtrListNode* n = regions.head; n; n = n->next) {
      auto* r = static_cast<MouseRegion*>(n->data);
      if (r->message != kMsgMouseLeave || !r->inside || Contains(r->rect, x, y)) continue;
      // The flag is written before the call and the walk ends after it, because the handler may
      // unregister the object and free this region. As a result one event reports at most one
      // leave, and likewise one enter in the next walk.
      r->inside = 0;
      (r->object->*r->handler)(x, y, keys, r->userValue);
      break;
    }
    if (!destroyAfterPass) {
      for (PtrListNode* n = regions.head; n; n = n->next) {
        auto* r = static_cast<MouseRegion*>(n->data);
        if (r->message != kMsgMouseEnter || r->inside || !Contains(r->rect, x, y)) continue;
        r->inside = 1;
        (r->object->*r->handler)(x, y, keys, r->userValue);
        break;
      }
    }
    if (!destroyAfterPass) {
      for (PtrListNode* n = regions.head; n; n = n->next) {
        auto* r = static_cast<MouseRegion*>(n->data);
        if (!Contains(r->rect, x, y)) {
          r->inside = 0;
          continue;
        }
        // This is also what readies a leave region. With a right edge of 50, an event at x = 49
        // sets the flag here, and the next event at x = 50 makes the first walk report the leave.
        r->inside = 1;
        if (r->message == message) {
          (r->object->*r->handler)(x, y, keys, r->userValue);
          result = 1;
          break;
        }
      }
    }
  }
  if (idlePassDepth == 0) SweepIdleEntries();
  // The manager may be deleted here, so this comes last and the result is returned from a local
  // variable.
  DestroyIfEnded(this);
  return result;
}

void CEventManager::RunIdleHandlers() {
  {
    PassScope pass(this);
    for (PtrListNode* n = idleEntries.head; n; n = n->next) {
      auto* e = static_cast<IdleEntry*>(n->data);
      if (e->removed) continue;
      if (e->handler) (e->object->*e->handler)(e->value);
      else if (e->function) e->function(e->object, kMsgIdle, e->value);
    }
  }
  if (idlePassDepth == 0) SweepIdleEntries();
  DestroyIfEnded(this);
}

int CEventManager::DispatchKeyEvent(int key, int lParam) {
  // A key taker swallows the key by default; the fallback sees it only if passKeyOn is set during
  // the call or nobody takes keys.
  passKeyOn = 0;
  if (focusObject && focusHandler) (focusObject->*focusHandler)(key, lParam, focusValue);
  else if (keyFunction) keyFunction(key, lParam, keyValue);
  else passKeyOn = 1;
  if (passKeyOn && fallbackKeyFunction) fallbackKeyFunction(key, lParam, fallbackKeyValue);
  return 0;
}

namespace {
// Added to the modal manager as an idle function, this keeps the idle work of the screen
// underneath running while the modal one has the input.
int RunSavedManagersIdle(UiObject*, int, int) {
  if (gSavedEventManager) gSavedEventManager->RunIdleHandlers();
  return 0;
}
}  // namespace

CEventManager* BeginModalManager() {
  gSavedEventManager = gEventManager;
  auto* modal = new CEventManager();
  gEventManager = modal;
  modal->AddIdleFunction(RunSavedManagersIdle, 0);
  return modal;
}

void EndModalManager(UiObject* owner) {
  if (!gSavedEventManager || gSavedEventManager == gEventManager) return;
  CEventManager* modal = gEventManager;
  gEventManager = gSavedEventManager;
  gSavedEventManager = nullptr;
  if (!modal) return;
  modal->UnregisterObject(owner, 0);
  // A handler called from the modal manager's own pass can get here. Deleting at once would free
  // the lists being walked, so the end of the outermost pass does it.
  if (modal->idlePassDepth > 0) modal->destroyAfterPass = 1;
  else delete modal;
}
