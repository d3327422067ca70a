#pragma once
// The soft-text state: pen, clip, colours and the shimmer of the jitter styles; text is drawn
// in the current soft font into the locked 8-bit back buffer, or through the 3D back-end while
// the 3D display is open.

#include <cstdarg>
#include <cstddef>

#include "render/soft_text_draw.h"  // DrawSoftText

class SoftFont;

// Text colour (palette index, default 255) and background colour; transparent (the default)
// draws no background.
void SetSoftTextColour(int colour);
int GetSoftTextColour();
void SetSoftTextBackColour(int colour);
void SetSoftTextTransparent(int transparent);
// Clips the text to the rectangle (right and bottom exclusive) and switches clipping on.
void SetSoftTextClip(int left, int top, int right, int bottom);
// Sets the clip flag; 1 when it was on before.
int EnableSoftTextClip(int on);
void SetSoftTextPos(int x, int y);
void MoveSoftTextPos(int dx, int dy);

// The current font (the previous one comes back); current = default; the default font.
SoftFont* SetCurrentSoftFont(SoftFont* font);
void ResetCurrentSoftFont();
// Glyph height of the font (null: the current font); 0 without one.
int GetSoftFontHeight(const SoftFont* font);

// Sets the pen and draws.
void DrawSoftTextAt(int x, int y, const char* text);
// Formats into a 256-byte buffer and draws at the pen.
void PrintSoftText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into out (at most outSize bytes, always terminated); the length written.
int FormatSoftText(char* out, size_t outSize, const char* format, va_list args);

// Advances the shimmer phase (once per frame).
void StepSoftTextShimmer();
// Creates the shared effect tables when missing and, when the screen palette exists, builds
// their 256 x 16 blend tables toward the target colour from its entries.
void BuildSoftTextBlendTables(int count, int targetColour, int, int);
