/*
 * Scrolls a list box by whole items with an eased movement. A page message first completes any
 * page still running, then works out a signed distance in pixels and hands the movement to an idle
 * handler. The handler moves the items a part of the rest at a time until pageDone reaches
 * pageTotal, then stops itself. Both directions share the same three counters, so only one page
 * can run at once.
 */
#include "ui/paged_list.h"

#include <cstdlib>

#include "ui/event_manager.h"
#include "ui/gadget_sound.h"

namespace {
int SignOf(int v) { return v < 0 ? -1 : 1; }
}  // namespace

PagedListGadget::PagedListGadget(int32_t objectId, int flags, UiCallback notify)
    : ListBoxGadget(objectId, flags, notify, nullptr) {}

// The handlers are registered only when the gadget goes from inactive to active, so a repeated
// call doesn't register them twice.
int PagedListGadget::Activate() {
  const bool was = active != 0;
  ListBoxGadget::Activate();
  if (!was && active && gEventManager) {
    gEventManager->Register(this, kMsgPageScrollX, static_cast<UiMessageHandler>(&PagedListGadget::PageX));
    gEventManager->Register(this, kMsgPageScrollY, static_cast<UiMessageHandler>(&PagedListGadget::PageY));
  }
  return 1;
}

void PagedListGadget::StopPage() {
  pageAnimating = 0;
  // Re-registering also removes the idle step.
  Deactivate();
  Activate();
}

void PagedListGadget::FinishPage() {
  if (!pageAnimating) return;
  // The signed distance still to go: a total of -40 with -30 done leaves -10. Jumping there first
  // lets the next page measure from items at rest.
  const int rest = SignOf(pageTotal) * (std::abs(pageTotal) - std::abs(pageDone));
  if (pageHorizontal_) MoveItems(rest, 0);
  else MoveItems(0, rest);
  Invalidate();
  StopPage();
}

int PagedListGadget::PageX(int direction) {
  FinishPage();
  if (!firstItem) return 0;
  pageTotal = 0;
  const ButtonGadgetBase* last = LastItem();
  // Pages on only while the last item still sticks out on the right.
  if (direction < 0 && last->rect.right > rect.right) {
    const ButtonGadgetBase* item = firstItem;
    while (item && item->rect.right <= rect.left) item = item->link;
    // The content moves left until the next item starts at the list's left edge.
    if (item && item->link) pageTotal = rect.left - item->link->rect.left;
  } else if (direction > 0 && firstItem->rect.left < rect.left) {
    // Paging back moves by the first item's width, so direction is expected to be 1 here.
    pageTotal = direction * firstItem->Width();
  }
  if (pageTotal != 0) {
    pageDone = 0;
    pageAnimating = 1;
    pageHorizontal_ = 1;
    if (gEventManager)
      gEventManager->AddIdleHandler(this, static_cast<UiIdleHandler>(&PagedListGadget::StepPageX), 0);
    if (scrollSound != -1) PlayGadgetSound(scrollSound, rect);
  }
  return 1;
}

int PagedListGadget::StepPageX(int) {
  const int rest = std::abs(pageTotal) - std::abs(pageDone);
  if (rest > 0) {
    // A quarter of the rest, at least one pixel: 40 left moves 10, then 30 left moves 7. The steps
    // shrink towards the end and can't overshoot.
    const int step = SignOf(pageTotal) * (rest >= 4 ? rest >> 2 : 1);
    MoveItems(step, 0);
    Invalidate();
    pageDone += step;
  }
  if (std::abs(pageTotal) - std::abs(pageDone) <= 0) StopPage();
  return 0;
}

int PagedListGadget::PageY(int direction) {
  FinishPage();
  if (!firstItem) return 0;
  pageTotal = 0;
  const ButtonGadgetBase* last = LastItem();
  if (direction < 0 && last->rect.bottom > rect.bottom) {
    // The content moves up until the next item starts at the list's top.
    const ButtonGadgetBase* item = firstItem;
    while (item && item->link && item->link->rect.top <= rect.top) item = item->link;
    if (item && item->link) pageTotal = rect.top - item->link->rect.top;
  } else if (direction > 0 && firstItem->rect.top < rect.top) {
    // The last item that starts above the list comes to its top.
    const ButtonGadgetBase* item = firstItem;
    while (item->link && item->link->rect.top < rect.top) item = item->link;
    pageTotal = rect.top - item->rect.top;
  }
  if (pageTotal != 0) {
    pageDone = 0;
    pageAnimating = 1;
    pageHorizontal_ = 0;
    if (gEventManager)
      gEventManager->AddIdleHandler(this, static_cast<UiIdleHandler>(&PagedListGadget::StepPageY), 0);
  }
  return 1;
}

int PagedListGadget::StepPageY(int) {
  const int rest = std::abs(pageTotal) - std::abs(pageDone);
  if (rest > 0) {
    // Here the smallest step is 2, so it is cut to the rest: with 1 pixel left it moves 1.
    int size = rest >= 8 ? rest >> 2 : 2;
    if (size > rest) size = rest;
    const int step = SignOf(pageTotal) * size;
    MoveItems(0, step);
    Invalidate();
    pageDone += step;
  }
  if (std::abs(pageTotal) - std::abs(pageDone) <= 0) StopPage();
  return 0;
}
