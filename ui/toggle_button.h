#pragma once
// Toggle buttons (latched pressed by one click, released by the next) and radio buttons
// (toggles grouped by a group id: selecting one releases the others of its group). Both react
// on mouse down and report their click there.

#include "ui/button_gadget.h"

class ToggleButtonGadget : public ButtonGadget {
 public:
  ToggleButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed,
                     const char* disabled, UiCallback click, int clickParameter, UiCallback press,
                     int pressParameter, UiCallback hold);
  ToggleButtonGadget(int32_t objectId, int fontIndex, const char* text, int scheme, int width, int height,
                     int xOffset, int yOffset, UiCallback click, int clickParameter, UiCallback press,
                     int pressParameter, UiCallback hold);
  int GetType() const override { return kUiClassToggle; }
  bool IsKindOf(const int& classId) const override {
    return classId == kUiClassToggle || ButtonGadget::IsKindOf(classId);
  }

  int OnMouseEnter(int x, int y, int keys, int userValue) override;
  int OnMouseLeave(int x, int y, int keys, int userValue) override;
  int OnMouseUp(int, int, int, int) override { return 0; }
  int OnMouseDown(int x, int y, int keys, int userValue) override;
  void Check();
  void Uncheck();

  int32_t toggledOn = 0;
};

class RadioButtonGadget : public ToggleButtonGadget {
 public:
  // The picture form reports with -1 as its click and press parameters.
  RadioButtonGadget(int32_t objectId, int32_t group, const char* normal, const char* hover, const char* pressed,
                    const char* disabled, UiCallback click, UiCallback press, UiCallback hold);
  RadioButtonGadget(int32_t objectId, int32_t group, int fontIndex, const char* text, int scheme, int width,
                    int height, int xOffset, int yOffset, UiCallback click, int clickParameter, UiCallback press,
                    int pressParameter, UiCallback hold);
  int GetType() const override { return kUiClassRadio; }
  bool IsKindOf(const int& classId) const override {
    return classId == kUiClassRadio || ToggleButtonGadget::IsKindOf(classId);
  }

  int Activate() override;
  void SetState(int newState) override;
  int OnMouseDown(int x, int y, int keys, int userValue) override;
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  // Message 1002: a radio of this group was selected.
  int OnGroupSelected(int group);

  int32_t groupId = 0;
};
