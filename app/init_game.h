#pragma once
// The second start-up stage: the game's tables, pools, managers and player records. A step
// that fails ends the program.

void InitGame();
