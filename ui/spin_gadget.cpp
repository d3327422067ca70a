/*
 * Builds a stepper for an integer owned elsewhere, and an on/off variant, out of two arrow
 * buttons, two captions and a shared background. The arrows are given the gadget's own object id
 * with kMsgSpinStep and +1 or -1; Step, registered for that message, writes the new value through
 * valueRef, refreshes the caption and calls onChange. The pictures and the background are shared
 * by the gadgets, created on first use and kept until FreeSpinArrowBitmaps. A stored value of -1
 * is the default state, shown as "DEF".
 */
#include <cstdio>

#include "ui/shell_widgets.h"
#include "ui/event_manager.h"
#include "ui/front_end_state.h"
#include "ui/picture_gadget.h"
#include "ui/value_controls.h"

namespace {
PictureGadget* gSpinArt[4] = {};  // up normal, up hover, down normal, down hover
ThreePartPanel* gSpinBackground = nullptr;
const char* const kSpinArtNames[4] = {"media\\dibs\\misc\\up_n.bmp", "media\\dibs\\misc\\up_a.bmp",
                                      "media\\dibs\\misc\\dn_n.bmp", "media\\dibs\\misc\\dn_a.bmp"};
constexpr int kSpinArtDepth = 10;

int Scheme() { return gShellScreenManager ? 6 : 2; }

// Touching edges count as inside, so a gadget that exactly fills its parent passes.
bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Draws only the overlap of the element and the clip; a null element, a null clip or no overlap
// draws nothing.
void DrawClipped(ScreenElement* element, dd::Surface* surface, int a, int b, const UiRect* clip) {
  UiRect part;
  if (element && clip && IntersectUiRect(element->rect, *clip, &part)) element->Draw(surface, a, b, &part);
}
}  // namespace

// Fills only the empty slots, so each gadget's constructor can call it again at no cost.
void LoadSpinArrowBitmaps() {
  for (int i = 0; i < 4; ++i) {
    if (gSpinArt[i]) continue;
    gSpinArt[i] = new PictureGadget(kSpinArtNames[i], kPictureSurface, 0);
    // The arrows' top-left pixel, the transparent index of the front end's art.
    gSpinArt[i]->colourKey = 254;
    gSpinArt[i]->SetBlitMode(kBlitColourKeyed);
  }
  if (!gSpinBackground) gSpinBackground = new ThreePartPanel(164);
}

// The pointers are nulled as well as freed, because LoadSpinArrowBitmaps recreates only null
// entries and Draw tests the background for null.
void FreeSpinArrowBitmaps() {
  for (PictureGadget*& picture : gSpinArt) {
    delete picture;
    picture = nullptr;
  }
  delete gSpinBackground;
  gSpinBackground = nullptr;
}

ThreePartPanel* SpinBackground() { return gSpinBackground; }

SpinGadget::SpinGadget(int32_t objectId, int32_t* value, const char* title, int stepSize, int minimum, int maximum,
                       int offset)
    : ButtonGadgetBase(objectId),
      maxValue(maximum),
      displayOffset(offset),
      valueRef(value),
      step(stepSize),
      minValue(minimum) {
  // An out-of-range value goes to the minimum, not to the nearest end: with a range of 0 to 10, 15
  // becomes 0. A stored -1 is also replaced unless the range includes it.
  if (valueRef && (*valueRef > maxValue || *valueRef < minValue)) *valueRef = minValue;
  // Must come before the arrows and the layout below, which use the shared pictures and
  // dereference the background.
  LoadSpinArrowBitmaps();
  upArrow = new HoverButtonGadget(-1, gSpinArt[0], gSpinArt[1], gSpinArt[0], gSpinArt[0], objectId, kMsgSpinStep, 1,
                                  -1, 0);
  downArrow = new HoverButtonGadget(-1, gSpinArt[2], gSpinArt[3], gSpinArt[2], gSpinArt[2], objectId, kMsgSpinStep,
                                    -1, -1, 0);
  const ThreePartPanel* background = gSpinBackground;
  rect = UiRect{0, 0, background->Width() - 1, background->Height() - 1};
  // Fills valueText before the value caption is built from it; the null test on valueLabel lets
  // this run while there is no caption yet.
  SpinGadget::UpdateText();
  const FramedPanel& titleArea = background->parts[1];
  const FramedPanel& valueArea = background->parts[2];
  valueLabel = new CaptionButtonGadget(-1, 1, valueText, Scheme(), valueArea.Width(), valueArea.Height(), -1, -1,
                                       nullptr, 0, nullptr, 0, nullptr);
  titleLabel = new CaptionButtonGadget(-1, 0, title ? title : "", Scheme(), titleArea.Width(), titleArea.Height(),
                                       -1, -1, nullptr, 0, nullptr, 0, nullptr);
  MoveTo(0, 0, depth);
}

// Deactivation comes first because it still calls the arrows. The shared pictures and background
// are not freed here, since other gadgets may be using them.
SpinGadget::~SpinGadget() {
  SpinGadget::Deactivate();
  delete upArrow;
  delete downArrow;
  delete valueLabel;
  delete titleLabel;
}

// The offset changes only what is shown: a stored 0 with an offset of 1 reads "1".
void SpinGadget::UpdateText() {
  if (!valueRef || *valueRef == -1) std::snprintf(valueText, sizeof valueText, "DEF");
  else std::snprintf(valueText, sizeof valueText, "%d", *valueRef + displayOffset);
  if (valueLabel) valueLabel->SetTextAligned(valueText, -1, -1);
}

OnOffGadget::OnOffGadget(int32_t objectId, int32_t* value, const char* title, int stepSize, int minimum,
                         int maximum, int offset)
    : SpinGadget(objectId, value, title, stepSize, minimum, maximum, offset) {
  // The base constructor has already written the value in its number form; this replaces it with
  // the words.
  OnOffGadget::UpdateText();
}

void OnOffGadget::UpdateText() {
  const char* shown = !valueRef || *valueRef == -1 ? "DEF" : *valueRef ? "ON"
                                                                       : "OFF";
  std::snprintf(valueText, sizeof valueText, "%s", shown);
  if (valueLabel) valueLabel->SetTextAligned(valueText, -1, -1);
}

// Moves the value by one step and returns 0 when the move is refused. A step past an end is not
// clamped: with a range of 0 to 10, a step of 4 and a value of 8, going up gives 12, which becomes
// -1 if allowDefault is set and otherwise leaves 8. From -1, up enters at the minimum and down at
// the maximum, so with allowDefault the values form a ring.
int SpinGadget::Step(int direction) {
  if (!valueRef) return 0;
  const int v = *valueRef;
  int next;
  if (v == -1) {
    next = direction < 0 ? maxValue : minValue;
  } else {
    next = v + direction * step;
    if (next < minValue || next > maxValue) {
      if (!allowDefault) return 0;
      next = -1;
    }
  }
  // A locked gadget reports the press as handled, but the value stays and onChange is not called.
  if (lockRef && *lockRef) return 1;
  *valueRef = next;
  UpdateText();
  if (parent) parent->Invalidate();
  Invalidate();
  // Called last, so the handler already sees the new value and caption.
  if (onChange) onChange(this, -1, -1);
  return 1;
}

// Refuses a second activation, so the step handler is not registered twice.
int SpinGadget::Activate() {
  if (active || !gEventManager) return 0;
  upArrow->Activate();
  downArrow->Activate();
  gEventManager->Register(this, kMsgSpinStep, static_cast<UiMessageHandler>(&SpinGadget::Step));
  active = 1;
  return 1;
}

int SpinGadget::Deactivate() {
  if (!active) return 0;
  if (upArrow) upArrow->Deactivate();
  if (downArrow) downArrow->Deactivate();
  return ButtonGadgetBase::Deactivate();
}

// Switches the gadget off while any part of it lies outside the parent, and on again once it is
// wholly inside, as when a list scrolls.
void SpinGadget::CheckParent() {
  if (!parent) return;
  if (!Inside(rect, parent->rect)) {
    // Further moves outside find active already 0; the test keeps them from erasing the remembered
    // state.
    if (!wasActive) wasActive = active;
    Deactivate();
  } else if (wasActive && !active) {
    Activate();
  }
}

int SpinGadget::MoveTo(int x, int y, int newDepth) {
  ScreenElement::MoveTo(x, y, newDepth);
  titleLabel->Hide();
  upArrow->Hide();
  downArrow->Hide();
  titleLabel->MoveTo(x + kSpinTitleX, y + kSpinTitleY, kSpinArtDepth);
  valueLabel->MoveTo(x + kSpinValueX, y + kSpinValueY, kSpinArtDepth);
  downArrow->MoveTo(x + kSpinDownX, y + kSpinDownY, kSpinArtDepth);
  upArrow->MoveTo(x + kSpinUpX, y + kSpinUpY, kSpinArtDepth);
  // Has to follow the base move, because it compares the updated rect with the parent's.
  CheckParent();
  return 1;
}

int SpinGadget::MoveBy(int dx, int dy, int dDepth) {
  ScreenElement::MoveBy(dx, dy, dDepth);
  titleLabel->MoveBy(dx, dy, 0);
  valueLabel->MoveBy(dx, dy, 0);
  downArrow->MoveBy(dx, dy, 0);
  upArrow->MoveBy(dx, dy, 0);
  CheckParent();
  return 1;
}

int SpinGadget::Show() { return ScreenElement::Show(); }
int SpinGadget::Hide() { return ScreenElement::Hide(); }

int SpinGadget::OnMouseEnter(int, int, int, int) {
  hovered = 1;
  Invalidate();
  if (parent) parent->Invalidate();
  return 1;
}

int SpinGadget::OnMouseLeave(int, int, int, int) {
  hovered = 0;
  Invalidate();
  if (parent) parent->Invalidate();
  return 1;
}

int SpinGadget::Draw(dd::Surface* surface, int a, int b, const UiRect* clip) {
  if (gSpinBackground) {
    // The one background panel serves all the spin gadgets, so it must be brought to this one's
    // position before each draw.
    gSpinBackground->MoveTo(rect.left, rect.top, depth);
    gSpinBackground->Draw(surface, a, b, clip);
  }
  DrawClipped(titleLabel, surface, a, b, clip);
  DrawClipped(valueLabel, surface, a, b, clip);
  if (!hideArrows) {
    upArrow->MoveTo(rect.left + kSpinUpX, rect.top + kSpinUpY, kSpinArtDepth);
    downArrow->MoveTo(rect.left + kSpinDownX, rect.top + kSpinDownY, kSpinArtDepth);
    DrawClipped(upArrow, surface, a, b, clip);
    DrawClipped(downArrow, surface, a, b, clip);
  }
  return 1;
}
