#pragma once
// The in-game menus (pause, load, save) over a level.

#include <cstdint>

struct ScreenTriangle;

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

// 1 while the yes/no box is open; the HUD then leaves out the sight's reticle.
extern int32_t gInGameMenuUp;
int IsInGameMenuUp();

// The menus' translucent backdrop colour: red, green, blue 0..255 and alpha.
constexpr int kMenuRed = 23, kMenuGreen = 23, kMenuBlue = 19;
constexpr double kMenuAlpha = 125.0;
// Rectangles are four ints: left, top, right, bottom.
// Outer lines in palette colours 45 (top, left) and 39 (bottom, right), inner lines 28 and 27.
void DrawBevelFrame(const int32_t* rect);
// Fills two triangles covering the rectangle with a flat colour (nothing is drawn).
void FillTranslucentQuads(ScreenTriangle* tri[2], const int32_t* rect, int red, int green, int blue, double alpha);
void FillTranslucentQuadsDefault(ScreenTriangle* tri[2], const int32_t* rect);
// Draws the rectangle translucent at once (two of the frame's screen triangles); a box in
// palette colour 12 when no triangles are free.
void DrawTranslucentRect(const int32_t* rect);
void DrawTranslucentRectColor(const int32_t* rect, int red, int green, int blue, double alpha);
