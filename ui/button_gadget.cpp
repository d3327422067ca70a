/*
 * Turns mouse events into clicks for hot regions and buttons. Activate registers a gadget's rect
 * with gEventManager, whose enter, leave, down and up calls move a button between the normal,
 * hover and pressed states, while a disabled one ignores them. ButtonGadget draws a picture or
 * text for the state and reports presses and clicks through a callback or an event. Gadgets share
 * gPressedGadget, which keeps others quiet during a press, and a focus ring, which must exist
 * before a button is activated for that button to join it.
 */
#include "ui/button_gadget.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cstring>

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "app/memory/memory.h"
#include "render/backend.h"
#include "ui/shell_widgets.h"
#include "ui/event_manager.h"
#include "ui/gadget_sound.h"
#include "ui/picture_gadget.h"
#include "app/memory/ptr_list.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"
#include "ui/soft_text_box.h"

// The row is the colour scheme and the column the button's state, 0 to 3, the same number that
// indexes the pictures of a picture button.
const ButtonColours kButtonColourTable[kButtonSchemes] = {
    {{166, 166, 166, 166}, {0, 252, 253, 0}},
    {{166, 166, 166, 166}, {0, 252, 253, 0}},
    {{166, 166, 166, 166}, {254, 160, 162, 0}},
    {{166, 166, 166, 166}, {0, 0, 3, 0}},
    {{166, 166, 166, 166}, {0, 0, 3, 0}},
    {{166, 166, 166, 166}, {254, 252, 253, 197}},
    {{166, 166, 166, 166}, {254, 252, 253, 0}},
    {{166, 166, 166, 166}, {254, 252, 253, 0}},
    {{166, 166, 166, 166}, {247, 248, 248, 0}},
    {{166, 166, 166, 166}, {254, 252, 253, 0}},
    {{245, 245, 245, 245}, {248, 248, 248, 0}},
    {{245, 245, 245, 245}, {248, 248, 248, 0}},
    {{166, 166, 166, 166}, {254, 252, 253, 0}},
};

namespace {

// Null until CreateGadgetFocusRing has run and again after FreeGadgetFocusRing; joining and
// leaving do nothing in that time.
PtrList* gFocusRing = nullptr;

// An unknown scheme falls back to row 0, so colourScheme can index the table unchecked.
int ClampScheme(int scheme) { return scheme < 0 || scheme >= kButtonSchemes ? 0 : scheme; }

// The offset of a text in a span: a given offset, or centred for -1.
int Place(int given, int span, int size) { return given == -1 ? (span - size) / 2 : given; }

// Copies length characters and adds the ending zero, as a part of a longer text has none of its
// own. The caller owns the copy and returns it with MemFree; null means that no memory was left.
char* CopyPart(const char* from, size_t length) {
  auto* copy = static_cast<char*>(MemAlloc(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, from, length);
  copy[length] = 0;
  return copy;
}

}  // namespace

// ---- hot region ----

HotRegion::HotRegion(int32_t objectId, int32_t target, int32_t msg, int32_t parameter)
    : UiObject(objectId), targetId(target), message(msg), param(parameter) {}

HotRegion::HotRegion(int32_t objectId, UiCallback cb) : UiObject(objectId), callback(cb) {}

HotRegion::~HotRegion() { Deactivate(); }

void HotRegion::SetRect(int left, int top, int right, int bottom) { rect = UiRect{left, top, right, bottom}; }

int HotRegion::Activate() {
  // A second call while active answers 0, which keeps the two regions from being registered twice.
  if (active || !gEventManager) return 0;
  active = 1;
  // Forgets a press from an earlier activation, so that a release alone can't count as a click.
  pressed = 0;
  gEventManager->AddMouseRegion(this, RegionRect(rect), kMsgLButtonUp, Region(&HotRegion::OnClick), 0);
  gEventManager->AddMouseRegion(this, RegionRect(rect), kMsgLButtonDown, Region(&HotRegion::OnPress), 0);
  return 1;
}

int HotRegion::OnPress(int x, int y, int keys, int userValue) {
  pressed = 1;
  return Spare1(x, y, keys, userValue);
}

// Answers 1 even when the region was not active, and tolerates a missing event manager, so the
// destructor can call it at any time.
int HotRegion::Deactivate() {
  if (gEventManager) gEventManager->UnregisterObject(this, 0);
  active = 0;
  return 1;
}

int HotRegion::OnClick(int, int, int, int) {
  // A click needs a press in this region first. A release after a press that began elsewhere is
  // ignored.
  if (!pressed) return 0;
  pressed = 0;
  // A message of -1 selects the callback; any other value goes to targetId as an event.
  if (message == -1) return callback ? callback(this, kMsgLButtonUp, param) : 0;
  return gEventManager ? gEventManager->SendEvent(targetId, message, param) : 0;
}

// ---- focus ring ----

void CreateGadgetFocusRing() {
  if (gFocusRing) return;
  void* block = MemAlloc(sizeof(PtrList));
  // The list is built in a block from MemAlloc, so FreeGadgetFocusRing must give it back with
  // MemFree and not with delete.
  gFocusRing = block ? ::new (block) PtrList() : nullptr;
}

void FreeGadgetFocusRing() {
  if (!gFocusRing) return;
  // The nodes go first, since they can be reached only through the list that is freed next.
  PtrList::FreeNodes(gFocusRing);
  MemFree(gFocusRing);
  gFocusRing = nullptr;
}

bool GadgetFocusRingExists() { return gFocusRing != nullptr; }

void LeaveGadgetFocusRing(ButtonGadgetBase* gadget) {
  if (!gFocusRing) return;
  for (PtrListNode* n = gFocusRing->head; n; n = n->next) {
    if (n->data != gadget) continue;
    PtrList::RemoveNode(gFocusRing, n);
    // Returns at once, because n has left the list and its next pointer must not be followed. One
    // removal is enough, as JoinGadgetFocusRing keeps a gadget from being listed twice.
    return;
  }
}

void JoinGadgetFocusRing(ButtonGadgetBase* gadget) {
  if (!gFocusRing) return;
  // Leaving first keeps the gadget in the ring at most once; joining again just moves it to the
  // head.
  LeaveGadgetFocusRing(gadget);
  PtrList::AddHead(gFocusRing, gadget);
}

int GadgetFocusRingCount() {
  int count = 0;
  if (gFocusRing)
    for (PtrListNode* n = gFocusRing->head; n; n = n->next) ++count;
  return count;
}

// ---- gadget root ----

ButtonGadgetBase::ButtonGadgetBase(int32_t objectId) : ScreenElement(objectId) {}

ButtonGadgetBase::~ButtonGadgetBase() {
  ButtonGadgetBase::Deactivate();
  // Other gadgets compare themselves with gPressedGadget when the mouse enters them, so it must
  // not go on naming a destroyed one.
  if (gPressedGadget == this) gPressedGadget = nullptr;
}

void ButtonGadgetBase::SetSounds(int hover, int click, int third) {
  hoverSound = hover;
  clickSound = click;
  thirdSound = third;
}

void ButtonGadgetBase::SetState(int newState) {
  state = newState;
  Invalidate();
}

int ButtonGadgetBase::Activate() {
  if (!active && gEventManager) {
    active = 1;
    const dd::Rect* r = RegionRect(rect);
    gEventManager->AddMouseRegion(this, r, kMsgLButtonUp, Region(&ButtonGadgetBase::OnMouseUp), 0);
    gEventManager->AddMouseRegion(this, r, kMsgLButtonDown, Region(&ButtonGadgetBase::OnMouseDown), 0);
    gEventManager->AddMouseRegion(this, r, kMsgMouseEnter, Region(&ButtonGadgetBase::OnMouseEnter), 0);
    gEventManager->AddMouseRegion(this, r, kMsgMouseLeave, Region(&ButtonGadgetBase::OnMouseLeave), 0);
  }
  // Runs on a repeated call too, so activating an active gadget resets its state, and a disabled
  // one becomes normal again.
  SetState(kStateNormal);
  return 1;
}

int ButtonGadgetBase::Deactivate() {
  if (!active) return 0;
  if (gEventManager) gEventManager->UnregisterObject(this, 0);
  // Done here for all gadgets. For one that never joined the ring the search finds nothing.
  LeaveGadgetFocusRing(this);
  active = 0;
  return 1;
}

int ButtonGadgetBase::OnMouseEnter(int, int, int, int) {
  if (state == kStateDisabled) return 0;
  int newState = kStateHover;
  if (gShellMouseDown && gPressedGadget) {
    // While a gadget is held only that one reacts.
    if (gPressedGadget != this) return 0;
    newState = kStatePressed;
  }
  SetState(newState);
  Invalidate();
  PlayGadgetSound(hoverSound, rect);
  return 1;
}

int ButtonGadgetBase::OnMouseLeave(int, int, int, int) {
  if (state == kStateDisabled) return 0;
  // Also applies to a held button. Its state is then no longer pressed, so a release that reaches
  // it before the mouse has come back does nothing.
  SetState(kStateNormal);
  Invalidate();
  return 1;
}

int ButtonGadgetBase::OnMouseDown(int, int, int, int) {
  // Set before the disabled test, so a press on a disabled gadget also keeps the others from
  // lighting up while the mouse button is down.
  gPressedGadget = this;
  if (state == kStateDisabled) return 0;
  SetState(kStatePressed);
  Invalidate();
  return 1;
}

int ButtonGadgetBase::OnMouseUp(int x, int y, int, int) {
  if (state != kStatePressed) return 0;
  // The edges count as outside: with left 0 and right 10, x from 1 to 9 is inside. The result only
  // picks the state that follows, hover or normal.
  const bool inside = rect.left < x && x < rect.right && rect.top < y && y < rect.bottom;
  SetState(inside ? kStateHover : kStateNormal);
  Invalidate();
  if (GadgetOnScreen(rect)) PlayGadgetSound(clickSound, rect);
  return 1;
}

int ButtonGadgetBase::OnMouseExtra1(int, int, int, int) {
  SetState(kStatePressed);
  Invalidate();
  return 1;
}

// The plain gadget has no place to return from and only applies its state again; ButtonGadget also
// moves itself.
int ButtonGadgetBase::Restore(int) {
  SetState(state);
  Invalidate();
  return 1;
}

int ButtonGadgetBase::Park(int) {
  SetState(state);
  Invalidate();
  return 1;
}

// ---- button ----

void ButtonGadget::LoadPictures(const char* normal, const char* hover, const char* pressed, const char* disabled) {
  const char* names[4] = {normal, hover, pressed, disabled};
  for (int i = 0; i < 4; ++i)
    if (names[i]) pictures[i] = new PictureGadget(names[i], kPictureSurface, 0);
  currentPicture = pictures[0];
  rect = currentPicture ? UiRect{0, 0, currentPicture->Width(), currentPicture->Height()} : UiRect{};
}

ButtonGadget::ButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed,
                           const char* disabled, UiCallback click, int clickParameter, UiCallback press,
                           int pressParameter, UiCallback hold)
    : ButtonGadgetBase(objectId),
      clickParam(clickParameter),
      clickCallback(click),
      pressCallback(press),
      holdCallback(hold),
      pressParam(pressParameter) {
  LoadPictures(normal, hover, pressed, disabled);
}

ButtonGadget::ButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed,
                           const char* disabled, int target, int clickMsg, int clickParameter, int pressMsg,
                           int pressParameter)
    : ButtonGadgetBase(objectId),
      clickParam(clickParameter),
      targetId(target),
      clickMessage(clickMsg),
      pressMessage(pressMsg),
      pressParam(pressParameter) {
  LoadPictures(normal, hover, pressed, disabled);
}

// Takes ready-made pictures, which stay the caller's: sharedPictures keeps the destructor from
// deleting them, so they must outlive the button.
ButtonGadget::ButtonGadget(int32_t objectId, PictureGadget* normal, PictureGadget* hover, PictureGadget* pressed,
                           PictureGadget* disabled, int target, int clickMsg, int clickParameter, int pressMsg,
                           int pressParameter)
    : ButtonGadgetBase(objectId),
      pictures{normal, hover, pressed, disabled},
      clickParam(clickParameter),
      sharedPictures(1),
      targetId(target),
      clickMessage(clickMsg),
      pressMessage(pressMsg),
      pressParam(pressParameter),
      currentPicture(normal) {
  rect = normal ? UiRect{0, 0, normal->Width(), normal->Height()} : UiRect{};
}

ButtonGadget::ButtonGadget(int32_t objectId, int fontIndex, const char* text, int scheme, int width, int height,
                           int xOffset, int yOffset, UiCallback click, int clickParameter, UiCallback press,
                           int pressParameter, UiCallback hold)
    : ButtonGadgetBase(objectId),
      clickParam(clickParameter),
      clickCallback(click),
      pressCallback(press),
      holdCallback(hold),
      pressParam(pressParameter) {
  SetUpText(fontIndex, text, scheme, width, height, xOffset, yOffset);
}

ButtonGadget::ButtonGadget(int32_t objectId, int fontIndex, const char* text, int scheme, int width, int height,
                           int xOffset, int yOffset, int target, int clickMsg, int clickParameter, int pressMsg,
                           int pressParameter)
    : ButtonGadgetBase(objectId),
      clickParam(clickParameter),
      targetId(target),
      clickMessage(clickMsg),
      pressMessage(pressMsg),
      pressParam(pressParameter) {
  SetUpText(fontIndex, text, scheme, width, height, xOffset, yOffset);
}

ButtonGadget::~ButtonGadget() {
  for (char*& line : lines) {
    // The lines came from MemAlloc or CopyUiText and belong to the button in both picture and text
    // mode, unlike the pictures below, which may be shared.
    MemFree(line);
    line = nullptr;
  }
  if (!sharedPictures)
    for (PictureGadget*& picture : pictures) {
      delete picture;
      picture = nullptr;
    }
}

void ButtonGadget::SetUpText(int fontIndex, const char* text, int scheme, int width, int height, int xOffset,
                             int yOffset) {
  // Works in a fixed order: split the text into lines, wrap the first, lay out, then set the
  // colours of state 0. LayOut measures the lines, so it has to see the wrapped text.
  textMode = 1;
  colourScheme = ClampScheme(scheme);
  font = GetShellSoftFont(fontIndex);
  const char* p = text ? text : "";
  // Lines are separated by a vertical tab, a position field ("x" or "x,y") and another tab.
  while (lineCount < kButtonLines) {
    const char* tab = std::strchr(p, '\v');
    lines[lineCount] = CopyPart(p, tab ? size_t(tab - p) : std::strlen(p));
    ++lineCount;
    if (!tab) break;
    const char* field = tab + 1;
    const char* close = std::strchr(field, '\v');
    // Text after an unclosed position field, or after the last line there is room for, is dropped.
    if (!close || lineCount == kButtonLines) break;
    char position[32] = {};
    // Copies at most 31 characters into a zeroed buffer, so the field always ends in a zero for
    // atoi and strchr.
    std::memcpy(position, field, std::min<size_t>(size_t(close - field), sizeof position - 1));
    // lineCount has already moved on, so the field places the line that follows it. atoi stops at
    // the comma, and without a comma lineY keeps its value.
    lineX[lineCount] = std::atoi(position);
    if (const char* comma = std::strchr(position, ',')) lineY[lineCount] = std::atoi(comma + 1);
    p = close + 1;
  }
  // A width of -1 means as wide as the text, so there is nothing to wrap to. Only the first line
  // is wrapped, in its own buffer.
  if (width != -1 && font && lines[0]) {
    int w = 0, h = 0;
    font->MeasureText(lines[0], w, h);
    if (w > width) WordWrapSoftText(lines[0], width, font);
  }
  LayOut(width, height, xOffset, yOffset);
  textColour = kButtonColourTable[colourScheme].text[0];
  bgColour = kButtonColourTable[colourScheme].background[0];
}

void ButtonGadget::LayOut(int width, int height, int xOffset, int yOffset) {
  int naturalWidth = 0, naturalHeight = 0;
  for (int i = 0; i < lineCount; ++i) {
    int w = 0, h = 0;
    if (font && lines[i]) font->MeasureText(lines[i], w, h);
    naturalWidth = w;
    if (i == 0 || lineY[i] != 0) naturalHeight += h;
  }
  if (width == -1) {
    lineX[0] = 0;
    width = naturalWidth;
  } else {
    lineX[0] = Place(xOffset, width, naturalWidth);
  }
  if (height == -1) {
    lineY[0] = 0;
    height = naturalHeight;
  } else {
    lineY[0] = Place(yOffset, height, naturalHeight);
  }
  // Right and bottom are the last pixels inside: a width of 100 gives right = 99. The rect starts
  // at 0, 0 until the button is moved.
  rect = UiRect{0, 0, width - 1, height - 1};
}

void ButtonGadget::SetState(int newState) {
  if (textMode) {
    // A state outside 0 to 3 takes the colours of state 0, while state itself keeps the value as
    // given; Draw does its own range check for pictures.
    const int s = newState < 0 || newState > 3 ? 0 : newState;
    textColour = kButtonColourTable[colourScheme].text[s];
    bgColour = kButtonColourTable[colourScheme].background[s];
  }
  // Hover makes both frame lines two palette entries higher. These fields serve the text box; Draw
  // works out the same values for picture buttons.
  frameOuter = newState == kStateHover ? 166 : 164;
  frameInner = newState == kStateHover ? 164 : 162;
  state = newState;
  Invalidate();
}

void ButtonGadget::SetText(const char* text) {
  MemFree(lines[0]);
  lines[0] = CopyUiText(text ? text : "");
  // A button that had no lines gets one, otherwise DrawText would pass a count of 0 and the new
  // text would not show. The rect and the offsets are left as they were.
  if (lineCount == 0) lineCount = 1;
}

void ButtonGadget::SetTextAligned(const char* text, int xOffset, int yOffset) {
  SetText(text);
  int w = 0, h = 0;
  // Measured after SetText, because the offsets depend on the new text. The rect keeps its size.
  if (font) font->MeasureText(lines[0], w, h);
  lineX[0] = Place(xOffset, rect.right - rect.left, w);
  lineY[0] = Place(yOffset, rect.bottom - rect.top, h);
}

const char* GetButtonText(const ButtonGadget* button) { return button ? button->lines[0] : nullptr; }

void ButtonGadget::SetFrame(int) { frameOn = 1; }

void ButtonGadget::SetColourKey(int key) {
  for (PictureGadget* picture : pictures)
    if (picture) picture->colourKey = key;
}

void ButtonGadget::SetBlitMode(int mode) {
  for (PictureGadget* picture : pictures)
    if (picture) picture->SetBlitMode(mode);
}

int ButtonGadget::MoveBy(int dx, int dy, int dDepth) {
  // The base call changes rect and depth first; the pictures are then put at the new place, since
  // Draw clips against a picture's own rect. Shared pictures are moved as well.
  ScreenElement::MoveBy(dx, dy, dDepth);
  for (PictureGadget* picture : pictures)
    if (picture) picture->MoveTo(rect.left, rect.top, depth);
  return 1;
}

int ButtonGadget::MoveTo(int x, int y, int newDepth) {
  ScreenElement::MoveTo(x, y, newDepth);
  for (PictureGadget* picture : pictures)
    if (picture) picture->MoveTo(rect.left, rect.top, depth);
  return 1;
}

int ButtonGadget::ReportClick() {
  // A clickMessage of -1 selects the callback, as in HotRegion::OnClick. With neither a callback
  // nor an event manager the answer is 0.
  if (clickMessage == -1) return clickCallback ? clickCallback(this, kMsgLButtonUp, clickParam) : 0;
  return gEventManager ? gEventManager->SendEvent(targetId, clickMessage, clickParam) : 0;
}

int ButtonGadget::OnMouseUp(int x, int y, int keys, int userValue) {
  // Tested before the base call, which itself changes the state to hover or normal. Without this
  // test a release with no press before it would be reported as a click.
  if (state != kStatePressed) return 0;
  ButtonGadgetBase::OnMouseUp(x, y, keys, userValue);
  return ReportClick();
}

int ButtonGadget::OnMouseDown(int, int, int, int) {
  gPressedGadget = this;
  if (state == kStateDisabled) return 0;
  SetState(kStatePressed);
  Invalidate();
  // The press is reported at once, on the way down; the click follows from OnMouseUp. The two have
  // their own message, callback and parameter.
  if (pressMessage == -1) return pressCallback ? pressCallback(this, kMsgLButtonDown, pressParam) : 0;
  return gEventManager ? gEventManager->SendEvent(targetId, pressMessage, pressParam) : 0;
}

int ButtonGadget::Restore(int) {
  // Undoes Park. A negative left edge is the sign of a parked button, so a second call doesn't
  // shift it again.
  if (rect.left < 0) MoveBy(1000, 0, 0);
  SetState(state);
  Invalidate();
  return 1;
}

int ButtonGadget::Park(int) {
  // Moves the button out of view to the left but keeps it active. With left at 40 it goes to -960;
  // a second call sees a negative edge and leaves it, and Restore brings it back to 40.
  if (rect.left > 0) MoveBy(-1000, 0, 0);
  SetState(state);
  Invalidate();
  return 1;
}

int ButtonGadget::HoldIdle(int) {
  // Called from the idle loop whatever the button's state is, so the callback has to find out for
  // itself whether the button is held.
  if (holdCallback) holdCallback(this, kMsgLButtonDown, 0);
  return 0;
}

int ButtonGadget::Activate() {
  if (!active && gEventManager) {
    // Joins the ring only on a real activation, so a repeated call doesn't move the button to the
    // head. Apart from the ring and the idle handler this does the same as the base version.
    JoinGadgetFocusRing(this);
    active = 1;
    const dd::Rect* r = RegionRect(rect);
    gEventManager->AddMouseRegion(this, r, kMsgLButtonUp, Region(&ButtonGadgetBase::OnMouseUp), 0);
    gEventManager->AddMouseRegion(this, r, kMsgLButtonDown, Region(&ButtonGadgetBase::OnMouseDown), 0);
    gEventManager->AddIdleHandler(this, static_cast<UiIdleHandler>(&ButtonGadget::HoldIdle), 0);
    gEventManager->AddMouseRegion(this, r, kMsgMouseEnter, Region(&ButtonGadgetBase::OnMouseEnter), 0);
    gEventManager->AddMouseRegion(this, r, kMsgMouseLeave, Region(&ButtonGadgetBase::OnMouseLeave), 0);
  }
  SetState(kStateNormal);
  return 1;
}

namespace {
// Draws two outlines, the inner one a pixel inside the outer. The caller must have begun the 3D
// scene or locked the back buffer to match on3D.
void DrawFrame2D(const UiRect& r, int outer, int inner, bool on3D) {
  if (on3D) {
    Draw2DFrame(r.left, r.top, r.right, r.bottom, outer);
    Draw2DFrame(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, inner);
  } else {
    DrawRectOutline(RectOutline{r.left, r.top, r.right, r.bottom, uint8_t(outer)});
    DrawRectOutline(RectOutline{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, uint8_t(inner)});
  }
}
}  // namespace

int ButtonGadget::DrawText(const UiRect& clip) {
  SoftTextBox box;
  box.clip = clip;
  box.textColour = textColour;
  box.bgColour = bgColour;
  box.font = font;
  box.frameOn = frameOn;
  box.frameOuter = frameOuter;
  box.frameInner = frameInner;
  int x[kButtonLines], y[kButtonLines];
  for (int i = 0; i < lineCount; ++i) {
    // The line offsets are relative to the button, so moving it needs no new layout. Only the
    // first lineCount entries are filled, and only those are passed on.
    x[i] = rect.left + lineX[i];
    y[i] = rect.top + lineY[i];
  }
  DrawSoftTextBox(box, lines, x, y, lineCount);
  return 1;
}

int ButtonGadget::Draw(dd::Surface* surface, int a, int b, const UiRect* clip) {
  if (textMode) {
    UiRect visible = clip ? *clip : rect;
    return DrawText(visible);
  }
  const int outer = state == kStateHover ? 166 : 164, inner = state == kStateHover ? 164 : 162;
  // A state out of range or without its own picture shows the normal one; a button without that
  // either draws nothing.
  PictureGadget* picture = (state >= 0 && state < 4 && pictures[state]) ? pictures[state] : pictures[0];
  if (!picture) return 1;
  UiRect visible;
  // The clip is cut to the picture's rect, and with no overlap there is nothing to draw. That
  // still answers 1.
  if (!IntersectUiRect(picture->rect, clip ? *clip : picture->rect, &visible)) return 1;
  picture->Draw(surface, a, b, &visible);
  // The frame comes after the picture, which would cover it otherwise. It runs round the visible
  // part, so on a clipped button it follows the clip edge.
  if (frameOn) {
    const bool on3D = g3DDisplayOpen != 0;
    // The scene or the lock is held for the frame alone and opened after picture->Draw has
    // returned. Each opening call needs its matching end below.
    if (on3D) Begin3DScene();
    else LockBackBuffer();
    DrawFrame2D(visible, outer, inner, on3D);
    if (on3D) End3DScene();
    else UnlockBackBuffer();
  }
  return 1;
}

// ---- hover button ----

HoverButtonGadget::HoverButtonGadget(int32_t objectId, const char* normal, const char* hover, const char* pressed,
                                     const char* disabled, UiCallback click, int clickParameter, UiCallback press,
                                     int pressParameter, UiCallback hold)
    : ButtonGadget(objectId, normal, hover, pressed, disabled, click, clickParameter, press, pressParameter, hold) {}

HoverButtonGadget::HoverButtonGadget(int32_t objectId, PictureGadget* normal, PictureGadget* hover,
                                     PictureGadget* pressed, PictureGadget* disabled, int target, int clickMsg,
                                     int clickParameter, int pressMsg, int pressParameter)
    : ButtonGadget(objectId, normal, hover, pressed, disabled, target, clickMsg, clickParameter, pressMsg,
                   pressParameter) {}

int HoverButtonGadget::OnMouseEnter(int x, int y, int keys, int userValue) {
  const int result = ButtonGadget::OnMouseEnter(x, y, keys, userValue);
  // Runs whatever the base call answered, so it is also called for a disabled button or while
  // another gadget is held. suppress turns it off without losing the function.
  if (enterFunction && !suppress) enterFunction(nullptr, 0, enterValue);
  return result;
}

int HoverButtonGadget::OnMouseLeave(int x, int y, int keys, int userValue) {
  const int result = ButtonGadget::OnMouseLeave(x, y, keys, userValue);
  // Called after the state has changed, as on entering, and muted by the same flag.
  if (leaveFunction && !suppress) leaveFunction(nullptr, 0, leaveValue);
  return result;
}

int HoverButtonGadget::Activate() {
  ButtonGadget::Activate();
  // The base call puts the button in the focus ring on activation; taking it out again keeps hover
  // buttons from being listed there.
  LeaveGadgetFocusRing(this);
  return 1;
}

// ---- word wrap ----

int WordWrapSoftText(char* text, int width, const SoftFont* font) {
  // Wraps in place by turning spaces into line ends, so the text keeps its length and needs no new
  // memory. Without a space there is nowhere to break.
  if (!text || !font || !std::strchr(text, ' ')) return 0;
  // Lines are kept five pixels short of the width.
  const int limit = width - 5;
  int breaks = 0;
  char* line = text;
  while (*line) {
    int run = 0;
    char* lastSpace = nullptr;
    char* breakAt = nullptr;
    char* p = line;
    for (; *p && *p != '\n'; ++p) {
      if (*p == ' ') {
        // A word wider than the limit ends at its first space.
        if (run >= limit) {
          breakAt = p;
          break;
        }
        lastSpace = p;
      }
      run += font->CharWidth(p);
      // With limit 50 and characters 10 wide, "ab cd ef" reaches 50 at the d and breaks at the
      // space before c. The rest, "cd ef", reaches 50 at the f and breaks before e, giving three
      // lines and a result of 2.
      if (run >= limit && lastSpace) {
        breakAt = lastSpace;
        break;
      }
    }
    if (breakAt) {
      *breakAt = '\n';
      ++breaks;
      // Measuring starts afresh behind the break, so the part of the word already scanned is
      // counted again for the new line.
      line = breakAt + 1;
      continue;
    }
    // The line fitted: go past a line end that was already in the text, or stay on the final zero
    // and end the loop. Such line ends are not counted in the result.
    line = *p ? p + 1 : p;
  }
  return breaks;
}
