#pragma once
// The loading screen shown while a level starts.

// Shows it for that many steps.
void BeginLoadingScreen(int steps);
// Advances the bar one step (with a title when given) and flips.
void StepLoadingScreen(const char* text, const char* title);
// Ends it and frees its bitmaps.
void EndLoadingScreen();
