#pragma once
// The interactive gadgets' root (four visual states, hover and click sounds, mouse regions on
// the current event manager), the button drawn from state pictures or soft-font text lines
// with its caption and hover variants, and the invisible clickable hot region.

#include <cstdint>

#include "platform/display/types.h"
#include "ui/event_manager.h"
#include "ui/ui_object.h"

class PictureGadget;
class SoftFont;

constexpr int kStateNormal = 0;
constexpr int kStateHover = 1;
constexpr int kStatePressed = 2;
constexpr int kStateDisabled = 3;

// The event manager reads a region's rectangle through a pointer at every event; a UI
// rectangle has the same four fields in the same order.
static_assert(sizeof(UiRect) == sizeof(dd::Rect));
inline const dd::Rect* RegionRect(const UiRect& r) { return reinterpret_cast<const dd::Rect*>(&r); }

// A gadget's region handler as the event manager stores it.
template <typename T>
UiRegionHandler Region(int (T::*handler)(int, int, int, int)) {
  return static_cast<UiRegionHandler>(handler);
}

// Plain report functions of the gadgets: (gadget, message code, parameter) -> int.
using UiCallback = int (*)(UiObject* object, int message, int param);

class HotRegion : public UiObject {
 public:
  HotRegion(int32_t objectId, int32_t target, int32_t msg, int32_t parameter);
  HotRegion(int32_t objectId, UiCallback cb);
  ~HotRegion() override;
  void SetRect(int left, int top, int right, int bottom);
  int Activate();
  int Deactivate();
  // A release acts only when its press was made on this region: the release of the click
  // that put the region up (a press on the screen before) does not count.
  int OnClick(int x, int y, int keys, int userValue);
  int OnPress(int x, int y, int keys, int userValue);
  // Spare operations; a mouse down on the region calls the first.
  virtual int Spare1(int, int, int, int) { return 0; }
  virtual int Spare2(int, int, int, int) { return 0; }
  virtual int Spare3(int, int, int, int) { return 0; }

  int32_t active = 0;
  UiRect rect;
  int32_t targetId = -1;
  int32_t message = -1;
  int32_t param = 0;
  UiCallback callback = nullptr;
  int32_t pressed = 0;  // a press was made on the region since it was activated
};

class ButtonGadgetBase : public ScreenElement {
 public:
  explicit ButtonGadgetBase(int32_t objectId);
  ~ButtonGadgetBase() override;
  int GetType() const override { return kUiClassButton; }
  bool IsKindOf(const int& classId) const override {
    return classId == kUiClassButton || classId == kUiClassObject;
  }

  void SetSounds(int hover, int click, int third);

  virtual int OnMouseEnter(int x, int y, int keys, int userValue);
  virtual int OnMouseLeave(int x, int y, int keys, int userValue);
  virtual int OnMouseUp(int x, int y, int keys, int userValue);
  virtual int OnMouseDown(int x, int y, int keys, int userValue);
  virtual int OnMouseExtra1(int x, int y, int keys, int userValue);
  virtual int OnMouseExtra2(int, int, int, int) { return 0; }
  virtual int Restore(int);
  virtual int Park(int);
  virtual void SetState(int newState);
  virtual int Activate();
  virtual int Deactivate();

  int32_t state = kStateNormal;
  int32_t active = 0;
  ButtonGadgetBase* link = nullptr;
  int32_t hoverSound = -1;
  int32_t clickSound = -1;
  int32_t thirdSound = -1;  // stored, never used
};

// The active gadgets in the order they were activated; exists from shell start to shell end.
void CreateGadgetFocusRing();
void FreeGadgetFocusRing();
bool GadgetFocusRingExists();
void JoinGadgetFocusRing(ButtonGadgetBase* gadget);
void LeaveGadgetFocusRing(ButtonGadgetBase* gadget);
int GadgetFocusRingCount();

constexpr int kButtonLines = 5;
constexpr int kButtonSchemes = 13;
// Text and background colour of each scheme by state (background 254: no fill).
struct ButtonColours {
  uint8_t text[4];
  uint8_t background[4];
};
extern const ButtonColours kButtonColourTable[kButtonSchemes];

class ButtonGadget : public ButtonGadgetBase {
 public:
  // Pictures by name (null: none), with callback reports or with messages to a target.
  ButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed, const char* disabled,
               UiCallback click, int clickParameter, UiCallback press, int pressParameter, UiCallback hold);
  ButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed, const char* disabled,
               int target, int clickMsg, int clickParameter, int pressMsg, int pressParameter);
  // Pictures that belong to someone else.
  ButtonGadget(int32_t objectId, PictureGadget* normal, PictureGadget* hover, PictureGadget* pressed,
               PictureGadget* disabled, int target, int clickMsg, int clickParameter, int pressMsg,
               int pressParameter);
  // Soft-font text lines (vertical tabs separate lines and their positions).
  ButtonGadget(int32_t objectId, int fontIndex, const char* text, int scheme, int width, int height, int xOffset,
               int yOffset, UiCallback click, int clickParameter, UiCallback press, int pressParameter,
               UiCallback hold);
  ButtonGadget(int32_t objectId, int fontIndex, const char* text, int scheme, int width, int height, int xOffset,
               int yOffset, int target, int clickMsg, int clickParameter, int pressMsg, int pressParameter);
  ~ButtonGadget() override;

  int MoveBy(int dx, int dy, int dDepth) override;
  int MoveTo(int x, int y, int newDepth) override;
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  int OnMouseUp(int x, int y, int keys, int userValue) override;
  int OnMouseDown(int x, int y, int keys, int userValue) override;
  int Restore(int) override;
  int Park(int) override;
  void SetState(int newState) override;
  int Activate() override;

  void SetText(const char* text);
  void SetTextAligned(const char* text, int xOffset, int yOffset);
  void SetFrame(int colour);
  void SetColourKey(int key);
  void SetBlitMode(int mode);
  // The click report: the callback's answer, or the target's.
  int ReportClick();
  int HoldIdle(int);

  PictureGadget* pictures[4] = {};
  int32_t clickParam = 0;
  int32_t sharedPictures = 0;
  UiCallback clickCallback = nullptr;
  UiCallback pressCallback = nullptr;
  UiCallback holdCallback = nullptr;
  int32_t targetId = -1;
  int32_t clickMessage = -1;
  int32_t pressMessage = -1;
  int32_t pressParam = 0;
  PictureGadget* currentPicture = nullptr;
  int32_t textMode = 0;
  int32_t colourScheme = 0;
  int32_t lineX[kButtonLines] = {};
  int32_t lineY[kButtonLines] = {};
  SoftFont* font = nullptr;
  int32_t lineCount = 0;
  int32_t frameOn = 0;
  int32_t frameOuter = 164;
  int32_t frameInner = 162;
  int32_t bgColour = 254;
  int32_t textColour = 166;
  char* lines[kButtonLines] = {};

 private:
  void LoadPictures(const char* normal, const char* hover, const char* pressed, const char* disabled);
  void SetUpText(int fontIndex, const char* text, int scheme, int width, int height, int xOffset, int yOffset);
  void LayOut(int width, int height, int xOffset, int yOffset);
  int DrawText(const UiRect& clip);
};

// A text (or picture) button of its own class: list rows, captions and labels.
class CaptionButtonGadget : public ButtonGadget {
 public:
  using ButtonGadget::ButtonGadget;
};

using HoverFunction = int (*)(void*, int, int value);

class HoverButtonGadget : public ButtonGadget {
 public:
  HoverButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed,
                    const char* disabled, UiCallback click, int clickParameter, UiCallback press, int pressParameter,
                    UiCallback hold);
  // Shared pictures reporting by message (the spin arrows).
  HoverButtonGadget(int32_t objectId, PictureGadget* normal, PictureGadget* hover, PictureGadget* pressed,
                    PictureGadget* disabled, int target, int clickMsg, int clickParameter, int pressMsg,
                    int pressParameter);
  int OnMouseEnter(int x, int y, int keys, int userValue) override;
  int OnMouseLeave(int x, int y, int keys, int userValue) override;
  int Activate() override;

  int32_t suppress = 0;
  HoverFunction enterFunction = nullptr;
  int32_t enterValue = 0;
  HoverFunction leaveFunction = nullptr;
  int32_t leaveValue = 0;
};

// Breaks the text in place with newlines so that its lines fit width - 5 pixels in the font;
// the number of breaks (0 for a text without a space). A word wider than the limit stays whole.
int WordWrapSoftText(char* text, int width, const SoftFont* font);
// Line 0 of a button, or null for a null button.
const char* GetButtonText(const ButtonGadget* button);
