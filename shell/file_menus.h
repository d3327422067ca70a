#pragma once
// The load and save game menus: a list of the campaign saves with LOAD and CANCEL, and a name
// field over the same list with SAVE and CANCEL. They are in-game menu states 2 and 3, and the
// campaign screen opens them too (with gFileMenuFromShell set), in its own layout.

class ButtonGadget;
class ListBoxGadget;
class TextEntryGadget;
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

// The menus' actions (row, message, value): 1 when they handled the press, else 0.
int OnLoadListPick(UiObject* row, int message, int value);
int OnLoadGame(UiObject* button, int message, int value);
int OnLoadCancel(UiObject* button, int message, int value);
int OnSaveListPick(UiObject* row, int message, int value);
int OnSaveNameEdited(UiObject* field, int message, int value);
int OnSaveNameEnter(UiObject* field, int message, int value);
int OnSaveGame(UiObject* button, int message, int value);
int OnSaveCancel(UiObject* button, int message, int value);

// The widgets of the open menus (null while closed).
extern ListBoxGadget* gLoadList;
extern ButtonGadget* gLoadButton;
extern ButtonGadget* gLoadCancelButton;
extern TextEntryGadget* gSaveNameField;
extern ListBoxGadget* gSaveList;
extern ButtonGadget* gSaveButton;
extern ButtonGadget* gSaveCancelButton;
// The caption of the row last picked in the load list (the row owns it); null on opening.
extern const char* gChosenFileName;

// The longest save name the name field takes.
constexpr int kSaveNameLength = 10;
