#pragma once
// CEventManager: the message hub of the front end and the in-game menus. A registry of
// objects by id with a handler per message code, mouse regions, idle handlers and the routing
// of keys (focus handler, key function, fallback key function). The manager never owns or
// frees the objects it knows.

#include <cstdint>

#include "platform/display/types.h"
#include "app/memory/ptr_list.h"
#include "ui/ui_object.h"

// Message codes of the UI.
constexpr int kMsgMouseMove = 512;
constexpr int kMsgLButtonDown = 513;
constexpr int kMsgLButtonUp = 514;
constexpr int kMsgMouseEnter = 522;
constexpr int kMsgMouseLeave = 523;
constexpr int kMsgGotoScreen = 1000;
constexpr int kMsgListKey = 1001;
constexpr int kMsgRadioGroup = 1002;
constexpr int kMsgKeyPressed = 1006;
constexpr int kMsgSpinStep = 1008;
constexpr int kMsgIdle = 1010;
constexpr int kMsgPageScrollX = 1011;
constexpr int kMsgPageScrollY = 1013;

// Handlers are member functions of the object they are registered for (derived classes'
// functions are passed with static_cast).
using UiMessageHandler = int (UiObject::*)(int param);
using UiRegionHandler = int (UiObject::*)(int x, int y, int keys, int userValue);
using UiIdleHandler = int (UiObject::*)(int value);
using UiFocusHandler = int (UiObject::*)(int key, int lParam, int value);
using UiIdleFunction = int (*)(UiObject* object, int message, int value);
using UiKeyFunction = int (*)(int key, int lParam, int value);

class CEventManager : public MemObject {
 public:
  CEventManager() = default;
  // Frees every record of the manager (not the objects).
  ~CEventManager();
  CEventManager(const CEventManager&) = delete;
  CEventManager& operator=(const CEventManager&) = delete;

  // 0 for a null handler. A different object with the same id is registered as well (with a
  // diagnostic); messages to the id then reach the newer.
  int Register(UiObject* object, int message, UiMessageHandler handler);
  // The rectangle is read through the pointer at every event (GDI rule: right and bottom
  // outside), so a region follows its element.
  int AddMouseRegion(UiObject* object, const dd::Rect* rect, int message, UiRegionHandler handler, int userValue);
  int AddIdleHandler(UiObject* object, UiIdleHandler handler, int value);
  int AddIdleFunction(UiIdleFunction function, int value);
  int RemoveIdleFunction(UiIdleFunction function);
  int SetFocusHandler(UiObject* object, UiFocusHandler handler, int value);
  int SetKeyFunction(UiKeyFunction function, int value);
  int SetFallbackKeyFunction(UiKeyFunction function, int value);
  int ClearKeyFunction(int ignored);
  void UnregisterObject(UiObject* object, int notify);
  int SendEvent(int id, int message, int param);
  void BroadcastEvent(int message, int param);
  int DispatchMouseEvent(int message, int x, int y, int keys);
  // Every idle entry once, newest first. Entries removed during the pass (by themselves or
  // others) are skipped and freed after it; a manager ended during the pass is destroyed
  // after it (EndModalManager).
  void RunIdleHandlers();
  int DispatchKeyEvent(int key, int lParam);

  // Read by tests and the modal pattern.
  int32_t passKeyOn = 0;
  PtrList registry;
  PtrList regions;
  PtrList idleEntries;
  UiObject* focusObject = nullptr;
  UiFocusHandler focusHandler = nullptr;
  int32_t focusValue = 0;
  UiKeyFunction keyFunction = nullptr;
  int32_t keyValue = 0;
  UiKeyFunction fallbackKeyFunction = nullptr;
  int32_t fallbackKeyValue = 0;

  // Set while RunIdleHandlers runs (nesting depth) and when the manager is to be destroyed
  // after the pass.
  int32_t idlePassDepth = 0;
  int32_t destroyAfterPass = 0;

 private:
  // The registry node each running broadcast goes on with (innermost first); an entry that a
  // handler unregisters moves a cursor standing on it to the node after it.
  struct BroadcastCursor {
    PtrListNode* next;
    BroadcastCursor* outer;
  };
  BroadcastCursor* broadcastCursors = nullptr;

  void TellKeyTakerItLost();
  void RemoveIdleEntry(PtrListNode* node);
  void SweepIdleEntries();
};

// The current manager, and the one a modal drag saved (null when none).
extern CEventManager* gEventManager;
extern CEventManager* gSavedEventManager;

// The modal pattern: saves the current manager, makes a fresh one current and gives it an
// idle function that runs the saved manager's idle handlers. Returns the modal manager.
CEventManager* BeginModalManager();
// Ends the modal state of `owner`: unregisters it from the modal manager, destroys the
// manager (after the idle pass when one runs), makes the saved one current and clears the
// saved pointer. Nothing when no modal state runs.
void EndModalManager(UiObject* owner);
