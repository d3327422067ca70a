#pragma once
// The value controls of the options screens and in-game menus: the slider (a knob dragged
// along a track through a modal event manager, value 0.0 to 1.0), the spin (a titled integer
// with down and up arrows that talk to it through message 1008) and the on/off control (a spin
// that reads "ON", "OFF" or "DEF").

#include <cstdint>

#include "ui/button_gadget.h"

class FramedPanel;
class PictureGadget;
class ThreePartPanel;

using SliderCallback = int (*)(UiObject* slider, int value1, float* value);

class SliderGadget : public ButtonGadgetBase {
 public:
  SliderGadget(int32_t objectId, const char* knobBitmap, int trackWidth, int trackHeight, SliderCallback change,
               int parameter, int orient, float initial, SliderCallback press, SliderCallback release);
  ~SliderGadget() override;

  void SetValue(const float& v);
  int MoveTo(int x, int y, int newDepth) override;
  void SetTrackFrameColour(const int& colour);
  int Activate() override;
  int Deactivate() override;
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;

  int DragStart(int x, int y, int keys, int userValue);
  int DragMove(int x, int y, int keys, int userValue);
  int DragRelease(int x, int y, int keys, int userValue);
  // The knob from the value, and clamped to a wanted position.
  void PlaceKnob();
  void ClampKnob(int position);

  int32_t orientation = 1;  // 0 vertical, 1 horizontal
  SliderCallback onPress = nullptr;
  SliderCallback onRelease = nullptr;
  SliderCallback onChange = nullptr;
  int32_t param = 0;
  float value = 0.0f;
  int32_t knobHeight = 0;
  int32_t knobWidth = 0;
  UiRect knob;
  FramedPanel* trackFrame = nullptr;
  PictureGadget* knobPicture = nullptr;

  int32_t dragging = 0;
  int32_t grabX = 0, grabY = 0;
  dd::Rect dragScreen;
};

// The shared spin art: the four arrow pictures and the three-part background.
void LoadSpinArrowBitmaps();
void FreeSpinArrowBitmaps();
ThreePartPanel* SpinBackground();

// Offsets from the spin's top-left corner.
constexpr int kSpinTitleX = 5, kSpinTitleY = 5;
constexpr int kSpinValueX = 24, kSpinValueY = 70;
constexpr int kSpinDownX = 5, kSpinDownY = 78;
constexpr int kSpinUpX = 73, kSpinUpY = 74;
constexpr int kSpinTextSize = 64;

class SpinGadget : public ButtonGadgetBase {
 public:
  SpinGadget(int32_t objectId, int32_t* value, const char* title, int stepSize, int minimum, int maximum,
             int offset);
  ~SpinGadget() override;

  // Message 1008 from an arrow: 1 when handled, 0 when a limit refused the step.
  virtual int Step(int direction);
  virtual void UpdateText();

  int MoveBy(int dx, int dy, int dDepth) override;
  int MoveTo(int x, int y, int newDepth) override;
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  int Show() override;
  int Hide() override;
  int OnMouseEnter(int x, int y, int keys, int userValue) override;
  int OnMouseLeave(int x, int y, int keys, int userValue) override;
  int Activate() override;
  int Deactivate() override;

  void CheckParent();

  ScreenElement* parent = nullptr;
  int32_t allowDefault = 0;
  int32_t maxValue = 0;
  int32_t hideArrows = 0;
  int32_t displayOffset = 0;
  int32_t* valueRef = nullptr;
  int32_t step = 1;
  int32_t* lockRef = nullptr;
  int32_t minValue = 0;
  CaptionButtonGadget* valueLabel = nullptr;
  char valueText[kSpinTextSize] = {};
  HoverButtonGadget* upArrow = nullptr;
  HoverButtonGadget* downArrow = nullptr;
  CaptionButtonGadget* titleLabel = nullptr;
  UiCallback onChange = nullptr;
  int32_t hovered = 0;
  int32_t wasActive = 0;
};

class OnOffGadget : public SpinGadget {
 public:
  OnOffGadget(int32_t objectId, int32_t* value, const char* title, int stepSize, int minimum, int maximum,
              int offset);
  void UpdateText() override;
};
