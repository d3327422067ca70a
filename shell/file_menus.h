#pragma once
// The load and save game menus: a list of the campaign saves with LOAD and CANCEL, and a name
// field over the same list with SAVE and CANCEL. They are in-game menu states 2 and 3, and the
// campaign screen opens them too (with gFileMenuFromShell set), in its own layout.

class UiObject;

void OpenLoadGameMenu();
void ActivateLoadGameMenu();
void DeactivateLoadGameMenu();
void CloseLoadGameMenu();
void DrawLoadGameMenu();

void OpenSaveGameMenu();
void ActivateSaveGameMenu();
void DeactivateSaveGameMenu();
void CloseSaveGameMenu();
void DrawSaveGameMenu();

// Presses the CANCEL of the open load or save menu (the shell's Escape): 1 when one was open.
int CancelOpenFileMenu();
