/*
 * Keeps a linked chain of child gadgets in a rectangle and passes pointer events on to the child
 * under the cursor. Scrolling moves the children themselves: no offset is stored, and the distance
 * from the first child's top up to the list's top is the scroll position. Adding or deleting
 * children runs UpdateRanges, which measures the overflow and switches the vertical bar, then
 * UpdateThumbs, which places the thumbs from the children. A thumb drag works the other way round,
 * placing the children from the thumb while a modal event manager takes the input.
 */
#include "ui/list_box.h"

#include <cstring>

#include "app/display/display_modes.h"
#include "app/memory/memory.h"
#include "app/sound/sound_manager.h"
#include "platform/os/clock.h"
#include "ui/shell_widgets.h"
#include "ui/event_manager.h"
#include "ui/front_end_state.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"

const char* const kDefaultVThumbBitmap = "media\\dibs\\misc\\scrollbar.bmp";
const char* const kDefaultHThumbBitmap = "media\\dibs\\misc\\scrollsw.bmp";

namespace {


constexpr uint32_t kDragSoundStopMs = 500;
constexpr int kReciprocalEntries = 1024;

// 1 / n as the shared reciprocal table holds it: 0 for 0 and for pitches the table lacks.
float Reciprocal(int n) { return n > 0 && n < kReciprocalEntries ? 1.0f / float(n) : 0.0f; }

PictureGadget* LoadThumb(const char* name) {
  auto* picture = new PictureGadget(name, kPictureSurface, 0);
  picture->colourKey = 254;
  return picture;
}

}  // namespace

// The scroll flag decides whether the thumb pictures exist. With them, UpdateRanges turns
// scrollBarOn on and off as the content changes; without them the column width stays 0 and the bar
// cannot come on.
ListBoxGadget::ListBoxGadget(int32_t objectId, int flags, UiCallback notify, const char* scrollBitmap)
    : ButtonGadgetBase(objectId), notifyCallback(notify) {
  hoverTracking = (flags & kListHoverTracking) ? 1 : 0;
  clickable = (flags & kListClickable) ? 1 : 0;
  scrollBarOn = (flags & kListScrollBar) ? 1 : 0;
  stickySelection = (flags & kListSticky) ? 1 : 0;
  contentChanged = scrollBarOn;
  // A one-pixel start. SetWidth and SetHeight move only the right and bottom edges of rect, so
  // MoveTo has to follow them for itemArea and scrollColumn to match.
  rect = UiRect{0, 0, 1, 1};
  if (scrollBarOn) {
    vThumbPicture = LoadThumb(scrollBitmap ? scrollBitmap : kDefaultVThumbBitmap);
    scrollColumnWidth = vThumbPicture->Width();
    vThumbHeight = vThumbPicture->Height();
    scrollColumn = UiRect{rect.right - scrollColumnWidth + 1, rect.top, rect.right, rect.bottom};
    vThumb = UiRect{rect.right - scrollColumnWidth, rect.top, rect.right, rect.top + vThumbHeight};
    hThumbPicture = LoadThumb(kDefaultHThumbBitmap);
    hThumbWidth = hThumbPicture->Width();
    hThumbHeight = hThumbPicture->Height();
    hThumb = UiRect{rect.left, rect.bottom - hThumbHeight, rect.left + hThumbWidth, rect.bottom};
  }
  itemArea = UiRect{rect.left, rect.top, rect.right - scrollColumnWidth - kListColumnGap, rect.bottom};
}

// The list owns its children, pictures and frames. The drag and the registrations are ended first,
// while those objects still exist.
ListBoxGadget::~ListBoxGadget() {
  EndThumbDrag();
  ListBoxGadget::Deactivate();
  for (ButtonGadgetBase* item = firstItem; item;) {
    ButtonGadgetBase* next = item->link;
    delete item;
    item = next;
  }
  firstItem = hoverItem = selectedItem = nullptr;
  delete vThumbPicture;
  delete hThumbPicture;
  delete listFrame;
  delete columnFrame;
}

// True when the overflow is no more than one page: with an item area 100 high, 80 gives true and
// 150 false.
bool ListBoxGadget::ScrollsWithinPage() const {
  return firstItem && vRange > 0 && itemArea.bottom - itemArea.top >= vRange;
}

ButtonGadgetBase* ListBoxGadget::LastItem() const {
  ButtonGadgetBase* last = firstItem;
  while (last && last->link) last = last->link;
  return last;
}

void ListBoxGadget::MoveItems(int dx, int dy) {
  for (ButtonGadgetBase* item = firstItem; item; item = item->link) item->MoveBy(dx, dy, 0);
}

int ListBoxGadget::MoveBy(int dx, int dy, int dDepth) {
  return MoveTo(rect.left + dx, rect.top + dy, depth + dDepth);
}

// The offset is taken before the base class changes rect, while the old corner is still known.
// Moving the children by the same amount keeps the scroll position.
int ListBoxGadget::MoveTo(int x, int y, int newDepth) {
  const int dx = x - rect.left, dy = y - rect.top;
  ScreenElement::MoveTo(x, y, newDepth);
  itemArea = UiRect{rect.left, rect.top, rect.right - scrollColumnWidth - kListColumnGap, rect.bottom};
  if (vThumbPicture) scrollColumn = UiRect{rect.right - scrollColumnWidth + 1, rect.top, rect.right, rect.bottom};
  MoveItems(dx, dy);
  UpdateThumbs();
  return 1;
}

// Undoes Park. The sign of rect.left stands for being parked: a list at 200 goes to -800 and back,
// and repeating either call does nothing.
int ListBoxGadget::Restore(int) {
  if (rect.left >= 0) return 0;
  MoveBy(1000, 0, 0);
  SetState(state);
  Invalidate();
  return 1;
}

int ListBoxGadget::Park(int) {
  if (rect.left <= 0) return 0;
  MoveBy(-1000, 0, 0);
  SetState(state);
  Invalidate();
  return 1;
}

// Does nothing while active is set, so changed regions are registered only after a deactivation,
// which is why UpdateRanges runs both.
int ListBoxGadget::Activate() {
  if (!active && gEventManager) {
    active = 1;
    if (clickable) {
      gEventManager->AddMouseRegion(this, RegionRect(itemArea), kMsgLButtonDown,
                                    Region(&ButtonGadgetBase::OnMouseDown), 0);
      gEventManager->AddMouseRegion(this, RegionRect(itemArea), kMsgLButtonUp, Region(&ButtonGadgetBase::OnMouseUp),
                                    0);
    }
    if (hoverTracking) {
      gEventManager->AddMouseRegion(this, RegionRect(itemArea), kMsgMouseMove, Region(&ListBoxGadget::HoverMove), 0);
      gEventManager->AddMouseRegion(this, RegionRect(itemArea), kMsgMouseEnter,
                                    Region(&ButtonGadgetBase::OnMouseEnter), 0);
      gEventManager->AddMouseRegion(this, RegionRect(itemArea), kMsgMouseLeave,
                                    Region(&ButtonGadgetBase::OnMouseLeave), 0);
    }
    if (scrollBarOn) {
      itemArea.bottom = rect.bottom - 1;
      // The thumb is placed before its rectangle is registered below, so that the drag region
      // starts out matching it.
      UpdateThumbs();
      gEventManager->AddMouseRegion(this, RegionRect(scrollColumn), kMsgLButtonDown,
                                    Region(&ListBoxGadget::TrackClick), 0);
      gEventManager->AddMouseRegion(this, RegionRect(vThumb), kMsgLButtonDown,
                                    Region(&ListBoxGadget::ThumbDragStart), 0);
    }
    if (notifyCallback)
      gEventManager->Register(this, kMsgListKey, static_cast<UiMessageHandler>(&ListBoxGadget::Notify));
  }
  return 1;
}

int ListBoxGadget::Deactivate() {
  // A drag's regions live on the modal manager and the list's on the saved one.
  EndThumbDrag();
  return ButtonGadgetBase::Deactivate();
}

int ListBoxGadget::Notify(int value) {
  if (!notifyCallback) return 0;
  EndThumbDrag();
  return notifyCallback(this, kMsgListKey, value);
}

// Ranges are the pixels by which the children exceed the list, measured from the first child to
// the last. Children spanning 300 pixels in a list 100 high give vRange 200; a negative value
// means they fit, and the bar goes off.
void ListBoxGadget::UpdateRanges() {
  if (firstItem) {
    const ButtonGadgetBase* last = LastItem();
    vRange = (last->rect.bottom - firstItem->rect.top) - (rect.bottom - rect.top);
    hRange = (last->rect.right - firstItem->rect.left) - (rect.right - rect.left);
  } else {
    vRange = hRange = 0;
  }
  scrollBarOn = (vThumbPicture && vRange > 0) ? 1 : 0;
  if (active) {
    ButtonGadgetBase::Deactivate();
    Activate();
  }
}

void ListBoxGadget::SetThumbTop(int y) {
  if (y <= rect.top) {
    vThumb.top = rect.top;
    vThumb.bottom = rect.top + vThumbHeight;
  } else if (y + vThumbHeight >= rect.bottom) {
    vThumb.top = rect.bottom - vThumbHeight;
    vThumb.bottom = rect.bottom;
  } else {
    vThumb.top = y;
    vThumb.bottom = y + vThumbHeight - 1;
  }
}

// Maps the scroll position onto the thumb's travel. In a list from 0 to 100 with a thumb 20 high
// and vRange 200, a first child at -50 gives 80 * 50 / 200, so the thumb's top is 20. SetThumbTop
// then clamps the result to the list.
void ListBoxGadget::UpdateThumbs() {
  const int a = firstItem ? rect.top - firstItem->rect.top : 0;
  const int b = firstItem ? rect.left - firstItem->rect.left : 0;
  int top = rect.top;
  if (vRange > 0) top = rect.top + int(float(rect.bottom - vThumbHeight - rect.top) * float(a) / float(vRange));
  vThumb = UiRect{rect.right - 1 - scrollColumnWidth, top, rect.right - 1, top + vThumbHeight};
  SetThumbTop(top);
  int left = rect.left;
  if (hRange > 0) left = rect.left + int(float(ItemAreaWidth()) * float(b) / float(hRange));
  hThumb = UiRect{left, rect.bottom - hThumbHeight, left + hThumbWidth, rect.bottom};
}

// Takes ownership: the destructor and DeleteAllItems delete what is in the chain. The item is
// moved before UpdateRanges, which reads the last child's rect.
void ListBoxGadget::AddItemAt(ButtonGadgetBase* item, int x, int y) {
  if (!item) return;
  // Refilling re-registers the regions on the current manager: a drag ends first.
  EndThumbDrag();
  Invalidate();
  item->link = nullptr;
  if (ButtonGadgetBase* last = LastItem()) last->link = item;
  else firstItem = item;
  ++itemCount;
  item->MoveTo(x, y, depth);
  UpdateRanges();
  UpdateThumbs();
}

// Stacks the item under the last one's current rect, so an item added to a scrolled list still
// joins on without a gap.
void ListBoxGadget::AddItem(ButtonGadgetBase* item) {
  const ButtonGadgetBase* last = LastItem();
  AddItemAt(item, itemArea.left, last ? last->rect.bottom : itemArea.top);
}

void ListBoxGadget::AddItemBeside(ButtonGadgetBase* item, int step) {
  const ButtonGadgetBase* last = LastItem();
  if (!last) {
    AddItem(item);
    return;
  }
  AddItemAt(item, last->rect.left + step, last->rect.top);
}

// The old item comes back in every case, even when it is not in the list, so the result does not
// tell whether a swap took place. After a swap the caller owns the old item. Ranges and neighbours
// are not measured again.
ButtonGadgetBase* ListBoxGadget::ReplaceItem(ButtonGadgetBase* oldItem, ButtonGadgetBase* newItem) {
  if (!oldItem || !newItem) return oldItem;
  ButtonGadgetBase* previous = nullptr;
  ButtonGadgetBase* item = firstItem;
  while (item && item != oldItem) {
    previous = item;
    item = item->link;
  }
  if (!item) return oldItem;
  newItem->link = oldItem->link;
  if (previous) previous->link = newItem;
  else firstItem = newItem;
  oldItem->link = nullptr;
  newItem->MoveTo(oldItem->rect.left, oldItem->rect.top, previous ? depth : 0);
  if (hoverItem == oldItem) {
    hoverItem = newItem;
    newItem->OnMouseEnter(0, 0, -1, -1);
  }
  if (selectedItem == oldItem) selectedItem = newItem;
  Invalidate();
  contentChanged = 1;
  return oldItem;
}

void ListBoxGadget::DeleteAllItems() {
  EndThumbDrag();
  for (ButtonGadgetBase* item = firstItem; item;) {
    ButtonGadgetBase* next = item->link;
    delete item;
    item = next;
  }
  firstItem = hoverItem = selectedItem = nullptr;
  itemCount = 0;
  UpdateRanges();
  UpdateThumbs();
  Invalidate();
  contentChanged = 1;
}

// A null item clears the selection. Disabled items keep their state, whether they are losing the
// selection or gaining it.
void ListBoxGadget::SelectItem(ButtonGadgetBase* item) {
  if (selectedItem && selectedItem != item && selectedItem->state != kStateDisabled)
    selectedItem->SetState(kStateNormal);
  if (item == selectedItem) return;
  selectedItem = item;
  if (item && item->state != kStateDisabled) item->SetState(kStatePressed);
  Invalidate();
  contentChanged = 1;
}

void ListBoxGadget::SetHoverItem(ButtonGadgetBase* item) {
  if (item == hoverItem) return;
  hoverItem = item;
  Invalidate();
}

// The top edge is handled last, so an item taller than the list ends with its top visible. In a
// list from 0 to 100, an item at 110 to 130 moves everything up by 30.
void ListBoxGadget::ScrollIntoView(ButtonGadgetBase* item) {
  if (!item) return;
  if (item->rect.bottom > rect.bottom) MoveItems(0, -(item->rect.bottom - rect.bottom));
  if (item->rect.top < rect.top) MoveItems(0, rect.top - item->rect.top);
  contentChanged = 1;
  Invalidate();
  UpdateThumbs();
}

int ListBoxGadget::ItemAreaWidth() const {
  if (vThumbPicture) return rect.right - rect.left - scrollColumnWidth - kListColumnGap;
  return rect.right - hThumbWidth - rect.left;
}

// With append 0, a null text just empties the list. Wrapping and cutting write to the text, so
// they work on a copy.
void ListBoxGadget::AddWrappedText(const char* text, int append, int highlight) {
  EndThumbDrag();
  if (!append) DeleteAllItems();
  if (!text) return;
  char* copy = CopyUiText(text);
  if (!copy) return;
  const int width = ItemAreaWidth() - 3;
  WordWrapSoftText(copy, width, GetShellSoftFont(0));
  const int scheme = highlight ? 7 : (gShellScreenManager ? 6 : 2);
  for (char* line = copy; line;) {
    char* end = std::strchr(line, '\n');
    if (end) *end = 0;
    AddItem(new CaptionButtonGadget(-1, 0, line, scheme, width, -1, 5, 0, nullptr, 0, nullptr, 0, nullptr));
    line = end ? end + 1 : nullptr;
  }
  MemFree(copy);
}

// The frames take their place and size from rect as it is now, and MoveTo does not carry them
// along: call this after placing the list.
void ListBoxGadget::SetFrameColour(int colour) {
  delete listFrame;
  listFrame = new FramedPanel(rect.right - rect.left + 1, rect.bottom - rect.top + 1, colour, 0);
  listFrame->MoveTo(rect.left, rect.top, 10);
  if (hThumbPicture) {
    delete columnFrame;
    const int left = rect.right - scrollColumnWidth - kListColumnGap;
    columnFrame = new FramedPanel(rect.right - left + 1, rect.bottom - rect.top + 1, colour, 0);
    columnFrame->MoveTo(left, rect.top, 10);
  }
}

// The hovered item is tried first by its real height; otherwise the row is computed. With a first
// top of 40 and a pitch of 20, y 95 gives 55 / 20, cut to 2, the third item. A pitch whose
// reciprocal is 0 leads to the first item.
ButtonGadgetBase* ListBoxGadget::ItemAt(int, int y) const {
  if (!firstItem) return nullptr;
  if (hoverItem && y >= hoverItem->rect.top && y <= hoverItem->rect.bottom) return hoverItem;
  // Items are taken to be equally tall, with the pitch of the first one.
  const int pitch = firstItem->rect.bottom - firstItem->rect.top;
  const int n = int(float(y - firstItem->rect.top) * Reciprocal(pitch));
  if (n < 0 || n > itemCount - 1) return nullptr;
  ButtonGadgetBase* item = firstItem;
  for (int i = 0; i < n && item; ++i) item = item->link;
  return item;
}

// In a sticky list the selected item gets neither the enter nor the leave call, so hovering leaves
// its pressed state alone.
int ListBoxGadget::HoverMove(int x, int y, int, int) {
  ButtonGadgetBase* item = ItemAt(x, y);
  if (item) {
    if (item == hoverItem) return 1;
    if (hoverItem && !(stickySelection && hoverItem == selectedItem)) hoverItem->OnMouseLeave(x, y, -1, -1);
    if (!(stickySelection && item == selectedItem)) item->OnMouseEnter(x, y, -1, -1);
    hoverItem = item;
    Invalidate();
    return 1;
  }
  if (hoverItem && !(stickySelection && hoverItem == selectedItem)) hoverItem->OnMouseLeave(x, y, -1, -1);
  hoverItem = nullptr;
  Invalidate();
  return 1;
}

int ListBoxGadget::OnMouseLeave(int x, int y, int, int) {
  if (!hoverItem) return 0;
  Invalidate();
  if (!(stickySelection && hoverItem == selectedItem)) hoverItem->OnMouseLeave(x, y, -1, -1);
  hoverItem = nullptr;
  return 1;
}

// gPressedGadget takes the item selected before this press, so it is set ahead of the change. In a
// sticky list a press on the selected item ends here, with no second report.
int ListBoxGadget::OnMouseDown(int x, int y, int keys, int userValue) {
  ButtonGadgetBase* item = ItemAt(x, y);
  if (!item) return 0;
  gPressedGadget = selectedItem;
  if (stickySelection && item == selectedItem) return 0;
  if (selectedItem && selectedItem->state != kStateDisabled) selectedItem->SetState(kStateNormal);
  selectedItem = item;
  item->OnMouseDown(x, y, keys, userValue);
  Invalidate();
  contentChanged = 1;
  if (stickySelection) {
    // A sticky list reports the click on the press and keeps the item pressed.
    item->OnMouseUp(x, y, keys, userValue);
    item->SetState(kStatePressed);
  }
  return 1;
}

// A sticky list has already sent the release from OnMouseDown. Otherwise it counts only over the
// selected item, so sliding off to another one cancels the click.
int ListBoxGadget::OnMouseUp(int x, int y, int keys, int userValue) {
  if (stickySelection) return 0;
  ButtonGadgetBase* item = ItemAt(x, y);
  if (item && item == selectedItem) {
    item->OnMouseUp(x, y, keys, userValue);
    if (hoverItem == selectedItem) item->OnMouseEnter(x, y, -1, -1);
    Invalidate();
    contentChanged = 1;
  }
  return 1;
}

int ListBoxGadget::OnMouseExtra1(int x, int y, int keys, int userValue) {
  ButtonGadgetBase* item = ItemAt(x, y);
  if (item && item == selectedItem) item->OnMouseExtra1(x, y, keys, userValue);
  return 1;
}

int ListBoxGadget::OnMouseExtra2(int x, int y, int keys, int userValue) {
  ButtonGadgetBase* item = ItemAt(x, y);
  if (!item) return 0;
  if (selectedItem && selectedItem != item) selectedItem->SetState(kStateNormal);
  selectedItem = item;
  item->OnMouseExtra2(x, y, keys, userValue);
  return 1;
}

// k is the content pixels per pixel of thumb travel. In a list 100 high with a thumb of 20 and
// vRange 200 it is 200 / 80, or 2.5, so a press below the thumb scrolls by 20 * 2.5 = 50. Near an
// end only the remaining travel counts, and a press on the thumb scrolls nothing.
int ListBoxGadget::TrackClick(int, int y, int, int) {
  if (vRange <= 0) return 0;
  const int span = rect.bottom - rect.top - vThumbHeight;
  if (span <= 0) return 0;
  const float k = float(vRange) / float(span);
  float scroll = 0.0f;
  if (y > vThumb.bottom) {
    scroll = k * float(rect.bottom < vThumb.bottom + vThumbHeight ? rect.bottom - vThumb.bottom : vThumbHeight);
  } else if (y < vThumb.top) {
    scroll = vThumb.top - vThumbHeight < rect.top ? k * float(rect.top - vThumb.top) : -k * float(vThumbHeight);
  }
  const int s = int(scroll);
  if (s != 0) {
    MoveItems(0, -s);
    contentChanged = 1;
    Invalidate();
    UpdateThumbs();
  }
  return 1;
}

int ListBoxGadget::ThumbDragStart(int x, int y, int, int) {
  if (vRange <= 0 || dragging) return 0;
  CEventManager* modal = BeginModalManager();
  const ResolutionMode& mode = CurrentResolution();
  // The regions span the whole UI area, so movement and release are seen after the pointer leaves
  // the thumb.
  dragScreen = dd::Rect{mode.uiLeft, mode.uiTop, mode.uiLeft + mode.uiWidth, mode.uiTop + mode.uiHeight};
  modal->AddMouseRegion(this, &dragScreen, kMsgLButtonUp, Region(&ListBoxGadget::ThumbDragRelease), 0);
  modal->AddMouseRegion(this, &dragScreen, kMsgMouseMove, Region(&ListBoxGadget::ThumbDragMove), 0);
  modal->AddIdleHandler(this, static_cast<UiIdleHandler>(&ListBoxGadget::ThumbDragIdle), 0);
  dragging = 1;
  pointerX = x;
  pointerY = y;
  grabX = x - vThumb.left;
  // The offset keeps the thumb from jumping to the pointer: grabbed at 57 with its top at 50 it is
  // 7, and a pointer at 67 then puts the top at 60.
  grabY = y - vThumb.top;
  dragMoving = 0;
  return 1;
}

// The thumb leads and the children follow. With the list at 0 to 100, a thumb of 20 and vRange
// 200, a thumb top of 20 calls for a first child at -50; if it stands at -30, offset is -20.
// Working from the target position keeps rounding errors from adding up over a drag.
int ListBoxGadget::ThumbDragMove(int x, int y, int, int) {
  if (!dragging || !firstItem) return 0;
  pointerX = x;
  pointerY = y;
  SetThumbTop(y - grabY);
  const int d = rect.top - vThumb.top;
  const int span = rect.bottom - vThumbHeight - rect.top;
  const int offset = (span > 0 ? int(float(vRange) / float(span) * float(d)) : 0) + rect.top - firstItem->rect.top;
  MoveItems(0, offset);
  contentChanged = 1;
  Invalidate();
  dragMoving = 1;
  lastDragMove = os::GetTimeMs();
  return 1;
}

int ListBoxGadget::ThumbDragIdle(int) {
  if (dragMoving && os::GetTimeMs() - lastDragMove >= kDragSoundStopMs) {
    dragMoving = 0;
    if (dragSoundPlaying) {
      StopSoundVoice(scrollSound, 0);
      dragSoundPlaying = 0;
    }
  }
  return 0;
}

int ListBoxGadget::ThumbDragRelease(int, int, int, int) {
  EndThumbDrag();
  return 1;
}

// dragging is cleared before the modal manager is ended, so a call that comes back here meanwhile
// returns at once.
void ListBoxGadget::EndThumbDrag() {
  if (!dragging) return;
  dragging = 0;
  dragMoving = 0;
  if (dragSoundPlaying) {
    StopSoundVoice(scrollSound, 0);
    dragSoundPlaying = 0;
  }
  EndModalManager(this);
}

// Children go first, then the frames, then the thumbs on top. Without a clip the list's own rect
// is used, which leaves out scrolled-away children.
int ListBoxGadget::Draw(dd::Surface* surface, int a, int b, const UiRect* clip) {
  const UiRect c = clip ? *clip : rect;
  for (ButtonGadgetBase* item = firstItem; item; item = item->link) {
    // Items partly outside the clip's rows are not drawn.
    if (item->rect.top < c.top || item->rect.bottom > c.bottom) continue;
    item->Draw(surface, a, b, &item->rect);
  }
  UiRect part;
  if (listFrame && IntersectUiRect(listFrame->rect, c, &part)) listFrame->Draw(surface, a, b, &part);
  if (columnFrame && IntersectUiRect(columnFrame->rect, c, &part)) columnFrame->Draw(surface, a, b, &part);
  if (scrollBarOn && vThumbPicture) {
    vThumbPicture->MoveTo(vThumb.left, vThumb.top, depth);
    if (IntersectUiRect(vThumbPicture->rect, c, &part)) vThumbPicture->Draw(surface, a, b, &part);
  }
  if (hRange > 0 && hThumbPicture) {
    hThumbPicture->MoveTo(hThumb.left, hThumb.top, depth);
    if (IntersectUiRect(hThumbPicture->rect, c, &part)) hThumbPicture->Draw(surface, a, b, &part);
  }
  contentChanged = 0;
  return 1;
}
