#pragma once
// The table of resolution modes that every 2D and 3D screen lays itself out by, and the
// current mode. Rows 0 and 1 are the 2D display's own modes (320 × 240 and the front end's
// 640 × 480, both 8 bits per pixel); rows 2 to 4 are the sizes of the 3D back-ends.

#include <cstdint>

struct ResolutionMode {
  const char* overheadDir;  // overhead-map art
  const char* hudDir;
  const char* cockpitHudDir;
  const char* secondHudDir;
  const char* rearHudDir;
  int32_t width, height;
  int32_t centerX, centerY;
  float topBar, bottomBar;    // letterbox bars while the cinematic camera is current
  int32_t uiLeft, uiTop;      // 0 in every row
  int32_t uiWidth, uiHeight;  // the area the 2D front end and dialogs lay out in
  int32_t font;               // bitmap font number for this size (3 or more: the built-in one)
};

constexpr int kResolutionModeCount = 5;
extern ResolutionMode ResolutionModeTable[kResolutionModeCount];
// Index of the current row; 1 at start.
extern int gResolutionMode;

inline const ResolutionMode& CurrentResolution() { return ResolutionModeTable[gResolutionMode]; }

// What a mode change asks of the layers above the display: the 3D viewport and the soft text
// clip. Each may be left null while its layer does not exist.
struct ResolutionModeHooks {
  void (*restoreFullViewport)() = nullptr;
  void (*setSoftTextClipToScreen)() = nullptr;
};
void SetResolutionModeHooks(const ResolutionModeHooks& hooks);

// Makes row `index` current (out-of-range indices are refused); rows 0 and 1 set the 2D
// display to their size at 8 bits. Confines the cursor to the mode's screen and, during a
// level, centres it there.
void SetResolutionMode(int index);
