#pragma once
// What the front end keeps between levels: the level's own choices (world/level_choices.h),
// the level list's filter and the names of the level played.

#include <cstdint>

#include "world/level_choices.h"

// Level end: the eight per-player choice words and three related words cleared.
void ResetPlayerChoices();


// 1 while a video screen shows its still picture (or moved on) because its video is missing.
extern int32_t gVideoFallbackActive;

#include "app/core/app_globals.h"

class ListBoxGadget;
class UiObject;

// The level list's filter: 4 (the initial one), 5 or 6 on the level select screen; the
// multiplayer set-up sets 7, 8 or other values and puts 4 back.
extern int32_t gLevelTypeWord;
// The caption of the level item last chosen in a level list (the item owns it), null none.
extern const char* gSelectedLevelName;
// The running game belongs to a campaign.
extern int32_t gCampaignGame;
// A restart of the level was asked for (the pause menu); cleared before every PlayLevel.
extern int32_t gRestartLevel;
// The screen the debrief returns to (-1 none).
extern int32_t gReturnScreenCode;
// The level name as it was played: the level file name cut at its first ".".
constexpr int kPlayedLevelNameSize = 64;
extern char gPlayedLevelName[kPlayedLevelNameSize];

// Empties the list and appends one caption button per level file of gLevelFolder that the
// screen and type select (keywords of the level files, see level_select.cpp). Returns 1.
int FillLevelList(ListBoxGadget* list, int type);
// A level item was chosen: it becomes the level to play, the profile's last level, and its
// objectives fill the description box. Returns 1.
int OnLevelChosen(UiObject* item, int message, int param);
// The start button: 0 without a chosen level, else the level is named and screen 55 follows.
int OnStartLevel(UiObject* object, int message, int param);
// The folder button: "grids" <-> "custom", the list refilled.
int ToggleLevelFolder(UiObject* object, int message, int param);
// The level's funds (the multiplayer host option) and their two texts.
int SetLevelFunds(int value);
// The multiplayer tank list: the local player's tank unless it is marked ready. Returns 1.
int OnTankVariantChosen(int row);
// Whether the local player is marked ready in the multiplayer set-up (the set-up sets it).
extern int32_t gLocalPlayerReady;
