#pragma once
// The in-game menus laid over a running level: the pause menu, the mission panel and the
// yes/no box. They are UI toolkit widgets on the current event manager, drawn by the frame
// after the head-up display (not by the shell's display list), with one state word and four
// handler tables giving each state its activate, deactivate, close and draw work.

#include <cstdint>

#include "ui/ingame_backdrop.h"
#include "ui/ingame_menu_state.h"

class UiObject;

// The menu states; the numbering is fixed (the handler tables are indexed by state - 1).
constexpr int kMenuNone = 0;
constexpr int kMenuPause = 1;
constexpr int kMenuLoadGame = 2;
constexpr int kMenuSaveGame = 3;
constexpr int kMenuSuspended = 4;
constexpr int kMenuMission = 7;
constexpr int kMenuGraphics = 8;
constexpr int kMenuKeyOptions = 10;
constexpr int kMenuStates = 10;

// The input mode recorded when the pause menu opens, restored when the menus close (1 at
// start).
extern int32_t gSavedInputMode;
// Set by the shell before it opens a load or save menu itself.
extern int32_t gFileMenuFromShell;

using MenuHandler = void (*)();
extern MenuHandler gMenuActivateTable[kMenuStates];
extern MenuHandler gMenuDeactivateTable[kMenuStates];
extern MenuHandler gMenuCloseTable[kMenuStates];
extern MenuHandler gMenuDrawTable[kMenuStates];

// When a menu is up: CloseAllInGameMenus between two diagnostic lines; nothing at state 0.
void PopInGameMenus();
// Every state's close entry, 1 to 10 in order, then state 0.
void CloseAllInGameMenus();
// Per frame while a menu is up: the event manager's idle handlers, then the state's draw.
void UpdateInGameMenu();
// (0, -1, -1): swaps the current state with the suspended state 4 and back; returns 1. The
// key-binding list hands Escape to it during play.
int SuspendInGameMenu(int key, int lParam, int value);

// The pause menu (state 1): its panel and four buttons, built on opening, then activated for
// the current kind of game.
void OpenPauseMenu();
void ActivatePauseMenu();
void DeactivatePauseMenu();
void ClosePauseMenu();
void DrawPauseMenu();
// Deactivates the pause buttons that exist (the local player left the game).
void DisablePauseButtons();
// The pause buttons' actions and the confirmation's (button, message, value) -> 1.
int OnPauseMissionInfo(UiObject* button, int message, int value);
int OnPauseResume(UiObject* button, int message, int value);
int OnPauseQuit(UiObject* button, int message, int value);
int OnPauseRestart(UiObject* button, int message, int value);
int OnQuitYes(UiObject* button, int message, int value);
int OnQuitNo(UiObject* button, int message, int value);
// State 10 (key and sound options): nothing opens it, but every bulk close runs its close,
// which writes the key map and restores the saved input mode.
void CloseKeyOptionsMenu();
// A newly pressed joystick button for the key-binding list when it exists.
void UpdateMenuKeyBinding(int code);

// The mission panel (state 7): the mission's title, its objectives and a close button inside
// the pause panel, which takes the mission rectangle meanwhile.
void OpenMissionPanel();
void ActivateMissionPanel();
void DeactivateMissionPanel();
void CloseMissionPanel();
void DrawMissionPanel();
int OnMissionPanelClose(UiObject* button, int message, int value);
// State 8's close: the shared spin pictures.
void CloseGraphicsMenu();

// The yes/no box: the panel and its two buttons are made once and kept while it exists, the
// text anew each time. The actions get (button, message, value).
using MenuAction = int (*)(UiObject* object, int message, int param);
void ShowYesNoBox(const char* text, MenuAction yesAction, MenuAction noAction, const int* yesValue,
                  const int* noValue);
void CloseYesNoBox();
// Rectangles are four ints: left, top, right, bottom.
void DrawYesNoBox(const int32_t* clip);
