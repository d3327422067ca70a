#pragma once
// The in-game menus (pause, load, save) over a level.

// 0 while no in-game menu is open.
extern int32_t gInGameMenuState;
inline bool InGameMenuUp() { return gInGameMenuState != 0; }

// Closes every menu state when a menu is up; CloseAllInGameMenus without the test.
void PopInGameMenus();
void CloseAllInGameMenus();
// The pause panel: opened, then its buttons activated for the current kind of game.
void OpenPauseMenu();
void ActivatePauseMenu();
// Per frame while a menu is up: the event manager's idle handlers and the menu's update.
void UpdateInGameMenu();
// (0, -1, -1): switches between the current in-game menu and the empty menu state; the
// key-binding list hands Escape to it during play.
int SuspendInGameMenu(int key, int lParam, int value);
