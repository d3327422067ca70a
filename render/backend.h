#pragma once
// The renderer back-end: one flat set of operations that every game build implements once
// (Glide, Direct3D or the software renderer). Only the program start and exit operations are
// declared so far.

// Starts the 3D hardware; 0 when it cannot be used (the caller reports and stops).
int Init3D();
// Closes the 3D hardware; safe to call when it is closed already. Returns 1.
int Shutdown3D();
// Releases the 3D device while a level holds the display. Returns 1.
int Release3DDevice();

// 1 while a level holds the 3D display.
extern int g3DDisplayOpen;
