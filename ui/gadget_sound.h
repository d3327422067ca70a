#pragma once
// The sounds of the interactive gadgets: played panned by the gadget's place across the
// screen of the current resolution mode.

#include "ui/ui_object.h"

// The gadget's integer centre x divided by the right edge of the mode's full-screen rectangle.
float GadgetSoundPan(const UiRect& rect);
// True when the gadget lies wholly inside the mode's full-screen rectangle.
bool GadgetOnScreen(const UiRect& rect);
// Plays a sound (nothing for -1) panned by the gadget's place; flags 0.
void PlayGadgetSound(int soundId, const UiRect& rect);

// Tests see every gadget sound played (id and pan); null switches the recorder off.
using GadgetSoundRecorder = void (*)(int soundId, float pan);
void SetGadgetSoundRecorder(GadgetSoundRecorder recorder);
