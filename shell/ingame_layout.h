#pragma once
// Where the in-game menus put their widgets, one entry per resolution mode (0: 320 x 240,
// 1: the 8-bit 640 x 480, 2 to 4: the 3D modes 640 x 480, 800 x 600, 1024 x 768). A few base
// values are fixed; the rest are worked out from them once at program start.

#include <cstdint>

constexpr int kMenuModes = 5;

struct MenuRect {
  int32_t left, top, right, bottom;
};

extern const int32_t kMenuMargin[kMenuModes];
extern const int32_t kMenuFont[kMenuModes];
extern const int32_t kMenuButtonHeight[kMenuModes];
extern const int32_t kPausePanelWidth[kMenuModes];
extern const int32_t kPausePanelHeight[kMenuModes];
extern const int32_t kMenuCentringWidth[kMenuModes];
// Mode 0 centres on 200 lines, not 240.
extern const int32_t kMenuCentringHeight[kMenuModes];
extern const int32_t kPauseButtonYOffset[4][kMenuModes];
extern const int32_t kNameFieldFont[kMenuModes];

extern int32_t gPausePanelX[kMenuModes];
extern int32_t gPausePanelY[kMenuModes];
extern MenuRect gPauseRect[kMenuModes];
// The pause rectangle, but 180 lines high (135 to 315) in modes 1 and 2.
extern MenuRect gMissionRect[kMenuModes];
extern int32_t gPauseButtonWidth[kMenuModes];
extern int32_t gPauseButtonXOffset[4][kMenuModes];
extern int32_t gFileListX[kMenuModes];
extern int32_t gFileListY[kMenuModes];
extern int32_t gFileListWidth[kMenuModes];
extern int32_t gFileListHeight[kMenuModes];

// The current resolution mode, bounded to the tables.
int MenuMode();
