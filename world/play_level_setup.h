#pragma once
// The level's set-up before its world is built: the level file and objectives, the players'
// level state and their start slots.

// The level file and its objectives; 1, or 0 when the level file cannot be read.
int SetupLevel();
// Seats the active players on start slots: 1, or 0 when the start file's slots cannot be
// read (the end message says why).
int AssignPlayerSlots();
