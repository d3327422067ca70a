/*
 * Keeps the shown elements in a doubly linked list sorted by rising depth and paints it from the
 * head, so larger depths land on top. A redraw walks the list into the back buffer, clears each
 * element's dirty mark and then brings the whole buffer to the primary surface. The add and remove
 * functions maintain the two end pointers from which the redraw and outside walks start.
 */
#include "ui/display_list.h"

#include "app/display/display.h"
#include "ui/soft_text.h"
#include "ui/ui_object.h"

int32_t gUiFullFlip = 0;

namespace {
ScreenElement* gFirst = nullptr;
ScreenElement* gLast = nullptr;
constexpr UiRect kScreenRect{0, 0, 640, 480};
}  // namespace

ScreenElement* FirstDisplayElement() { return gFirst; }
ScreenElement* LastDisplayElement() { return gLast; }

int AddToDisplayList(ScreenElement* element) {
  element->next = element->prev = nullptr;
  if (!gFirst) {
    gFirst = gLast = element;
  } else {
    ScreenElement* at = gFirst;
    while (element->depth > at->depth && at->next) at = at->next;
    // The walk also stops at the tail, so this test separates an append from an insert. With
    // depths 10, 20, 20, a new 20 goes before the first 20 and a new 30 becomes the tail.
    if (at == gLast && element->depth > at->depth) {
      element->prev = at;
      at->next = element;
      gLast = element;
    } else {
      element->next = at;
      element->prev = at->prev;
      if (at->prev) at->prev->next = element;
      else gFirst = element;
      at->prev = element;
    }
  }
  element->Invalidate();
  return 1;
}

int RemoveFromDisplayList(ScreenElement* element) {
  // An element without links changes an end pointer only if it is that end, so removing an
  // unlisted element does nothing.
  if (element->prev) element->prev->next = element->next;
  else if (gFirst == element) gFirst = element->next;
  if (element->next) element->next->prev = element->prev;
  else if (gLast == element) gLast = element->prev;
  element->next = element->prev = nullptr;
  return 1;
}

int RedrawDisplayList() {
  StepSoftTextShimmer();
  if (gUiDrawMode == 2) return 0;
  if (!gPrimarySurface || !gBackBuffer) return 0;
  if (gPrimarySurface->IsLost() == dd::DDERR_SURFACELOST) {
    gPrimarySurface->Restore();
    if (dd::DirectDraw* ddraw = GetDirectDraw()) ddraw->FlipToGDISurface();
    gUiFullFlip = 1;
  }
  for (ScreenElement* e = gFirst; e;) {
    // Taken first: an element may hide itself while it draws.
    ScreenElement* next = e->next;
    UiRect visible;
    if (IntersectUiRect(e->rect, kScreenRect, &visible)) e->Draw(nullptr, 0, 0, &visible);
    e->ClearDirty();
    e = next;
  }
  if (gUiFullFlip) {
    gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  } else {
    const dd::Rect screen{kScreenRect.left, kScreenRect.top, kScreenRect.right, kScreenRect.bottom};
    // The flip is the last resort after both copies fail; gUiFullFlip stays as it was, so the next
    // redraw tries copying again.
    if (dd::Failed(gPrimarySurface->BltFast(0, 0, gBackBuffer, &screen, dd::DDBLTFAST_WAIT)) &&
        dd::Failed(gPrimarySurface->Blt(&screen, gBackBuffer, &screen, dd::DDBLT_WAIT, nullptr)))
      gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  }
  return 1;
}
