#pragma once
// The soft-text state: pen, clip, colours and the shimmer of the jitter styles; the text is
// drawn in the current soft font through the 3D back-end.

// Text colour (palette index, default 255) and background colour; transparent (the default)
// draws no background.
void SetSoftTextColour(int colour);
int GetSoftTextColour();
void SetSoftTextBackColour(int colour);
void SetSoftTextTransparent(int transparent);
// Clips the text to the rectangle (and switches clipping on).
void SetSoftTextClip(int left, int top, int right, int bottom);
// Draws at (x, y) in the current font.
void DrawSoftTextAt(int x, int y, const char* text);
// Advances the shimmer phase (once per frame).
void StepSoftTextShimmer();
// Rebuilds the 256 x 16 blend tables from the current palette toward a target colour.
void BuildSoftTextBlendTables(int count, int targetColour, int a, int b);
