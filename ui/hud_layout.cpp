// The HUD layout table and the current layout row.

#include "ui/hud_layout.h"

#include <cstddef>

#include "app/display/display_modes.h"

namespace {

constexpr HudRect kEmpty = {0, 0, 0, 0};

// One sparse table line: index is the entry's number in the full table, rows its cells in row
// order 0 to 4.
struct Entry {
  int index;
  HudRect rows[kHudRowCount];
};

// Only the entries the game reads; every other cell stays empty.
constexpr Entry kEntries[] = {
    {kHudSmallMap, {{250, 8, 314, 40}, {500, 16, 630, 146}, {500, 16, 630, 146}, {654, 16, -1, -1}, {830, 36, -1, -1}}},
    {kHudWeaponIcon, {{6, 12, 196, 122}, {506, 392, 590, 449}, {506, 392, 590, 449}, {97, 9, 457, 169}, {97, 9, 597, 234}}},
    {kHudStrikeIcon, {{6, 12, 196, 122}, {50, 392, 130, 451}, {50, 392, 130, 451}, {97, 9, 457, 169}, {97, 9, 597, 234}}},
    {kHudHealthBar, {{119, 227, 200, 236}, {158, 451, 473, 467}, {158, 451, 473, 467}, {343, 582, 460, 592}, {388, 746, 625, 759}}},
    {kHudRosterPanel, {{8, 64, 100, 51}, {33, 128, 453, 187}, {33, 128, 453, 187}, {45, 160, 570, 360}, {40, 204, 534, 404}}},
    {kHudRosterTextOffset, {{70, 7, -1, -1}, {140, 10, -1, -1}, {140, 10, -1, -1}, {140, 20, -1, -1}, {140, 10, -1, -1}}},
    {kHudMessageLines, {{110, 70, 210, 170}, {170, 90, 470, 390}, {170, 90, 470, 390}, {250, 150, 550, 450}, {362, 234, 662, 534}}},
    {kHudStatusLine, {{72, 193, 247, 222}, {154, 394, 478, 447}, {154, 394, 478, 447}, {225, 518, 575, 573}, {337, 681, 687, 736}}},
    {kHudLargeMap, {{50, 300, 10, 225}, {169, 20, 471, 322}, {169, 20, 471, 322}, {0, 512, 310, 573}, {5, 658, 412, 767}}},
    {kHudMapSquare, {{2, -1, -1, -1}, {4, -1, -1, -1}, {4, -1, -1, -1}, {5, -1, -1, -1}, {8, -1, -1, -1}}},
    {kHudMapTextOffset, {{2, -1, -1, -1}, {4, -1, -1, -1}, {4, -1, -1, -1}, {5, -1, -1, -1}, {8, -1, -1, -1}}},
    {kHudStrikeOption0, {{2, 0, 0, 0}, {6, 4, 38, 27}, {6, 4, 38, 27}, {5, 0, 0, 0}, {8, 0, 0, 0}}},
    {kHudStrikeOption0 + 1, {{2, 0, 0, 0}, {43, 6, 80, 25}, {43, 4, 80, 27}, {5, 0, 0, 0}, {8, 0, 0, 0}}},
    {kHudStrikeOption0 + 2, {{2, 0, 0, 0}, {6, 30, 40, 52}, {6, 30, 40, 52}, {5, 0, 0, 0}, {8, 0, 0, 0}}},
    {kHudStrikeOption0 + 3, {{2, 0, 0, 0}, {43, 30, 80, 52}, {43, 30, 80, 52}, {5, 0, 0, 0}, {8, 0, 0, 0}}},
};

// Spreads the sparse lines over the full table while compiling. The braces zero all cells first,
// so an entry without a line reads as an empty rectangle. The health bar, entry 22, lands for row
// 3 in cell 22 * 5 + 3 = 113.
constexpr std::array<HudRect, kHudEntryCount * kHudRowCount> MakeLayout() {
  std::array<HudRect, kHudEntryCount * kHudRowCount> cells{};
  for (const Entry& e : kEntries)
    for (int r = 0; r < kHudRowCount; ++r) cells[std::size_t(e.index * kHudRowCount + r)] = e.rows[r];
  return cells;
}

// Holds 0 to 5 only, since SetHudRow is its one writer; 5 makes GetHudRect fall back to the
// resolution mode.
int gHudRow = kHudNoRow;

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it, constexpr
// would keep the table private to this file.
constexpr std::array<HudRect, kHudEntryCount* kHudRowCount> kHudLayout = MakeLayout();

int GetHudRow() { return gHudRow; }
// A row out of range is not clamped to the nearest one: -1 and 7 both become 5, no HUD.
void SetHudRow(int row) { gHudRow = (row >= 0 && row < kHudRowCount) ? row : kHudNoRow; }

const HudRect& GetHudRectFor(int entry, int row) {
  // Entry and row are tested separately because a bad row can still give a valid cell number:
  // entry 3 with row 5 would be cell 20, which is entry 4's row 0.
  if (entry < 0 || entry >= kHudEntryCount || row < 0 || row >= kHudRowCount) return kEmpty;
  return kHudLayout[std::size_t(entry * kHudRowCount + row)];
}

const HudRect& GetHudRect(int entry) {
  // The resolution mode is passed on unchecked; GetHudRectFor answers an empty rectangle if it is
  // not a layout row.
  const int row = gHudRow != kHudNoRow ? gHudRow : gResolutionMode;
  return GetHudRectFor(entry, row);
}
