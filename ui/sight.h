#pragma once
// The sight of the player's tank.

// Allocates the sight with its defaults and makes it current.
void CreateSight();
// Frees the current sight; safe when there is none.
void DestroySight();
