/*
 * Answers questions about the machine from overrides held in this file first, then from sysconf or
 * a fixed yes.
 */
#include "platform/os/system.h"

#include <unistd.h>

namespace os {

namespace {
// Zero means unset here, so a size of 0 cannot be forced; the two below use negatives for that and
// keep 0 as a real answer.
uint64_t gMemoryOverride = 0;
int gMouseOverride = -1;
int gFamilyOverride = -1;
}  // namespace

uint64_t PhysicalMemoryBytes() {
  if (gMemoryOverride != 0) return gMemoryOverride;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void SetPhysicalMemoryOverride(uint64_t bytes) { gMemoryOverride = bytes; }

bool MousePresent() { return gMouseOverride < 0 ? true : gMouseOverride != 0; }
bool IsWin95Family() { return gFamilyOverride < 0 ? true : gFamilyOverride != 0; }

void SetMousePresentOverride(int present) { gMouseOverride = present; }
void SetWin95FamilyOverride(int family) { gFamilyOverride = family; }

}  // namespace os
