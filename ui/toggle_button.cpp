/*
 * Latches a button on mouse down and keeps toggledOn in step with the pressed state. Mouse moves
 * leave a latched button alone, so its picture stays pressed until a click or a call releases it.
 * A radio announces itself through the event manager whenever it enters the pressed state, and the
 * radios that hear their own group id fall back to normal. They hear it only after Activate has
 * registered them.
 */
#include "ui/toggle_button.h"

#include "ui/shell_widgets.h"
#include "ui/event_manager.h"
#include "ui/gadget_sound.h"

ToggleButtonGadget::ToggleButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed,
                                       const char* disabled, UiCallback click, int clickParameter,
                                       UiCallback press, int pressParameter, UiCallback hold)
    : ButtonGadget(objectId, normal, hover, pressed, disabled, click, clickParameter, press, pressParameter, hold) {}

ToggleButtonGadget::ToggleButtonGadget(int32_t objectId, int fontIndex, const char* text, int scheme, int width,
                                       int height, int xOffset, int yOffset, UiCallback click, int clickParameter,
                                       UiCallback press, int pressParameter, UiCallback hold)
    : ButtonGadget(objectId, fontIndex, text, scheme, width, height, xOffset, yOffset, click, clickParameter, press,
                   pressParameter, hold) {}

int ToggleButtonGadget::OnMouseEnter(int x, int y, int keys, int userValue) {
  // A hover state here would replace the latched one, and the next click would then press again
  // instead of releasing.
  if (state == kStatePressed || gPressedGadget == this) return 0;
  return ButtonGadget::OnMouseEnter(x, y, keys, userValue);
}

int ToggleButtonGadget::OnMouseLeave(int, int, int, int) {
  if (toggledOn || gPressedGadget == this || state == kStateDisabled) return 0;
  SetState(kStateNormal);
  Invalidate();
  return 1;
}

int ToggleButtonGadget::OnMouseDown(int, int, int, int) {
  gPressedGadget = this;
  if (state == kStateNormal || state == kStateHover) {
    SetState(kStatePressed);
    toggledOn = 1;
  } else if (state == kStatePressed) {
    SetState(kStateNormal);
    toggledOn = 0;
  }
  Invalidate();
  // The state is read after the switch, so latching makes the sound and releasing is silent.
  if (state == kStatePressed) PlayGadgetSound(clickSound, rect);
  // A disabled toggle changes nothing but still reports.
  return ReportClick();
}

// Latches from the normal state only: a hovered or disabled button keeps its state. No click is
// reported and no sound played.
void ToggleButtonGadget::Check() {
  if (state == kStateNormal) {
    SetState(kStatePressed);
    toggledOn = 1;
  }
  Invalidate();
}

void ToggleButtonGadget::Uncheck() {
  if (state == kStatePressed) {
    SetState(kStateNormal);
    toggledOn = 0;
  }
  Invalidate();
}

RadioButtonGadget::RadioButtonGadget(int32_t objectId, int32_t group, const char* normal, const char* hover,
                                     const char* pressed, const char* disabled, UiCallback click, UiCallback press,
                                     UiCallback hold)
    : ToggleButtonGadget(objectId, normal, hover, pressed, disabled, click, -1, press, -1, hold), groupId(group) {}

RadioButtonGadget::RadioButtonGadget(int32_t objectId, int32_t group, int fontIndex, const char* text, int scheme,
                                     int width, int height, int xOffset, int yOffset, UiCallback click,
                                     int clickParameter, UiCallback press, int pressParameter, UiCallback hold)
    : ToggleButtonGadget(objectId, fontIndex, text, scheme, width, height, xOffset, yOffset, click, clickParameter,
                         press, pressParameter, hold),
      groupId(group) {}

int RadioButtonGadget::Activate() {
  if (active || !gEventManager) return 0;
  ButtonGadget::Activate();
  // Every activation starts released, whatever was selected before.
  toggledOn = 0;
  gEventManager->Register(this, kMsgRadioGroup, static_cast<UiMessageHandler>(&RadioButtonGadget::OnGroupSelected));
  return 1;
}

// Going to normal does not broadcast, so the message cannot set off another round. Other groups
// are ignored but still answered with 1.
int RadioButtonGadget::OnGroupSelected(int group) {
  if (group == groupId) {
    SetState(kStateNormal);
    toggledOn = 0;
  }
  return 1;
}

// The broadcast sits here rather than in the mouse handler, so that Check releases the rest of the
// group too.
void RadioButtonGadget::SetState(int newState) {
  ButtonGadget::SetState(newState);
  if (newState != kStatePressed || !gEventManager) return;
  // Only the other radios of the group release.
  const int group = groupId;
  // The broadcast can reach this radio as well. With group 5, it compares 5 with -1 and stays
  // pressed, while the others compare 5 with 5 and release. The id must be put back afterwards, or
  // the radio would miss later selections.
  groupId = -1;
  gEventManager->BroadcastEvent(kMsgRadioGroup, group);
  groupId = group;
}

// A pressed radio is not released by a second click; it only plays the sound and reports again.
int RadioButtonGadget::OnMouseDown(int, int, int, int) {
  gPressedGadget = this;
  if (state == kStateNormal || state == kStateHover) {
    SetState(kStatePressed);
    toggledOn = 1;
    Invalidate();
    PlayGadgetSound(clickSound, rect);
  } else if (state == kStatePressed) {
    PlayGadgetSound(clickSound, rect);
  }
  return ReportClick();
}

int RadioButtonGadget::Draw(dd::Surface* surface, int a, int b, const UiRect* clip) {
  MoveTo(rect.left, rect.top, depth);
  return ButtonGadget::Draw(surface, a, b, clip);
}
