#pragma once
// The shell's modal message boxes and its notice panel, drawn and run without leaving the
// caller's code path, and the fallback key function of the shell and the in-game menus:
// Escape goes back one screen, and every key joins a 16-character ring searched for typed
// codes with hidden effects.

#include <cstdint>

// A modal panel of *width x *height in the palette colour *panelColour, centred, with the text
// and one button ("OK") or two (yes, no). Returns when a button is pressed or the program
// quits: 0 when the question was answered with the second button or ended by a quit, else 1
// (the one-button form always 1). Mouse and key messages reach only the box meanwhile.
int ShellMessageBox(const char* text, int* width, int* height, int twoButtons, const int* panelColour);
int ShowShellMessage(const char* text, int* width, int* height);
int AskShellQuestion(const char* text, int* width, int* height);
// Draws the panel with the text on both display buffers and returns at once.
void ShowShellNotice(const char* text, int* width, int* height, const int* panelColour);

// The fallback key function (value -1).
int ShellFallbackKeyFunction(int key, int lParam, int value);
// Searches a 16-character text for the typed codes; the first in table order acts.
void CheckTypedCodes(const char* text);
// Forgets the typed keys (tests).
void ResetTypedKeys();

// Flags set by typed codes (never cleared here).
extern int32_t gShowAllLevels;
extern int32_t gTankVariantList;
// Writes the next shell screenshot ("settings\\scrshts\\shellsht%d.tga"): the 3D display's
// picture while it is open, else the back buffer with the screen palette; the confirmation sound.
void WriteShellScreenshot();
// The shell screenshots' next number.
extern int32_t gShellScreenshotCounter;
