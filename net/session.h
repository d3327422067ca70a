#pragma once
// The multiplayer session.

// 1 while a network game is being set up or played.
extern int gNetworkGame;
