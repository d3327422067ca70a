#pragma once
// The debrief texts that the mission script's debrief statements keep.

// Clears the seven debrief lines, their values and the summary text (start-up).
void ClearDebriefTexts();
// Frees them (shutdown); safe when nothing is held.
void FreeDebriefTexts();
