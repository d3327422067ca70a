#pragma once
// The key actions of the tank during play.

// In the game's input mode: the local tank's controls cleared, its weapons' firing stopped and
// its engine sounds stopped.
void ReleaseTankControls();
