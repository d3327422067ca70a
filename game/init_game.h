#pragma once
// The second start-up stage: the game's tables, pools, managers and player records. A step
// that fails ends the program.

void InitGame();

// Ends the program with a message naming the first string file that is missing: without them
// the game has nothing to show. Called before anything is written into the game folder.
void RequireStringFiles();
