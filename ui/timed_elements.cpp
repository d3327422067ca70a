/*
 * Keeps a fixed table of element pointers with a count beside it. An element counts as registered
 * only while the table entry named by its timedSlot points back at it, so registering or removing
 * twice changes nothing. Stepping reads each entry as it reaches it, so an element that leaves
 * during the walk is skipped.
 */
#include "ui/timed_elements.h"

#include "platform/os/debug.h"
#include "ui/ui_object.h"

namespace {
ScreenElement* gTimedSlots[kTimedElementSlots] = {};
int gTimedCount = 0;
}  // namespace

int RegisterTimedElement(ScreenElement* element) {
  if (!element) return 0;
  const int slot = element->timedSlot;
  if (slot >= 0 && slot < kTimedElementSlots && gTimedSlots[slot] == element) return 1;
  for (int i = 0; i < kTimedElementSlots; ++i) {
    if (gTimedSlots[i]) continue;
    gTimedSlots[i] = element;
    element->timedSlot = i;
    ++gTimedCount;
    return 1;
  }
  DebugPrintf("RegisterTimedElement: all %d slots are taken\n", kTimedElementSlots);
  return 0;
}

void UnregisterTimedElement(ScreenElement* element) {
  if (!element) return;
  const int slot = element->timedSlot;
  // Only a slot the element really holds is cleared, so that the count never drifts.
  if (slot < 0 || slot >= kTimedElementSlots || gTimedSlots[slot] != element) return;
  // timedSlot keeps its old number; the comparison with the table entry shows that it no longer
  // counts.
  gTimedSlots[slot] = nullptr;
  --gTimedCount;
}

void StepTimedElements() {
  for (int i = 0; i < kTimedElementSlots; ++i)
    if (ScreenElement* e = gTimedSlots[i]) e->Update();
}

int TimedElementCount() { return gTimedCount; }

ScreenElement* TimedElementAt(int slot) {
  return slot >= 0 && slot < kTimedElementSlots ? gTimedSlots[slot] : nullptr;
}
