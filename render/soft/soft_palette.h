#pragma once
// The screen palette of the software back-end: loaded at level start, put back on the primary
// surface whenever the display mode is set again, and read by the colour tables.

// Makes the base palette (and the level's rows 4, 13, 14 when levelPath is given) the screen
// palette and remembers the names; 0 when a file is missing or unusable.
int LoadSoftPalette(const char* basePath, const char* levelPath);
// The remembered palette made again and attached (after a mode change); 0 when none is known.
int ReapplySoftPalette();
