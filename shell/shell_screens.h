#pragma once
// The enter and leave steps of the shell's menu screens (rows of the screen table) and the
// routines they share.

class ShellScreenManager;
class UiObject;

// The level select screen (31) and the run-level screen (55).
int LevelSelectEnter(ShellScreenManager* manager);
int LevelSelectLeave(ShellScreenManager* manager);
int RunLevelEnter(ShellScreenManager* manager);
// Leaves the shell, plays the level (again while a restart is asked for) and rebuilds the
// shell for the debrief (or the main menu); a single-use idle function.
int RunLevelFromShell(UiObject*, int, int);
// What RunLevelFromShell plays a level with: the game's PlayLevel, which the game installs at
// start-up (until then one that plays nothing and fails; tests put their own in its place).
extern int (*gShellPlayLevel)();
// Refills the screen manager's level list (the first level chosen, or the start button
// disabled), the folder button's text for the folder shown.
int RefreshLevelList(int showingCustom);
// The information box at its standard size.
void ResetInfoBoxSize();
// The main menu as the sub-screens leave it: its title, picture, column and mission menu.
void RestoreMainMenu(ShellScreenManager* manager);
// The screen's own picture in place of the main-menu picture.
void ShowScreenPicture(ShellScreenManager* manager, const char* name);

// The mission menu (10), the options menu (13), the customize screen (22), the difficulty
// screen (19) and the campaign start menu (58).
int MissionMenuEnter(ShellScreenManager* manager);
int MissionMenuLeave(ShellScreenManager* manager);
int OptionsMenuEnter(ShellScreenManager* manager);
int OptionsMenuLeave(ShellScreenManager* manager);
int CustomizeEnter(ShellScreenManager* manager);
int CustomizeLeave(ShellScreenManager* manager);
int DifficultyEnter(ShellScreenManager* manager);
int DifficultyLeave(ShellScreenManager* manager);
int CampaignStartMenuEnter(ShellScreenManager* manager);
int CampaignStartMenuLeave(ShellScreenManager* manager);
// The difficulty choice (button value 0, 1 or 2).
int OnDifficultyChosen(UiObject* object, int message, int level);

// The sound screen (25).
int SoundScreenEnter(ShellScreenManager* manager);
int SoundScreenLeave(ShellScreenManager* manager);
// The key-assignment screen (16).
int KeyScreenEnter(ShellScreenManager* manager);
int KeyScreenLeave(ShellScreenManager* manager);
// The credits screen (28).
int CreditsEnter(ShellScreenManager* manager);
int CreditsLeave(ShellScreenManager* manager);
// The debrief (64, 112) and the two statistics pages (67, 70).
int DebriefScreen(ShellScreenManager* manager);
int LeaveDebriefPage(ShellScreenManager* manager);
int StatisticsPage1(ShellScreenManager* manager);
int LeaveStatisticsPage1(ShellScreenManager* manager);
int StatisticsPage2(ShellScreenManager* manager);
int LeaveStatisticsPage2(ShellScreenManager* manager);
// The shell's Enter key on the debrief pages: the continue button pressed; 1 when handled.
int DebriefPressContinue();

// The multiplayer set-up's calls (shell/mp_setup.h): the chosen level's network type, the
// local player's ready flag cleared, the set-up screen and its level list refreshed.
void UpdateLevelFileType();
void ForceUnready();
void RefreshMpSetupScreen();
void RefreshMpSetupLevelList(int showingCustom);
void RefreshHostOptions();
// The campaign's videos: 1 when one was played (shell/movie_widget.h).
int PlayCampaignVideo(const char* levelFileName, int kind);
// The credits video's enter (its leave is WonVideoLeave). The video screens of the training level, the campaign intro and briefing, the chapter won
// and the game won.
int CreditsVideoEnter(ShellScreenManager* manager);
int TrainingVideoEnter(ShellScreenManager* manager);
int TrainingVideoLeave(ShellScreenManager* manager);
int CampaignIntroVideoEnter(ShellScreenManager* manager);
int BriefingVideoEnter(ShellScreenManager* manager);
int CampaignVideoLeave(ShellScreenManager* manager);
int ChapterWonVideoEnter(ShellScreenManager* manager);
int GameWonVideoEnter(ShellScreenManager* manager);
int WonVideoLeave(ShellScreenManager* manager);
