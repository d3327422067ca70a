/*
 * Derives a gadget's stereo position from its rectangle and plays its sound there, reporting to
 * the recorder first when one is set.
 */
#include "ui/gadget_sound.h"

#include "app/display/display_modes.h"
#include "app/sound/sound_manager.h"

namespace {
GadgetSoundRecorder gRecorder = nullptr;

int ScreenRight() {
  const ResolutionMode& mode = CurrentResolution();
  return mode.uiLeft + mode.uiWidth;
}
}  // namespace

float GadgetSoundPan(const UiRect& rect) {
  const int right = ScreenRight();
  const int centre = rect.left + (rect.right - rect.left) / 2;
  // A gadget from 100 to 199 on a screen ending at 640 has centre 149 and pan about 0.23; a zero
  // right edge gives the middle.
  return right ? float(centre) / float(right) : 0.5f;
}

bool GadgetOnScreen(const UiRect& rect) {
  const ResolutionMode& mode = CurrentResolution();
  return rect.left >= mode.uiLeft && rect.top >= mode.uiTop && rect.right < mode.uiLeft + mode.uiWidth &&
         rect.bottom < mode.uiTop + mode.uiHeight;
}

void PlayGadgetSound(int soundId, const UiRect& rect) {
  if (soundId == -1) return;
  const float pan = GadgetSoundPan(rect);
  if (gRecorder) gRecorder(soundId, pan);
  PlaySoundPanned(soundId, &pan, 0);
}

void SetGadgetSoundRecorder(GadgetSoundRecorder recorder) { gRecorder = recorder; }
