/*
 * Keeps an editable line in a fixed buffer and redraws it after each accepted key or blink.
 * TakeFocus installs OnKey and Blink; OnKey strips the cursor, filters and applies the key, then
 * restores the cursor phase on a soft-font field or repaints the picture on a GDI one. The cursor
 * is a trailing '_' stored in the text buffer itself, so code that edits or hands out the text has
 * to remove it first. Drawing goes through drawFunction, which the constructors choose.
 */
#include "ui/text_entry.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "app/memory/memory.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "platform/os/vkeys.h"
#include "render/backend.h"
#include "ui/event_manager.h"
#include "ui/front_end_services.h"
#include "ui/front_end_state.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"
#include "ui/soft_text.h"

namespace {
constexpr char kCursor = '_';
constexpr uint32_t kBlinkMs = 500;
constexpr int kExtendedKeyBit = 1 << 24;

void UpperCase(char* s) {
  for (; *s; ++s) *s = char(std::toupper(static_cast<unsigned char>(*s)));
}
}  // namespace

TextEntryGadget::TextEntryGadget(int32_t objectId, const int& gdiFontIndex, const char* initial, const int& x,
                                 const int& y, const int& width, const int& height)
    : ButtonGadgetBase(objectId) {
  rect = UiRect{x, y, x + width, y + height};
  gdiFont = gdiFontIndex;
  // Has to exist before Render, which does nothing without a picture.
  picture = new PictureGadget(width, height, 0);
  CopyBounded(initial);
  UpperCase(text);
  drawFunction = &TextEntryGadget::DrawGdi;
  Render();
}

TextEntryGadget::TextEntryGadget(SoftFontField, int32_t objectId, int softFontIndex, const char* initial, int x,
                                 int y, int width, int height)
    : ButtonGadgetBase(objectId) {
  rect = UiRect{x, y, x + width, y + height};
  softMode = 1;
  softFont = softFontIndex;
  gdiFont = 2;
  CopyBounded(initial);
  // The choice is made once, from the display state at construction. The picture stays null on a
  // soft-font field, so Render and Fits return early.
  drawFunction = g3DDisplayOpen ? &TextEntryGadget::DrawSoft3D : &TextEntryGadget::DrawSoftShell;
  RemoveCursor();
}

TextEntryGadget::~TextEntryGadget() {
  delete picture;
  MemFree(minText);
  MemFree(maxText);
}

// Replaces the whole text, cutting it to the smaller of maxLength and 126; a negative maxLength
// counts as 0 and a null source empties the field. With a maxLength of 2, "YES" is stored as "YE".
void TextEntryGadget::CopyBounded(const char* from) {
  // Room for the cursor and the terminator is always kept.
  const int limit = maxLength < kTextEntrySize - 2 ? maxLength : kTextEntrySize - 2;
  size_t n = from ? std::strlen(from) : 0;
  if (n > size_t(limit < 0 ? 0 : limit)) n = size_t(limit < 0 ? 0 : limit);
  if (n) std::memmove(text, from, n);
  text[n] = 0;
}

void TextEntryGadget::RemoveCursor() {
  const size_t n = std::strlen(text);
  if (n && text[n - 1] == kCursor) text[n - 1] = 0;
}

void TextEntryGadget::AppendCursor() {
  const size_t n = std::strlen(text);
  if (n && text[n - 1] == kCursor) return;
  // Both the cursor and the terminator need a place: 126 characters are the most that still take a
  // cursor, at index 126 with the terminator at 127.
  if (n + 1 >= size_t(kTextEntrySize)) return;
  text[n] = kCursor;
  text[n + 1] = 0;
}

void TextEntryGadget::ShowCursorPhase() {
  if (cursorVisible) AppendCursor();
  else RemoveCursor();
}

void TextEntryGadget::SetMaxLength(int n) { maxLength = n < kTextEntrySize ? n : kTextEntrySize; }

void TextEntryGadget::SetMinText(const char* value) {
  // The old copy is freed before the new one is made, so value must not point into it.
  MemFree(minText);
  minText = CopyUiText(value);
}

void TextEntryGadget::SetMaxText(const char* value) {
  MemFree(maxText);
  maxText = CopyUiText(value);
}

// Only the low 8 bits of the key are kept. Target stays -1 in the entry, so a null callback makes
// OnKey return -1 for that key.
int TextEntryGadget::AddKeyAction(int key, UiCallback callback) {
  if (actionCount + 1 > kTextEntryKeyActions - 1) return 0;
  TextEntryKeyAction& entry = keyActions[actionCount++];
  entry.key = uint8_t(key);
  entry.callback = callback;
  return 1;
}

// Text set from code is only cut to length: it is not upper-cased or checked against the range,
// and onChange is not called.
int TextEntryGadget::SetText(const char* newText) {
  if (!newText) return 0;
  CopyBounded(newText);
  if (softMode) ShowCursorPhase();
  else Render();
  return 0;
}

void TextEntryGadget::GetText(char* buffer) {
  // This takes the cursor out of the field's own buffer too; on a soft-font field a later blink
  // puts it back.
  RemoveCursor();
  std::memcpy(buffer, text, std::strlen(text) + 1);
}

void TextEntryGadget::Render() {
  if (!picture) return;
  picture->SetBlitMode(kBlitOpaque);
  picture->FillPicture(0);
  // The cursor is in the buffer only while the picture is painted, so the text measured or edited
  // afterwards does not include it.
  AppendCursor();
  picture->DrawGdiTextAt(text, red, green, blue, gdiFont, 2, 0);
  Invalidate();
  RemoveCursor();
}

void TextEntryGadget::TakeFocus() {
  if (!gEventManager) return;
  // The same off-and-on cycle as in LoseFocus, which ends without key or idle handlers being
  // added; here they are added after it.
  Deactivate();
  Activate();
  gEventManager->SetFocusHandler(this, static_cast<UiFocusHandler>(&TextEntryGadget::OnKey), -1);
  gEventManager->AddIdleHandler(this, static_cast<UiIdleHandler>(&TextEntryGadget::Blink), 0);
  // Makes the next Blink toggle the cursor at once instead of waiting out the interval, provided
  // the clock has reached 500.
  lastBlink = 0;
}

// The field becomes active again and so can still be clicked, but OnKey and Blink are not
// installed until TakeFocus runs.
void TextEntryGadget::LoseFocus() {
  Deactivate();
  Activate();
  RemoveCursor();
}

int TextEntryGadget::OnMouseDown(int, int, int, int) {
  TakeFocus();
  return 1;
}

int TextEntryGadget::TakeFocusRegion(int, int, int, int) {
  TakeFocus();
  return 1;
}

int TextEntryGadget::Activate() {
  const bool was = active != 0;
  ButtonGadgetBase::Activate();
  // Adds the region only on the change from inactive to active, so repeated calls do not stack up
  // regions.
  if (!was && active && gEventManager)
    gEventManager->AddMouseRegion(this, RegionRect(rect), kMsgLButtonDown,
                                  static_cast<UiRegionHandler>(&TextEntryGadget::TakeFocusRegion), 0);
  return 1;
}

int TextEntryGadget::Blink(int) {
  const uint32_t now = os::GetTimeMs();
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x100 it gives 512, which
  // is past the interval.
  if (now - lastBlink < kBlinkMs) return 0;
  lastBlink = now;
  cursorVisible = 1 - cursorVisible;
  if (softMode) ShowCursorPhase();
  else Render();
  Invalidate();
  return 0;
}

// Only a GDI field has a width limit; on a soft-font field the character counts alone decide.
bool TextEntryGadget::Fits() const {
  if (softMode || !picture) return true;
  return picture->MeasureGdiText(text, gdiFont).cx < picture->Width();
}

// Screens the key, then tries the bound actions, and only then edits the text. The early returns
// leave the cursor removed; on a soft-font field it reappears with a later visible blink phase.
int TextEntryGadget::OnKey(int key, int lParam, int) {
  RemoveCursor();
  // A typed '_' at the end would be taken for the cursor and stripped, so it is never accepted.
  if (key == 16 || key == '_') return 0;
  // (The lost-focus notice, key 0 with lParam -1, is ignored here too.)
  if ((lParam & kExtendedKeyBit) && !acceptExtendedKeys) return 0;
  if (os::GetKeyState(os::VK_CONTROL) & 0x8000) return 0;
  if (key == 7 || key == 9 || key == 11 || key == 12 || key == 125 || key == 126) return 0;
  if (key == 27) {
    FrontEnd().HandleEscape(27, -1, -1);
    return 0;
  }
  // Bindings come before editing, so a bound key never changes the text, and even backspace (8)
  // can be rebound. The first matching entry wins.
  for (int i = 0; i < actionCount; ++i) {
    const TextEntryKeyAction& entry = keyActions[i];
    if (entry.key != key) continue;
    if (entry.callback) return entry.callback(this, kMsgKeyPressed, key);
    if (entry.target == -1) return -1;
    return gEventManager ? gEventManager->SendEvent(entry.target, entry.message, entry.param) : 0;
  }
  if (key == 8) {
    const size_t n = std::strlen(text);
    if (n) text[n - 1] = 0;
  } else {
    size_t length = std::strlen(text);
    bool room = int(length) < maxLength && int(length) < kTextEntryTypedLimit && Fits();
    if (!room && scrollWhenFull) {
      // Drop the first character (on a GDI field until the rest fits the picture).
      do {
        // Moving length bytes from index 1 takes the terminator along: "ABC" moves "BC" and its
        // zero. The body runs at least once, so a soft-font field loses exactly one character.
        if (length) std::memmove(text, text + 1, length);
        length = std::strlen(text);
      } while (!softMode && length && !(Fits() && int(length) < kTextEntryTypedLimit));
      room = true;
    }
    bool upper = room;
    // Y or N replaces the whole text whether or not there was room; other keys leave it unchanged.
    if (inputKind == kInputYesNo) {
      const int c = std::toupper(key & 0xFF);
      if (c == 'Y') CopyBounded("YES");
      else if (c == 'N') CopyBounded("NO");
      upper = false;
    } else if (room) {
      const bool digit = key >= '0' && key <= '9';
      const bool letter = std::isalpha(key & 0xFF) != 0 && key < 128;
      const bool refused = (inputKind == kInputNoDigits && digit) || (inputKind == kInputNoLetters && letter);
      // The length test leaves space for the new character, a cursor and the terminator.
      if (!refused && key > 0 && key < 256 && length + 1 < size_t(kTextEntrySize - 1)) {
        text[length] = char(key);
        text[length + 1] = 0;
        const int value = std::atoi(text);
        // The range is applied after each typed character, not at the end of the entry. With a
        // maximum of 50, "5" then "7" makes 57 and becomes "50"; with a minimum of 10, a first "2"
        // at once becomes "10". Text without a leading number counts as 0. Backspace skips this
        // check.
        if (maxText && value > std::atoi(maxText)) CopyBounded(maxText);
        else if (minText && value < std::atoi(minText)) CopyBounded(minText);
      }
    }
    // Works on the whole text, so on a soft-font field the first typed key also raises an initial
    // text given in lower case.
    if (upper) UpperCase(text);
  }
  if (softMode) ShowCursorPhase();
  else Render();
  // Also runs when the key was refused or there was nothing to erase, so a handler cannot assume
  // that the text differs.
  if (onChange) onChange(this, 0, changeValue);
  return 0;
}

int TextEntryGadget::Draw(dd::Surface*, int, int, const UiRect* clip) {
  const UiRect c = clip ? *clip : rect;
  return drawFunction ? (this->*drawFunction)(c) : 1;
}

int TextEntryGadget::DrawGdi(const UiRect& clip) {
  if (picture) {
    picture->MoveTo(rect.left, rect.top, depth);
    UiRect part;
    if (IntersectUiRect(picture->rect, clip, &part)) picture->Draw(nullptr, 0, 0, &part);
  }
  // The lock covers only the outline; the picture is drawn before it is taken.
  LockBackBuffer();
  DrawRectOutline(RectOutline{clip.left + 1, clip.top + 1, clip.right - 1, clip.bottom - 1, 164});
  UnlockBackBuffer();
  return 1;
}

// The overlap only decides whether to draw; the clip and the outline use the passed rectangle. The
// text needs the buffer locked, and the previous font is restored for later callers.
int TextEntryGadget::DrawSoftShell(const UiRect& clip) {
  UiRect visible;
  if (!IntersectUiRect(rect, clip, &visible)) return 1;
  SetSoftTextClip(clip.left, clip.top, clip.right, clip.bottom);
  EnableSoftTextClip(1);
  SetSoftTextColour(245);
  SoftFont* previous = SetCurrentSoftFont(GetShellSoftFont(softFont));
  LockBackBuffer();
  DrawSoftTextAt(rect.left + 2, rect.top, text);
  DrawRectOutline(RectOutline{clip.left + 1, clip.top + 1, clip.right - 1, clip.bottom - 1, 164});
  UnlockBackBuffer();
  SetCurrentSoftFont(previous);
  return 1;
}

int TextEntryGadget::DrawSoft3D(const UiRect& clip) {
  UiRect visible;
  if (!IntersectUiRect(rect, clip, &visible)) return 1;
  const int colour = gShellScreenManager ? 245 : 246;
  SetSoftTextClip(clip.left, clip.top, clip.right, clip.bottom);
  EnableSoftTextClip(1);
  SetSoftTextColour(colour);
  SoftFont* previous = SetCurrentSoftFont(GetShellSoftFont(softFont));
  // Text and frame share one scene, and both use the colour chosen above.
  Begin3DScene();
  DrawSoftTextAt(rect.left, rect.top, text);
  Draw2DFrame(clip.left, clip.top, clip.right, clip.bottom, colour);
  End3DScene();
  SetCurrentSoftFont(previous);
  return 1;
}
