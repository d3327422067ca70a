#pragma once
// The shell's fonts: seven GDI fonts (stand-in faces of the display layer) and three bitmap
// soft fonts, alive from shell start to shell end.

namespace dd {
class Font;
}
class SoftFont;

constexpr int kShellGdiFonts = 7;
constexpr int kShellSoftFonts = 3;

// Creates the GDI fonts (a failed one leaves a null slot: text drawn with it uses the
// default font), loads the three soft fonts (an unreadable file leaves an empty font) and
// switches the UI to its 2D draw mode.
void CreateShellFonts();
// Destroys the soft fonts and deletes the GDI fonts, clearing every slot.
void FreeShellFonts();
// No range check: callers pass constants (0 ... 6 and 0 ... 2).
dd::Font* GetShellGdiFont(int index);
SoftFont* GetShellSoftFont(int index);
