/*
 * Turns SDL events into messages, then hands them out through filters and a chain of hooks.
 * PumpEvents runs the listeners, polls SDL and shows each event to the observers before
 * TranslateSdlEvent acts on it. Key and mouse input is appended to gQueue, while window changes
 * call the registered procedure at once, from inside the pump. PeekMessage and GetMessage pump
 * first, then both take through TakeMessage. The key table changes during translation, so it can
 * run ahead of key messages still waiting in the queue.
 */
#include "platform/os/messages.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/cursor.h"
#include "platform/os/keycodes.h"
#include "platform/os/window.h"

namespace os {

namespace {

std::deque<Msg> gQueue;
// Quit is a flag rather than a queue entry, which lets queued messages that pass the filter go
// first.
bool gQuitPending = false;
int gQuitCode = 0;
std::unordered_map<void*, WindowProc> gProcs;

// Each entry lives on the heap because its address is the hook's handle, which must stay valid
// when gHooks grows or shifts.
struct HookEntry {
  MessageHookProc proc;
};
std::vector<std::unique_ptr<HookEntry>> gHooks;  // oldest first; the newest is called first

std::vector<SdlEventObserver> gObservers;
std::vector<PumpListener> gPumpListeners;

bool gKeyDown[256] = {};
bool gCapsLock = false;

// A null hwnd matches every window and a 0, 0 range matches every number. Otherwise both ends are
// included: 0x0100 to 0x0102 lets through WM_KEYDOWN, WM_KEYUP and WM_CHAR.
bool Matches(const Msg& m, void* hwnd, uint32_t filterMin, uint32_t filterMax) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return m.message >= filterMin && m.message <= filterMax;
}

// Runs one hook only; older ones are reached when that hook calls CallNextHook.
intptr_t CallHookFrom(size_t index, int code, uintptr_t wParam, Msg* msg) {
  if (index >= gHooks.size()) return 0;
  return gHooks[index]->proc(code, wParam, msg);
}

void RunHooks(unsigned remove, Msg* msg) {
  if (!gHooks.empty()) CallHookFrom(gHooks.size() - 1, HC_ACTION, remove & PM_REMOVE, msg);
}

// Takes (or looks at) the first message that passes the filter; false when there is none.
bool TakeMessage(Msg* msg, void* hwnd, uint32_t filterMin, uint32_t filterMax, unsigned remove) {
  for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
    // Work on a copy: the erase invalidates the iterator, and a hook may post and so change the
    // queue. When only peeking, a hook's edits reach the caller but not the queued entry.
    Msg m = *it;
    if (remove & PM_REMOVE) gQueue.erase(it);
    RunHooks(remove, &m);
    *msg = m;
    return true;
  }
  // The quit request comes after everything posted before it has been taken.
  if (gQuitPending && ((filterMin == 0 && filterMax == 0) ||
                       (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    // Reached when nothing queued passes the filter, so messages outside it may still be waiting.
    // The window handle is not checked, so quit also reaches a caller asking for one window's
    // messages.
    Msg m{nullptr, WM_QUIT, static_cast<uintptr_t>(gQuitCode), 0, GetTimeMs()};
    if (remove & PM_REMOVE) gQuitPending = false;
    RunHooks(remove, &m);
    *msg = m;
    return true;
  }
  return false;
}

bool SdlEventsRunning() { return SDL_WasInit(SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0; }

void WaitForEvents() {
  if (SdlEventsRunning() && !VirtualClockActive()) {
    // The null pointer leaves the event in SDL's queue for the next PumpEvents. The 10 ms limit
    // lets pump listeners run even when SDL stays silent.
    SDL_WaitEventTimeout(nullptr, 10);
  } else {
    SleepMs(1);
  }
}

uintptr_t MouseKeyFlags(uint32_t buttons) {
  uintptr_t flags = 0;
  if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  if (gKeyDown[VK_SHIFT]) flags |= MK_SHIFT;
  if (gKeyDown[VK_CONTROL]) flags |= MK_CONTROL;
  return flags;
}

void TranslateKey(const SDL_KeyboardEvent& key, bool down) {
  const uint32_t vk = VirtualKeyOfScancode(key.keysym.scancode);
  if (vk == 0) return;
  bool extended = false;
  const uint32_t scan = ScanCodeOfScancode(key.keysym.scancode, &extended);
  // Read before the table is overwritten, because bit 30 below reports the previous state.
  const bool wasDown = gKeyDown[vk];
  // Auto-repeat must not flip the toggle, or holding the key would switch it back and forth.
  if (down && vk == VK_CAPITAL && !key.repeat) gCapsLock = !gCapsLock;
  gKeyDown[vk] = down;
  // Alt held (or F10) makes a system key, as the desktop would.
  const bool alt = gKeyDown[VK_MENU] || (!down && vk == VK_MENU);
  const bool system = alt || vk == VK_F10;
  // The low word is a repeat count of 1. For scan code 0x1E without Alt, a first press gives
  // 0x001E0001, a repeat 0x401E0001 and a release 0xC01E0001.
  uint32_t lParam = 1u | (scan << 16);
  if (extended) lParam |= 1u << 24;
  if (alt) lParam |= 1u << 29;
  if (down ? wasDown || key.repeat : true) lParam |= 1u << 30;
  if (!down) lParam |= 1u << 31;
  uint32_t message;
  if (down) {
    message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
  } else {
    message = system ? WM_SYSKEYUP : WM_KEYUP;
  }
  PostMessage(MainWindowHandle(), message, vk, static_cast<intptr_t>(static_cast<int32_t>(lParam)));
}

// Remembered so that WM_ACTIVATE can carry the minimized state in its high word.
bool gMinimized = false;

void TranslateWindowEvent(const SDL_WindowEvent& w) {
  void* hwnd = MainWindowHandle();
  if (!hwnd) return;
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Activation is sent, never posted: the hook must not see it.
      SendMessage(hwnd, WM_ACTIVATEAPP, 1, 0);
      SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE | (gMinimized ? 0x10000u : 0u), 0);
      SendMessage(hwnd, WM_SETFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE | (gMinimized ? 0x10000u : 0u), 0);
      SendMessage(hwnd, WM_ACTIVATEAPP, 0, 0);
      SendMessage(hwnd, WM_KILLFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      gMinimized = true;
      SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      gMinimized = false;
      SendMessage(hwnd, WM_SIZE,
                  w.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Width goes in the low word and height in the high word: 800 by 600 becomes 0x02580320.
      SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MakeLParam(w.data1, w.data2));
      break;
    case SDL_WINDOWEVENT_MOVED:
      SendMessage(hwnd, WM_MOVE, 0, MakeLParam(w.data1, w.data2));
      break;
    case SDL_WINDOWEVENT_CLOSE:
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace

void SetWindowProc(void* hwnd, WindowProc proc) {
  if (!hwnd) return;
  if (proc) {
    gProcs[hwnd] = proc;
  } else {
    gProcs.erase(hwnd);
  }
}

WindowProc GetWindowProc(void* hwnd) {
  auto it = gProcs.find(hwnd);
  return it == gProcs.end() ? nullptr : it->second;
}

// A window procedure that handles WM_CLOSE without passing it on here prevents this default
// destruction.
intptr_t DefWindowProc(void* hwnd, uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_CLOSE) DestroyWindow(hwnd);
  return 0;
}

bool PostMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Msg m{hwnd, message, wParam, lParam, GetTimeMs()};
  // The wheel message, 0x020A, lies outside this range and takes the cursor position instead.
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) {
    // The int16_t cast restores the sign of positions left of or above the origin: 0xFFFB becomes
    // -5.
    m.pt.x = static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lParam)));
    m.pt.y = static_cast<int16_t>(HiWord(static_cast<uintptr_t>(lParam)));
  } else {
    int x = 0, y = 0;
    GetCursorPos(&x, &y);
    m.pt = {x, y};
  }
  gQueue.push_back(m);
  return true;
}

intptr_t SendMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowProc proc = GetWindowProc(hwnd);
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// A second call before the quit is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
  gQuitPending = true;
  gQuitCode = exitCode;
}

bool PeekMessage(Msg* msg, void* hwnd, uint32_t filterMin, uint32_t filterMax, unsigned remove) {
  if (!msg) return false;
  PumpEvents();
  return TakeMessage(msg, hwnd, filterMin, filterMax, remove);
}

bool GetMessage(Msg* msg, void* hwnd, uint32_t filterMin, uint32_t filterMax) {
  if (!msg) return false;
  for (;;) {
    PumpEvents();
    // The result is judged after the hooks have run, so a hook that rewrites the message number
    // also decides it. A filter that excludes WM_QUIT keeps the loop waiting through a quit
    // request.
    if (TakeMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
    WaitForEvents();
  }
}

bool TranslateMessage(const Msg* msg) {
  if (!msg) return false;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
  // Modifiers are read as they stand now, not as they were when the key message was posted. Ctrl
  // together with Alt does not count as Ctrl.
  const uint32_t ch = CharacterOfVirtualKey(static_cast<uint32_t>(msg->wParam), gKeyDown[VK_SHIFT],
                                            gCapsLock, gKeyDown[VK_CONTROL] && !gKeyDown[VK_MENU]);
  if (ch == 0) return false;
  // The character joins the end of the queue, behind messages already waiting, and keeps the key's
  // lParam.
  PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
  return true;
}

intptr_t DispatchMessage(const Msg* msg) {
  if (!msg || !msg->hwnd) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool MessagePending() {
  PumpEvents();
  return !gQueue.empty() || gQuitPending;
}

void WaitMessage() {
  while (!MessagePending()) WaitForEvents();
}

HookHandle SetMessageHook(MessageHookProc proc) {
  if (!proc) return nullptr;
  gHooks.push_back(std::make_unique<HookEntry>(HookEntry{proc}));
  return gHooks.back().get();
}

// Erasing the entry frees it, so the handle is dead afterwards and CallNextHook with it returns 0.
bool UnhookMessageHook(HookHandle hook) {
  auto it = std::find_if(gHooks.begin(), gHooks.end(),
                         [hook](const std::unique_ptr<HookEntry>& e) { return e.get() == hook; });
  if (it == gHooks.end()) return false;
  gHooks.erase(it);
  return true;
}

intptr_t CallNextHook(HookHandle hook, int code, uintptr_t wParam, Msg* msg) {
  // Finds the caller's own entry and runs the next older one: the hook at index 2 leads to index
  // 1, and index 0 ends the chain with 0.
  for (size_t i = gHooks.size(); i-- > 0;) {
    if (gHooks[i].get() == hook) return i == 0 ? 0 : CallHookFrom(i - 1, code, wParam, msg);
  }
  return 0;
}

bool MessageHookInstalled() { return !gHooks.empty(); }

void AddSdlEventObserver(SdlEventObserver observer) {
  // Duplicates are ignored, so an observer sees each event once.
  if (observer && std::find(gObservers.begin(), gObservers.end(), observer) == gObservers.end())
    gObservers.push_back(observer);
}

void RemoveSdlEventObserver(SdlEventObserver observer) {
  gObservers.erase(std::remove(gObservers.begin(), gObservers.end(), observer), gObservers.end());
}

void TranslateSdlEvent(const SDL_Event& event) {
  void* hwnd = MainWindowHandle();
  switch (event.type) {
    case SDL_QUIT:
      // The desktop (or an interrupt) asks the program to end: an orderly close; without a
      // window (a headless tool) the quit itself.
      if (hwnd) SendMessage(hwnd, WM_CLOSE, 0, 0);
      else PostQuitMessage(0);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      PostMessage(hwnd, WM_MOUSEMOVE, MouseKeyFlags(event.motion.state),
                  MakeLParam(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      uint32_t message = 0;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: break;
      }
      if (message) {
        // The button event names only the button that changed, so the full set of held buttons is
        // asked from SDL.
        PostMessage(hwnd, message, MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr)),
                    MakeLParam(event.button.x, event.button.y));
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      // One notch is 120 in the high word: a wheel.y of 1 gives 0x00780000 and -1 gives
      // 0xFF880000.
      PostMessage(hwnd, WM_MOUSEWHEEL,
                  static_cast<uintptr_t>(static_cast<uint32_t>(event.wheel.y * 120) << 16), 0);
      break;
    default:
      break;
  }
}

void AddPumpListener(PumpListener listener) {
  if (listener && std::find(gPumpListeners.begin(), gPumpListeners.end(), listener) == gPumpListeners.end())
    gPumpListeners.push_back(listener);
}

void RemovePumpListener(PumpListener listener) {
  gPumpListeners.erase(std::remove(gPumpListeners.begin(), gPumpListeners.end(), listener), gPumpListeners.end());
}

void PumpEvents() {
  // Iterates over a copy so that a listener can add or remove listeners during the call. Listeners
  // run even when SDL's events are not initialised.
  for (PumpListener listener : std::vector<PumpListener>(gPumpListeners)) listener();
  if (!SdlEventsRunning()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    for (SdlEventObserver observer : std::vector<SdlEventObserver>(gObservers)) observer(event);
    TranslateSdlEvent(event);
  }
}

bool IsKeyDown(uint32_t vk) { return vk < 256 && gKeyDown[vk]; }

int16_t GetKeyState(uint32_t vk) {
  // 0x8000 becomes the sign bit of the result, so a held key reads as negative.
  int state = IsKeyDown(vk) ? 0x8000 : 0;
  if (vk == VK_CAPITAL && gCapsLock) state |= 1;
  return static_cast<int16_t>(state);
}

// Window procedures, hooks, observers and pump listeners stay registered.
void ResetMessageQueue() {
  gQueue.clear();
  gQuitPending = false;
  gQuitCode = 0;
  std::fill(std::begin(gKeyDown), std::end(gKeyDown), false);
  gCapsLock = false;
  gMinimized = false;
}

}  // namespace os
