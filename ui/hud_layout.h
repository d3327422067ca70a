#pragma once
// The HUD's layout: one rectangle (left, top, right, bottom) per HUD entry and layout row.
// Rows 0..4 are 320 x 240, 640 x 480 (twice), 800 x 600 and 1024 x 768; row 5 means no HUD is
// set up. Some cells hold only one or two numbers; their other fields are -1 or 0.

#include <array>
#include <cstdint>

constexpr int kHudEntryCount = 55;
constexpr int kHudRowCount = 5;
constexpr int kHudNoRow = 5;

// Entries read by the HUD, the message and status lines and the roster panel.
constexpr int kHudSmallMap = 3;
constexpr int kHudWeaponIcon = 12;
constexpr int kHudStrikeIcon = 15;
constexpr int kHudHealthBar = 22;
constexpr int kHudRosterPanel = 29;
constexpr int kHudRosterTextOffset = 30;
constexpr int kHudMessageLines = 31;
constexpr int kHudStatusLine = 36;
constexpr int kHudLargeMap = 46;
constexpr int kHudMapSquare = 47;
constexpr int kHudMapTextOffset = 48;
constexpr int kHudStrikeOption0 = 51;

struct HudRect {
  int32_t left, top, right, bottom;
};

// Cell 5 * entry + row.
extern const std::array<HudRect, kHudEntryCount * kHudRowCount> kHudLayout;

// The layout row of the level's HUD (5 while none is set up).
int GetHudRow();
void SetHudRow(int row);

// The entry's cell for the current HUD row; without a HUD, for the row of the current
// resolution mode. An entry outside 0..54 answers an empty rectangle.
const HudRect& GetHudRect(int entry);
// The entry's cell for the given row; an entry or row out of range answers an empty rectangle.
const HudRect& GetHudRectFor(int entry, int row);
