#pragma once
// The list box: a column (or row) of child gadgets inside a rectangle, with hover and
// selection tracking, an optional vertical scroll thumb that can be dragged (through a modal
// event manager) or paged by clicks on its track, and an optional frame.

#include <cstdint>

#include "ui/button_gadget.h"

class FramedPanel;
class PictureGadget;

constexpr int kListHoverTracking = 1;
constexpr int kListClickable = 2;
constexpr int kListScrollBar = 4;
constexpr int kListSticky = 8;
// Between the item area and the scroll column.
constexpr int kListColumnGap = 3;

extern const char* const kDefaultVThumbBitmap;  // "media\dibs\misc\scrollbar.bmp"
extern const char* const kDefaultHThumbBitmap;  // "media\dibs\misc\scrollsw.bmp"

class ListBoxGadget : public ButtonGadgetBase {
 public:
  ListBoxGadget(int32_t objectId, int flags, UiCallback notify, const char* scrollBitmap);
  ~ListBoxGadget() override;

  virtual void SetWidth(const int& w) { rect.right = rect.left + w; }
  virtual void SetHeight(const int& h) { rect.bottom = rect.top + h; }
  virtual bool ScrollsWithinPage() const;

  int MoveBy(int dx, int dy, int dDepth) override;
  int MoveTo(int x, int y, int newDepth) override;
  int Restore(int) override;
  int Park(int) override;
  int Activate() override;
  int Deactivate() override;
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;
  int OnMouseLeave(int x, int y, int keys, int userValue) override;
  int OnMouseDown(int x, int y, int keys, int userValue) override;
  int OnMouseUp(int x, int y, int keys, int userValue) override;
  int OnMouseExtra1(int x, int y, int keys, int userValue) override;
  int OnMouseExtra2(int x, int y, int keys, int userValue) override;

  void AddItem(ButtonGadgetBase* item);
  void AddItemBeside(ButtonGadgetBase* item, int step);
  void AddItemAt(ButtonGadgetBase* item, int x, int y);
  // The old item is given back, not destroyed.
  ButtonGadgetBase* ReplaceItem(ButtonGadgetBase* oldItem, ButtonGadgetBase* newItem);
  void DeleteAllItems();
  void SelectItem(ButtonGadgetBase* item);
  void SetHoverItem(ButtonGadgetBase* item);
  void ScrollIntoView(ButtonGadgetBase* item);
  int ItemAreaWidth() const;
  void AddWrappedText(const char* text, int append, int highlight);
  void SetFrameColour(int colour);
  ButtonGadgetBase* ItemAt(int x, int y) const;
  ButtonGadgetBase* LastItem() const;
  // Moves every item by the same offset.
  void MoveItems(int dx, int dy);
  void UpdateRanges();
  void UpdateThumbs();
  void SetThumbTop(int y);
  // Ends a running thumb drag of this list (nothing when none runs).
  void EndThumbDrag();

  // Region and message handlers.
  int HoverMove(int x, int y, int keys, int userValue);
  int TrackClick(int x, int y, int keys, int userValue);
  int ThumbDragStart(int x, int y, int keys, int userValue);
  int ThumbDragMove(int x, int y, int keys, int userValue);
  int ThumbDragRelease(int x, int y, int keys, int userValue);
  int ThumbDragIdle(int);
  int Notify(int value);

  ButtonGadgetBase* hoverItem = nullptr;
  ButtonGadgetBase* firstItem = nullptr;
  ButtonGadgetBase* selectedItem = nullptr;
  int32_t itemCount = 0;
  int32_t scrollBarOn = 0;
  int32_t clickable = 0;
  int32_t hoverTracking = 0;
  int32_t stickySelection = 0;
  UiRect itemArea;
  UiRect scrollColumn;
  int32_t vRange = 0;
  int32_t hRange = 0;
  UiCallback notifyCallback = nullptr;
  PictureGadget* vThumbPicture = nullptr;
  UiRect vThumb;
  int32_t vThumbHeight = 0;
  int32_t scrollColumnWidth = 0;
  PictureGadget* hThumbPicture = nullptr;
  UiRect hThumb;
  int32_t hThumbHeight = 0;
  int32_t hThumbWidth = 0;
  int32_t scrollSound = -1;
  FramedPanel* listFrame = nullptr;
  FramedPanel* columnFrame = nullptr;

  // The thumb drag: running, the grab offset, the pointer, the full-screen region, and the
  // scroll sound's stop 500 ms after the last movement.
  int32_t dragging = 0;
  int32_t grabX = 0, grabY = 0;
  int32_t pointerX = 0, pointerY = 0;
  dd::Rect dragScreen;
  int32_t dragMoving = 0;
  int32_t dragSoundPlaying = 0;
  uint32_t lastDragMove = 0;
};

// A list of its own class with a given scroll bitmap.
class ScrollListGadget : public ListBoxGadget {
 public:
  using ListBoxGadget::ListBoxGadget;
};
