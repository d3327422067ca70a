#pragma once
// The sound panel's CD track number: its idle refresh and its text.

#include <cstddef>
#include <cstdint>

class UiObject;

// Refreshes the track number at most once per 1000 ms (at once after a track change).
int TrackLabelIdle(UiObject*, int, int);
// "--" while the CD is not ready or is off, else the current track's number minus 1.
void TrackLabelText(char* out, std::size_t size);
extern uint32_t gTrackLabelTime;
extern int32_t gTrackLabelForced;
