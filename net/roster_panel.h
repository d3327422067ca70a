#pragma once
// The multiplayer roster panel: eight rows over the level, each a player and a line of text
// beside the player's name (the mission script fills the texts). The frame drawing shows it
// while Caps Lock is on in a network game; every row change made on one machine goes to the
// others, so all players see the same panel.

#include <cstdint>

constexpr int kRosterRows = 8;
constexpr int kRosterTextChars = 48;  // 47 characters and the terminator

struct RosterRow {
  int32_t player = -1;  // the player's slot, -1 = an empty row
  char text[kRosterTextChars] = "";
};

struct RosterPanel {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t rowHeight = 0;
  // Starts at 0 with the program and only grows.
  int32_t width = 0;
  RosterRow rows[kRosterRows];
  // Cleared at each level start, set by the first row change.
  int32_t rowsInitialised = 0;
};

extern RosterPanel gRosterPanel;

// At the HUD's start: every row its own slot and no text; the rectangle from HUD entries 29
// and 30, one row per active player.
void InitRosterPanel();
// Sets a row to the player (slot above 7: ignored) and the text (cut to 47 characters); a
// change goes to the peers unless it is itself being applied from a peer. Rows outside 0..7
// are ignored.
void SetRosterRow(int row, int playerSlot, const char* text);
// The row's player slot (-1 for an empty row or a row outside 0..7).
int GetRosterRowPlayer(int row);
// Draws the panel (the frame drawing calls it while Caps Lock is on in a network game).
void DrawRosterPanel();
// The level's start: the rows are laid out again and the first change clears them.
void ClearRosterPanelState();
