#pragma once
// The saved-games screen (34), which lists the campaign saves and resumes the mission a save
// holds or opens the campaign with its progress, and the training screen (79), which offers
// the three training missions. Both start their level through the run-level screen (55).

class ShellScreenManager;
class UiObject;

// The caption of the save last chosen in the saved-games list (a copy), null when none.
extern const char* gSelectedSaveName;

// Hides and deactivates the mission menu's buttons (the screens shown in their place).
void HideMissionMenuButtons(ShellScreenManager* manager);

int SavedGamesEnter(ShellScreenManager* manager);
int SavedGamesLeave(ShellScreenManager* manager);
// The list's refill routine (message 1001): one row per campaign save.
int FillSavedGameList(UiObject* list, int message, int value);
int OnSavedGameChosen(UiObject* item, int message, int value);
// Asks first; a yes deletes as the Delete key does.
int OnDeleteSavedGame(UiObject* button, int message, int value);
// Escape goes back; the Delete key (its extended key-down, never a typed ".") deletes the
// chosen save.
int SavedGamesKeyFunction(int key, int lParam, int value);
int OnLoadSavedGame(UiObject* button, int message, int value);

int TrainingEnter(ShellScreenManager* manager);
int TrainingLeave(ShellScreenManager* manager);
// Training mission n (1 to 3); the first one regenerates the tank's health.
int OnTrainingChosen(UiObject* button, int message, int n);
