#pragma once
// The small go-to routines the shell screens install: a timed go-to (after 5 s), a key
// function and a single-use idle function that go to a screen, the whole-screen click region,
// and the main menu's own pieces (its buttons, its enter step, the title screen, the lobby
// check and the CD fade).

#include <cstdint>

class UiObject;
class ShellScreenManager;

// After at least 5000 ms since its start (the start is then reset) it goes to its code.
constexpr uint32_t kTimedGoToMs = 5000;
extern uint32_t gTimedGoToStart;
int TimedGoToIdle(UiObject*, int, int code);
// Removes the single-use go-to idle function, then goes to the code.
int GoToKeyFunction(int key, int lParam, int code);
// Removes itself, then goes to its code.
int SingleUseGoToIdle(UiObject*, int, int code);
// A button or region handler that goes to its parameter's code.
int GoToHandler(UiObject*, int, int code);

// The click region (id 362) over the whole screen that sends the code to the controller; it
// lives in the screen manager's click-region slot. Removed again by FreeClickRegion.
void CreateClickRegion(ShellScreenManager* manager, int code);
void FreeClickRegion(ShellScreenManager* manager);

// Makes the screen palette from a picture of the archives and rebuilds the soft-text blend
// tables for it.
void LoadShellPalette(const char* name);

// The main menu's column: the title caption 80, the buttons 81-84 and the quit button 85.
void BuildMainMenuButtons(ShellScreenManager* manager);
void HideMainMenuButtons(int withTitle, int withQuit);
// Everything of the main menu off the screen: its six column widgets, the grid boxes and its
// picture (for the pages and videos that take the whole screen).
void HideWholeMainMenu(ShellScreenManager* manager);
void SetTitleCaption(uint32_t stringId);

// The CD music's fade to a play-list entry over 50 idle passes; RemoveCdFade stops it.
void FadeToCdTrack(int entry);
void RemoveCdFade();

// The screens' steps.
int MainMenuEnter(ShellScreenManager* manager);
int TitleScreenEnter(ShellScreenManager* manager);
int TitleScreenLeave(ShellScreenManager* manager);
int MakerLogoEnter(ShellScreenManager* manager);
int StudioLogoEnter(ShellScreenManager* manager);
int IntroVideoEnter(ShellScreenManager* manager);
int IntroVideoLeave(ShellScreenManager* manager);
int LogoVideoLeave(ShellScreenManager* manager);
