/*
 * Implements a slider whose knob picture is dragged along a track, vertical when orientation is 0
 * and horizontal otherwise. Activate listens for a button press on the knob; DragStart then opens
 * a modal event manager that sends moves and the release to the slider until DragRelease closes
 * it. Position and value are converted both ways: PlaceKnob derives the knob rectangle from value,
 * DragMove derives value from the knob. The callbacks receive a pointer to the live value.
 */
#include "app/display/display_modes.h"
#include "ui/shell_widgets.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"
#include "ui/value_controls.h"

namespace {
constexpr int kTrackColour = 164;
constexpr int kDraggedTrackColour = 166;
}  // namespace

SliderGadget::SliderGadget(int32_t objectId, const char* knobBitmap, int trackWidth, int trackHeight,
                           SliderCallback change, int parameter, int orient, float initial, SliderCallback press,
                           SliderCallback release)
    : ButtonGadgetBase(objectId),
      orientation(orient),
      onPress(press),
      onRelease(release),
      onChange(change),
      param(parameter),
      value(initial) {
  knobPicture = new PictureGadget(knobBitmap, kPictureSurface, 0);
  knobPicture->colourKey = 254;
  knobPicture->SetBlitMode(kBlitColourKeyed);
  knobWidth = knobPicture->Width();
  knobHeight = knobPicture->Height();
  knob = knobPicture->rect;
  // The extra 4 pixels leave a 2-pixel margin at each end of the track, which ClampKnob relies on.
  rect = UiRect{0, 0, trackWidth + 4, trackHeight + 4};
}

SliderGadget::~SliderGadget() {
  // The release is reported while the knob and the frame still exist.
  if (dragging) DragRelease(0, 0, 0, 0);
  SliderGadget::Deactivate();
  delete knobPicture;
  knobPicture = nullptr;
  delete trackFrame;
  trackFrame = nullptr;
}

// Moves the knob without calling onChange, so a change handler may set the value without
// recursion.
void SliderGadget::SetValue(const float& v) {
  value = v;
  PlaceKnob();
}

int SliderGadget::MoveTo(int x, int y, int newDepth) {
  ScreenElement::MoveTo(x, y, newDepth);
  PlaceKnob();
  return 1;
}

void SliderGadget::ClampKnob(int p) {
  const int lo = orientation ? rect.left : rect.top;
  const int hi = orientation ? rect.right : rect.bottom;
  const int size = orientation ? knobWidth : knobHeight;
  int first, last;
  if (p > lo + 1 && p + size < hi - 1) {
    first = p;
    last = p + size - 1;
  } else if (p > lo + 1) {
    first = hi - 1 - size;
    last = hi - 1;
  } else {
    first = lo + 2;
    last = lo + 2 + size;
  }
  if (orientation) {
    knob.left = first;
    knob.right = last;
  } else {
    knob.top = first;
    knob.bottom = last;
  }
}

void SliderGadget::PlaceKnob() {
  // The vertical case writes the knob directly, without ClampKnob, so value is expected to lie
  // between 0 and 1 here.
  if (orientation == 0) {
    knob.top = rect.top + int(float(Height() - knobHeight) * value);
    knob.bottom = knob.top + knobHeight - 1;
    knob.left = rect.left;
    knob.right = rect.left + knobWidth - 1;
    return;
  }
  knob.top = rect.top + 2;
  knob.bottom = rect.top + 2 + knobHeight;
  ClampKnob(rect.left + int(float(Width() - knobWidth) * value));
}

void SliderGadget::SetTrackFrameColour(const int& colour) {
  // Only the first call has an effect. The frame is built at the slider's current rectangle and
  // MoveTo does not carry it along, so position the slider first.
  if (trackFrame) return;
  const UiRect r = orientation == 0 ? UiRect{rect.left, rect.top, rect.left + knobWidth + 1, rect.bottom}
                                    : UiRect{rect.left, rect.top, rect.right, rect.top + knobHeight + 3};
  trackFrame = new FramedPanel(r.right - r.left + 1, r.bottom - r.top + 1, colour, 0);
  trackFrame->MoveTo(r.left, r.top, trackFrame->depth);
}

int SliderGadget::Activate() {
  if (active || !gEventManager) return 0;
  active = 1;
  gEventManager->AddMouseRegion(this, RegionRect(knob), kMsgLButtonDown, Region(&SliderGadget::DragStart), 0);
  return 1;
}

int SliderGadget::Deactivate() {
  // The knob's region lives on the saved manager while a drag runs.
  if (dragging) DragRelease(0, 0, 0, 0);
  return ButtonGadgetBase::Deactivate();
}

int SliderGadget::DragStart(int x, int y, int, int) {
  if (dragging) return 0;
  CEventManager* modal = BeginModalManager();
  // Both regions cover the whole UI area, so the drag goes on when the pointer leaves the knob.
  const ResolutionMode& mode = CurrentResolution();
  dragScreen = dd::Rect{mode.uiLeft, mode.uiTop, mode.uiLeft + mode.uiWidth, mode.uiTop + mode.uiHeight};
  modal->AddMouseRegion(this, &dragScreen, kMsgMouseMove, Region(&SliderGadget::DragMove), 0);
  modal->AddMouseRegion(this, &dragScreen, kMsgLButtonUp, Region(&SliderGadget::DragRelease), 0);
  dragging = 1;
  // Remembers where inside the knob it was gripped, so the knob does not jump to the pointer on
  // the first move.
  grabX = x - knob.left;
  grabY = y - knob.top;
  // The press passes -1 in place of param, unlike the change and release callbacks.
  if (onPress) onPress(this, -1, &value);
  return 1;
}

int SliderGadget::DragMove(int x, int y, int, int) {
  if (!dragging) return 0;
  if (trackFrame) trackFrame->colour = kDraggedTrackColour;
  // d is the knob's offset from the track start and span its free travel: 50 of 200 gives 0.25.
  // Offset 2 is the first place ClampKnob allows and counts as 0, and a span of 0 or less also
  // gives 0 instead of a division by zero.
  int d, span;
  if (orientation) {
    ClampKnob(x - grabX);
    d = knob.left - rect.left;
    span = Width() - knobWidth;
  } else {
    ClampKnob(y - grabY);
    d = knob.top - rect.top;
    span = Height() - knobHeight;
  }
  // The knob's first position is exactly 0.
  value = d == 2 || span <= 0 ? 0.0f : float(d) / float(span);
  if (value > 1.0f) value = 1.0f;
  Invalidate();
  contentChanged = 1;
  if (onChange) onChange(this, param, &value);
  return 1;
}

int SliderGadget::DragRelease(int, int, int, int) {
  if (!dragging) return 0;
  // Cleared before anything else, so a callback that deactivates the slider finds no drag and
  // cannot end the modal manager twice.
  dragging = 0;
  EndModalManager(this);
  // Replaces whatever colour SetTrackFrameColour was given.
  if (trackFrame) trackFrame->colour = kTrackColour;
  if (onRelease) onRelease(this, param, &value);
  return 1;
}

int SliderGadget::Draw(dd::Surface* surface, int a, int b, const UiRect* clip) {
  if (knobPicture) {
    knobPicture->MoveTo(knob.left, knob.top, 0);
    UiRect part;
    // Without a clip rectangle the knob is not drawn at all.
    if (clip && IntersectUiRect(knobPicture->rect, *clip, &part)) knobPicture->Draw(surface, a, b, &part);
  }
  if (trackFrame) trackFrame->Draw(surface, a, b, clip);
  contentChanged = 0;
  return 1;
}
