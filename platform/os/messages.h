#pragma once
// The program's message queue in the manner of the Win32 one: message records with the
// Win32 message numbers, one queue of posted messages for the main thread, sent messages
// that go straight to the window procedure, the thread hook that sees every message taken
// from the queue, and the pump that turns SDL events into these records.

#include <cstdint>

#include "platform/os/vkeys.h"

union SDL_Event;

namespace os {

struct MsgPoint {
  int32_t x = 0, y = 0;
};

struct Msg {
  void* hwnd;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  uint32_t time;
  // The pointer when the message was posted, in picture coordinates (a mouse message's own
  // position).
  MsgPoint pt = {};
};

// Message numbers.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t MM_MCINOTIFY = 0x03B9;
constexpr uint32_t WM_USER = 0x0400;

// WM_ACTIVATE low word.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
constexpr uintptr_t WA_CLICKACTIVE = 2;
// WM_SIZE wParam.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
// Mouse message wParam flags.
constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;
constexpr uintptr_t MK_MBUTTON = 0x0010;
// PeekMessage removal flags.
constexpr unsigned PM_NOREMOVE = 0x0000;
constexpr unsigned PM_REMOVE = 0x0001;
// Hook codes.
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

constexpr uint32_t LoWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFF); }
constexpr uint32_t HiWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFF); }
constexpr intptr_t MakeLParam(int lo, int hi) {
  return static_cast<intptr_t>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}

using WindowProc = intptr_t (*)(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The window procedure of a window handle (the window layer registers its windows here).
void SetWindowProc(void* hwnd, WindowProc proc);
WindowProc GetWindowProc(void* hwnd);
// The default handling: WM_CLOSE destroys the window (which sends WM_DESTROY); others give 0.
intptr_t DefWindowProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Posting puts a message at the end of the queue (a null hwnd makes a thread message).
bool PostMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Sending calls the window procedure at once and returns its result; the hook never sees it.
intptr_t SendMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);

// Takes the next message (after pumping the SDL events). Each message taken goes through the
// hook first. PeekMessage returns false at once when nothing is queued; GetMessage waits and
// returns false for WM_QUIT. `hwnd` and the filter range are accepted as in Win32 (null / 0 0
// take everything).
bool PeekMessage(Msg* msg, void* hwnd, uint32_t filterMin, uint32_t filterMax, unsigned remove);
bool GetMessage(Msg* msg, void* hwnd, uint32_t filterMin, uint32_t filterMax);
// Posts the WM_CHAR (or WM_SYSCHAR) of a key-down message; true when it posted one.
bool TranslateMessage(const Msg* msg);
// Hands a message to its window procedure; thread messages go nowhere.
intptr_t DispatchMessage(const Msg* msg);
// Waits until a message is queued (pumping the SDL events meanwhile).
void WaitMessage();
// True when a message is queued (after pumping the SDL events).
bool MessagePending();

// The WH_GETMESSAGE-style hook of the main thread: called with HC_ACTION and the removal flag
// for every message taken by PeekMessage/GetMessage; it may change the message in place.
using MessageHookProc = intptr_t (*)(int code, uintptr_t wParam, Msg* msg);
using HookHandle = void*;
HookHandle SetMessageHook(MessageHookProc proc);
bool UnhookMessageHook(HookHandle hook);
intptr_t CallNextHook(HookHandle hook, int code, uintptr_t wParam, Msg* msg);
bool MessageHookInstalled();

// The SDL event pump: turns pending SDL events into posted and sent messages for the main
// window. Called by PeekMessage/GetMessage/WaitMessage; other layers (input) observe the
// raw events through an observer.
void PumpEvents();
using SdlEventObserver = void (*)(const SDL_Event& event);
void AddSdlEventObserver(SdlEventObserver observer);
void RemoveSdlEventObserver(SdlEventObserver observer);
// Called at the start of every pump, before the SDL events are read (the input script player
// hands in its due events there).
using PumpListener = void (*)();
void AddPumpListener(PumpListener listener);
void RemovePumpListener(PumpListener listener);
// Translates one SDL event (tests feed events here directly).
void TranslateSdlEvent(const SDL_Event& event);

// Whether a key is down now, by virtual-key code (kept from the key messages of the pump).
bool IsKeyDown(uint32_t vk);
// As on the desktop: the high bit while the key is down, bit 0 while a toggle key (Caps Lock)
// is on.
int16_t GetKeyState(uint32_t vk);

// Empties the queue and the key state (tests).
void ResetMessageQueue();

}  // namespace os
