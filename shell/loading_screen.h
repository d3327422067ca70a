#pragma once
// The loading screen shown while a level starts.

#include <cstdint>

class PictureGadget;

// Alive between BeginLoadingScreen and EndLoadingScreen.
struct LoadingScreenState {
  int32_t steps = 0;
  int32_t completed = 0;
  PictureGadget* background = nullptr;  // media\dibs\loading\loadsoft.bmp
  PictureGadget* bar = nullptr;         // media\dibs\loading\barsoft.bmp, keyed on index 64
  int32_t barWidth = 0;
  int32_t active = 0;
  int32_t savedTextColour = 0;  // the soft-text colour before the screen, put back at its end
};
extern LoadingScreenState gLoadingScreen;

// Shows it for that many steps (at least one).
void BeginLoadingScreen(int steps);
// Advances the bar one step (never beyond the steps announced) and shows it on both buffers.
void StepLoadingScreen(const char* text, const char* title);
// Ends it and frees its pictures.
void EndLoadingScreen();
// The bar's width for the steps completed: at most the bar picture's width.
int LoadingBarWidth(const LoadingScreenState& state);
