// The event manager: registry, mouse regions, idle handlers, key routing and the modal pattern.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/debug.h"
#include "ui/event_manager.h"

namespace {

// Exercises CEventManager with Probe objects whose handlers append a line to gCalls, so a test can
// compare the whole sequence of calls with a list. Handlers are entered with calls such as
// Register, AddMouseRegion, AddIdleHandler and SetFocusHandler; events then go in through the
// send, broadcast, dispatch and idle calls. Some tests change the lists from inside a handler, to
// check that the pass in progress goes on correctly. The modal test works on the globals
// gEventManager and gSavedEventManager instead of the fixture's own manager, and the last test
// takes PtrList by itself.
std::vector<std::string> gCalls;

class Probe : public UiObject {
 public:
  explicit Probe(int objectId, const char* probeName) : UiObject(objectId), name(probeName) {}
  // The result tells which handler ran: for 5, First answers 15 and Second 25, so SendEvent can be
  // checked without the log.
  int First(int p) {
    gCalls.push_back(name + ".first " + std::to_string(p));
    return 10 + p;
  }
  int Second(int p) {
    gCalls.push_back(name + ".second " + std::to_string(p));
    return 20 + p;
  }
  int Region(int x, int y, int, int user) {
    gCalls.push_back(name + ".region " + std::to_string(user) + " " + std::to_string(x) + "," + std::to_string(y));
    return 1;
  }
  int Keys(int key, int lParam, int value) {
    gCalls.push_back(name + ".keys " + std::to_string(key) + " " + std::to_string(lParam) + " " +
                     std::to_string(value));
    return 1;
  }
  // With manager set, this takes the victim and then the object itself off the lists while the
  // pass that called it is still running.
  int Idle(int value) {
    gCalls.push_back(name + ".idle " + std::to_string(value));
    if (manager && victim) manager->UnregisterObject(victim, 0);
    if (manager && removeSelf) manager->UnregisterObject(this, 0);
    return 0;
  }
  // A message handler that unregisters the victim (and broadcasts again when asked).
  int Drop(int p) {
    gCalls.push_back(name + ".drop " + std::to_string(p));
    if (manager && victim) manager->UnregisterObject(victim, 0);
    // The message is 1001, not the 1000 that c is registered for, so the nested broadcast reaches
    // d and does not come back into c.
    if (manager && rebroadcast) manager->BroadcastEvent(1001, p);
    return 0;
  }
  void LoseFocus() override { gCalls.push_back(name + ".losefocus"); }

  std::string name;
  // While this is null, Idle and Drop only record; a test that wants the lists changed during a
  // pass sets it.
  CEventManager* manager = nullptr;
  UiObject* victim = nullptr;
  bool removeSelf = false;
  bool rebroadcast = false;
};

// static_cast may turn a pointer to a Probe member into one of its base class, but calling it is
// defined only when the object really is a Probe. The three helpers below rest on the same rule.
UiMessageHandler H(int (Probe::*f)(int)) { return static_cast<UiMessageHandler>(f); }
UiRegionHandler R() { return static_cast<UiRegionHandler>(&Probe::Region); }
UiFocusHandler F() { return static_cast<UiFocusHandler>(&Probe::Keys); }
UiIdleHandler I() { return static_cast<UiIdleHandler>(&Probe::Idle); }

int KeyFunction(int key, int lParam, int value) {
  gCalls.push_back("keyfn " + std::to_string(key) + " " + std::to_string(lParam) + " " + std::to_string(value));
  return 0;
}
int Fallback(int key, int lParam, int value) {
  gCalls.push_back("fallback " + std::to_string(key) + " " + std::to_string(lParam) + " " + std::to_string(value));
  return 0;
}

class UiCoreEventTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  // One test hands over the address of a local string, which is gone by now, so the capture must
  // be dropped before anything more is written to it.
  void TearDown() override { os::SetDebugCapture(nullptr); }
  CEventManager manager;
};

TEST_F(UiCoreEventTest, NullHandlersAreRefused) {
  Probe a(1, "a");
  dd::Rect r{0, 0, 10, 10};
  EXPECT_EQ(manager.Register(&a, 1000, nullptr), 0);
  EXPECT_EQ(manager.AddMouseRegion(&a, &r, 514, nullptr, 0), 0);
  EXPECT_EQ(manager.AddIdleHandler(&a, nullptr, 0), 0);
  // The refused Register must have left nothing that SendEvent could call.
  EXPECT_EQ(manager.SendEvent(1, 1000, 0), 0);
}

TEST_F(UiCoreEventTest, RegisteringAMessageAgainReplacesItsHandler) {
  Probe a(3, "a");
  EXPECT_EQ(manager.Register(&a, 1000, H(&Probe::First)), 1);
  EXPECT_EQ(manager.Register(&a, 1001, H(&Probe::First)), 1);
  EXPECT_EQ(manager.Register(&a, 1000, H(&Probe::Second)), 1);
  // Message 1000 now reaches Second, 20 + 5 = 25, while 1001 keeps First, 10 + 5 = 15. An
  // unregistered message or an unknown id gives 0.
  EXPECT_EQ(manager.SendEvent(3, 1000, 5), 25);
  EXPECT_EQ(manager.SendEvent(3, 1001, 5), 15);
  EXPECT_EQ(manager.SendEvent(3, 1002, 5), 0);
  EXPECT_EQ(manager.SendEvent(4, 1000, 5), 0);
}

TEST_F(UiCoreEventTest, TwoObjectsWithOneIdBothRegisterWithADiagnostic) {
  std::string log;
  os::SetDebugCapture(&log);
  Probe a(7, "a"), b(7, "b");
  manager.Register(&a, 1000, H(&Probe::First));
  manager.Register(&b, 1000, H(&Probe::First));
  EXPECT_NE(log.find("CEventManager::Register - two different objects have the same ID 7.\n"), std::string::npos);
  // SendEvent calls one object for an id, and b, registered last, is found first: 10 + 1 = 11. A
  // broadcast has no such stop and reaches both.
  EXPECT_EQ(manager.SendEvent(7, 1000, 1), 11);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.first 1"}));
  gCalls.clear();
  manager.BroadcastEvent(1000, 2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.first 2", "a.first 2"}));
}

// A broadcast handler that unregisters the next object to be called, itself or from inside a
// broadcast of its own: the broadcast goes on with the object after it.
TEST_F(UiCoreEventTest, ABroadcastGoesOnPastAnObjectItsHandlerUnregisters) {
  for (bool nested : {false, true}) {
    gCalls.clear();
    CEventManager m;
    Probe a(1, "a"), b(2, "b"), c(3, "c"), d(4, "d");
    m.Register(&a, 1000, H(&Probe::First));
    m.Register(&b, 1000, H(&Probe::First));
    m.Register(&c, 1000, H(&Probe::Drop));
    m.Register(&d, 1001, H(&Probe::Drop));
    // Newest first: d (not for 1000), c, then b, which c (or d inside c's broadcast) removes.
    c.manager = d.manager = &m;
    (nested ? d : c).victim = &b;
    c.rebroadcast = nested;
    m.BroadcastEvent(1000, 5);
    // In the nested round c broadcasts 1001, d removes b inside that inner pass, and the outer
    // pass must still step from c to a.
    const std::vector<std::string> expected =
        nested ? std::vector<std::string>{"c.drop 5", "d.drop 5", "a.first 5"}
               : std::vector<std::string>{"c.drop 5", "a.first 5"};
    EXPECT_EQ(gCalls, expected) << nested;
  }
}

TEST_F(UiCoreEventTest, ARegionFollowsItsMovingRectangleByThePtInRectRule) {
  Probe a(1, "a");
  dd::Rect r{10, 10, 20, 20};
  manager.AddMouseRegion(&a, &r, 514, R(), 4);
  struct Hit {
    int x, y, expected;
  };
  // The left and top edges belong to the region, the right and bottom ones do not: 10 and 19 hit,
  // 20 misses on either axis.
  for (const Hit& h : {Hit{10, 10, 1}, Hit{19, 19, 1}, Hit{20, 15, 0}, Hit{15, 20, 0}, Hit{9, 15, 0}})
    EXPECT_EQ(manager.DispatchMouseEvent(514, h.x, h.y, 0), h.expected) << h.x << "," << h.y;
  // The region looks at the caller's rectangle at each dispatch, so changing r moves it without a
  // new call. The rectangle must therefore live as long as the region is registered.
  r = dd::Rect{100, 100, 110, 110};
  EXPECT_EQ(manager.DispatchMouseEvent(514, 15, 15, 0), 0);
  EXPECT_EQ(manager.DispatchMouseEvent(514, 105, 105, 0), 1);
  EXPECT_EQ(manager.DispatchMouseEvent(513, 105, 105, 0), 0);
}

TEST_F(UiCoreEventTest, OneMoveGivesOneLeaveOneEnterAndTheDelivery) {
  Probe a(1, "a"), b(2, "b"), c(3, "c");
  dd::Rect ra{0, 0, 50, 50}, rb{50, 0, 100, 50};
  // Each user value repeats the region's message number, so the log shows which message was
  // delivered: 523 on leaving, 522 on entering, 512 for the move itself.
  manager.AddMouseRegion(&a, &ra, 523, R(), 523);
  manager.AddMouseRegion(&a, &ra, 522, R(), 522);
  manager.AddMouseRegion(&b, &rb, 523, R(), 523);
  manager.AddMouseRegion(&b, &rb, 522, R(), 522);
  manager.AddMouseRegion(&c, &rb, 512, R(), 512);
  manager.DispatchMouseEvent(512, 10, 10, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.region 522 10,10"}));
  gCalls.clear();
  // Going from x = 10 to x = 60 crosses from ra into rb, so a is left before b is entered, and the
  // move is delivered last. The next step to 61 stays inside rb and gives neither a leave nor an
  // enter.
  EXPECT_EQ(manager.DispatchMouseEvent(512, 60, 10, 0), 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.region 523 60,10", "b.region 522 60,10", "c.region 512 60,10"}));
  gCalls.clear();
  manager.DispatchMouseEvent(512, 61, 10, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.region 512 61,10"}));
}

TEST_F(UiCoreEventTest, TheNewestOverlappingRegionWins) {
  Probe a(1, "a"), b(2, "b");
  dd::Rect r{0, 0, 50, 50};
  manager.AddMouseRegion(&a, &r, 514, R(), 1);
  manager.AddMouseRegion(&b, &r, 514, R(), 2);
  manager.DispatchMouseEvent(514, 5, 5, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.region 2 5,5"}));
}

struct KeyCase {
  const char* name;
  bool focus, keyFunction, fallback;
  // The expected log, with the key as its character code: 'x' is 120.
  std::vector<std::string> calls;
};

class UiCoreKeyRouting : public ::testing::TestWithParam<KeyCase> {};

TEST_P(UiCoreKeyRouting, FocusOverKeyFunctionOverFallback) {
  gCalls.clear();
  const KeyCase& k = GetParam();
  CEventManager m;
  Probe text(5, "text");
  if (k.fallback) m.SetFallbackKeyFunction(Fallback, 3);
  if (k.keyFunction) m.SetKeyFunction(KeyFunction, 2);
  // The focus handler has to come last, because SetKeyFunction takes the keys away from a focus
  // object and the first case would then lose its focus.
  if (k.focus) m.SetFocusHandler(&text, F(), 1);
  // Setting a new taker can call the old one, so the log is emptied just before the key is sent.
  gCalls.clear();
  EXPECT_EQ(m.DispatchKeyEvent('x', 77), 0);
  EXPECT_EQ(gCalls, k.calls);
  // Only a focus handler or a key function counts as taking the key; with the fallback alone
  // passKeyOn is still 1.
  EXPECT_EQ(m.passKeyOn, !k.focus && !k.keyFunction ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    UiCoreKeys, UiCoreKeyRouting,
    ::testing::Values(KeyCase{"FocusAndKeyFunction", true, true, true, {"text.keys 120 77 1"}},
                      KeyCase{"KeyFunctionOnly", false, true, true, {"keyfn 120 77 2"}},
                      KeyCase{"FallbackOnly", false, false, true, {"fallback 120 77 3"}},
                      KeyCase{"Nothing", false, false, false, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(UiCoreEventTest, ANewFocusTellsTheOldTakerAndItsObject) {
  Probe a(1, "a"), b(2, "b");
  manager.SetFocusHandler(&a, F(), 8);
  EXPECT_EQ(gCalls, (std::vector<std::string>{}));  // nobody held the keys, no fallback
  // The old taker hears of its loss through its own key handler, with key 0, lParam -1 and its
  // value 8, and then through LoseFocus.
  manager.SetFocusHandler(&b, F(), 9);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.keys 0 -1 8", "a.losefocus"}));
  gCalls.clear();
  // A key function that takes over sends b the same closing key call but no LoseFocus, and leaves
  // focusValue at -1.
  manager.SetKeyFunction(KeyFunction, 4);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.keys 0 -1 9"}));
  EXPECT_EQ(manager.focusValue, -1);
  EXPECT_EQ(manager.ClearKeyFunction(123), 0);
  EXPECT_EQ(manager.keyFunction, nullptr);
}

TEST_F(UiCoreEventTest, UnregisteringTheFocusObjectNotifiesOnlyWhenAsked) {
  Probe a(1, "a");
  manager.SetFocusHandler(&a, F(), 6);
  // With 0 the object goes silently and focusValue ends at 0. With 1, below, it gets the closing
  // key call, again without LoseFocus.
  manager.UnregisterObject(&a, 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(manager.focusObject, nullptr);
  EXPECT_EQ(manager.focusValue, 0);
  manager.SetFocusHandler(&a, F(), 6);
  gCalls.clear();
  manager.UnregisterObject(&a, 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.keys 0 -1 6"}));
}

TEST_F(UiCoreEventTest, UnregisterRemovesTheEntryRegionsAndIdleEntries) {
  Probe a(1, "a");
  dd::Rect r{0, 0, 10, 10};
  manager.Register(&a, 1000, H(&Probe::First));
  manager.AddMouseRegion(&a, &r, 514, R(), 0);
  manager.AddIdleHandler(&a, I(), 0);
  manager.UnregisterObject(&a, 0);
  EXPECT_EQ(manager.SendEvent(1, 1000, 0), 0);
  EXPECT_EQ(manager.DispatchMouseEvent(514, 1, 1, 0), 0);
  manager.RunIdleHandlers();
  EXPECT_TRUE(gCalls.empty());
}

int gIdleFunctionCalls = 0;
// A plain function has no object, so it is called with null and message 1010. Adding the value
// shows the number of calls: one call with 5 gives 5, two would give 10.
int IdleFunction(UiObject* object, int message, int value) {
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(message, 1010);
  gIdleFunctionCalls += value;
  return 0;
}

TEST_F(UiCoreEventTest, IdleEntriesRunNewestFirstAndRefuseDuplicateHandlers) {
  Probe a(1, "a"), b(2, "b");
  gIdleFunctionCalls = 0;
  EXPECT_EQ(manager.AddIdleHandler(&a, I(), 1), 1);
  // The same handler for the same object is refused, while b may use that handler too, so the
  // object is part of the comparison.
  EXPECT_EQ(manager.AddIdleHandler(&a, I(), 1), 0);
  EXPECT_EQ(manager.AddIdleHandler(&b, I(), 2), 1);
  EXPECT_EQ(manager.AddIdleFunction(IdleFunction, 5), 1);
  manager.RunIdleHandlers();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.idle 2", "a.idle 1"}));
  EXPECT_EQ(gIdleFunctionCalls, 5);
  EXPECT_EQ(manager.RemoveIdleFunction(IdleFunction), 1);
  EXPECT_EQ(manager.RemoveIdleFunction(IdleFunction), 0);
}

TEST_F(UiCoreEventTest, IdleEntriesRemovingThemselvesAndOthersDuringThePass) {
  Probe a(1, "a"), b(2, "b"), c(3, "c");
  manager.AddIdleHandler(&a, I(), 1);
  manager.AddIdleHandler(&b, I(), 2);
  manager.AddIdleHandler(&c, I(), 3);
  // c runs first and removes itself and b: the pass goes on to a, b is not called.
  c.manager = &manager;
  c.removeSelf = true;
  c.victim = &b;
  manager.RunIdleHandlers();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.idle 3", "a.idle 1"}));
  gCalls.clear();
  // A second pass shows that the removals last and that a is still linked in.
  manager.RunIdleHandlers();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.idle 1"}));
  // The removed entries are gone: they can be added again.
  EXPECT_EQ(manager.AddIdleHandler(&b, I(), 2), 1);
}

// A modal drag: the owner's idle handler ends the modal state from inside the saved manager's
// pass, which runs inside the modal manager's own pass.
class Dragger : public UiObject {
 public:
  Dragger() : UiObject(9) {}
  // The count is kept in the owner, which outlives the modal manager that EndModalManager
  // destroys, so the test can read it afterwards.
  int Tick(int) {
    ++ticks;
    if (endNow) EndModalManager(this);
    return 0;
  }
  int Up(int, int, int, int) {
    EndModalManager(this);
    return 1;
  }
  int ticks = 0;
  bool endNow = false;
};

TEST_F(UiCoreEventTest, AModalManagerSavesAndRestoresTheCurrentOne) {
  CEventManager* shell = new CEventManager();
  // The shell has to be current before BeginModalManager, which moves gEventManager to
  // gSavedEventManager and puts the new manager in its place.
  gEventManager = shell;
  Dragger owner;
  shell->AddIdleHandler(&owner, static_cast<UiIdleHandler>(&Dragger::Tick), 0);
  CEventManager* modal = BeginModalManager();
  EXPECT_EQ(gEventManager, modal);
  EXPECT_EQ(gSavedEventManager, shell);
  dd::Rect screen{0, 0, 640, 480};
  modal->AddMouseRegion(&owner, &screen, 514, static_cast<UiRegionHandler>(&Dragger::Up), 0);
  modal->RunIdleHandlers();  // runs the shell's idle handlers through the saved pointer
  EXPECT_EQ(owner.ticks, 1);
  owner.endNow = true;
  modal->RunIdleHandlers();  // ends (and destroys) the modal manager inside its own pass
  EXPECT_EQ(owner.ticks, 2);
  EXPECT_EQ(gEventManager, shell);
  EXPECT_EQ(gSavedEventManager, nullptr);
  // Ending again does nothing.
  EndModalManager(&owner);
  EXPECT_EQ(gEventManager, shell);
  // A drag ended by its mouse-up region.
  owner.endNow = false;
  CEventManager* second = BeginModalManager();
  // The first region belonged to the first modal manager, so the second drag has to add its own.
  second->AddMouseRegion(&owner, &screen, 514, static_cast<UiRegionHandler>(&Dragger::Up), 0);
  // The handler ends the modal state while this dispatch is still running, and its 1 must still
  // come back to the caller.
  EXPECT_EQ(second->DispatchMouseEvent(514, 5, 5, 0), 1);
  EXPECT_EQ(gEventManager, shell);
  // The global is cleared before the delete so that it does not point to a destroyed manager.
  gEventManager = nullptr;
  delete shell;
}

TEST(UiCorePtrList, AddHeadAndRemoveHeadKeepBothEnds) {
  PtrList list;
  int a = 1, b = 2;
  EXPECT_EQ(PtrList::RemoveHead(&list), nullptr);
  PtrListNode* na = PtrList::AddHead(&list, &a);
  PtrList::AddHead(&list, &b);
  EXPECT_EQ(list.tail, na);
  EXPECT_EQ(PtrList::RemoveHead(&list), &b);
  EXPECT_EQ(list.head, na);
  // With b gone, a is both head and tail, and its prev must be null or a walk backwards would
  // reach the removed node.
  EXPECT_EQ(na->prev, nullptr);
  EXPECT_EQ(PtrList::RemoveHead(&list), &a);
  EXPECT_EQ(list.head, nullptr);
  // Removing the last node has to reset the tail as well as the head, or the tail would still
  // point to a node no longer in the list.
  EXPECT_EQ(list.tail, nullptr);
}

}  // namespace
