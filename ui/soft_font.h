#pragma once
// The bitmap ("soft") fonts drawn by the 3D back-end.

class SoftFont {
 public:
  // Builds the font's random colour tables for the jitter styles.
  void BuildEffectTables(int colourBase, int colourCount);
};

// Loads a soft font (the built-in 5 x 5 font for null) and makes it the default and
// current font.
void SelectSoftFont(const char* fontFile);
SoftFont* GetDefaultSoftFont();
// Frees the default soft font and the shared effect tables (shutdown); safe to repeat.
void FreeSoftFont();
