#pragma once
// The one-line edit field of the front end and the in-game menus: it takes the keys through
// the event manager's focus handler once clicked, shows a blinking "_" cursor, filters and
// upper-cases what is typed, binds single keys to actions and reports every change. It draws
// with a GDI font into a picture, or with a soft font in the shell or through the 3D back-end.

#include <cstdint>

#include "ui/button_gadget.h"

class PictureGadget;

constexpr int kTextEntrySize = 128;
constexpr int kTextEntryKeyActions = 20;
// Typed keys never make the text this long.
constexpr int kTextEntryTypedLimit = 123;

constexpr int kInputAny = 0;
constexpr int kInputNoDigits = 2;
constexpr int kInputNoLetters = 3;
constexpr int kInputYesNo = 4;

struct TextEntryKeyAction {
  uint8_t key = 255;  // 255: none
  UiCallback callback = nullptr;
  int32_t target = -1;
  int32_t message = -1;
  int32_t param = -1;
};

class TextEntryGadget : public ButtonGadgetBase {
 public:
  struct SoftFontField {};
  // A field drawn with a shell GDI font into a picture of its size (the text upper-cased).
  TextEntryGadget(int32_t objectId, const int& gdiFontIndex, const char* initial, const int& x, const int& y,
                  const int& width, const int& height);
  // A field drawn with a shell soft font (the text as given).
  TextEntryGadget(SoftFontField, int32_t objectId, int softFontIndex, const char* initial, int x, int y, int width,
                  int height);
  ~TextEntryGadget() override;

  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  int OnMouseDown(int x, int y, int keys, int userValue) override;
  int Activate() override;
  void LoseFocus() override;

  // 0 when the table is full (19 entries).
  int AddKeyAction(int key, UiCallback callback);
  void SetMaxLength(int n);
  void SetScrollWhenFull() { scrollWhenFull = 1; }
  // Owned copies of the numeric range's ends (null: no limit).
  void SetMinText(const char* value);
  void SetMaxText(const char* value);
  // 0; a null text is refused.
  int SetText(const char* newText);
  // The text without the cursor (at most kTextEntrySize bytes written).
  void GetText(char* buffer);
  void TakeFocus();
  int TakeFocusRegion(int, int, int, int);

  // The focus handler (key code, lParam of the key message) and the blink (idle handler).
  int OnKey(int key, int lParam, int value);
  int Blink(int);

  int32_t inputKind = kInputAny;
  uint32_t lastBlink = 0;
  int32_t red = 0, green = 255, blue = 0;
  int32_t acceptExtendedKeys = 0;
  int32_t cursorVisible = 0;
  UiCallback onChange = nullptr;
  int (TextEntryGadget::*drawFunction)(const UiRect& clip) = nullptr;
  int32_t changeValue = 0;
  PictureGadget* picture = nullptr;
  char text[kTextEntrySize] = {};
  int32_t gdiFont = 2;
  int32_t softFont = 0;
  int32_t scrollWhenFull = 0;
  int32_t softMode = 0;
  char* minText = nullptr;
  char* maxText = nullptr;
  TextEntryKeyAction keyActions[kTextEntryKeyActions];
  int32_t actionCount = 0;
  int32_t maxLength = kTextEntryTypedLimit;

 private:
  // Copies at most the room the cursor and the terminator leave, and at most maxLength.
  void CopyBounded(const char* from);
  void RemoveCursor();
  void AppendCursor();
  void ShowCursorPhase();
  bool Fits() const;
  void Render();
  int DrawGdi(const UiRect& clip);
  int DrawSoftShell(const UiRect& clip);
  int DrawSoft3D(const UiRect& clip);
};
