#pragma once
// Facts about the machine that start-up asks for: physical memory, whether a mouse is
// there, and whether the system is of the family the game was made for. Tests override each.

#include <cstdint>

namespace os {

// Physical memory in bytes (sysconf); the override when one is set.
uint64_t PhysicalMemoryBytes();
// 0 removes the override.
void SetPhysicalMemoryOverride(uint64_t bytes);

// A pointing device is assumed present: SDL cannot tell before input arrives.
bool MousePresent();
// Whether the system counts as the family the game was designed for (no warning needed).
bool IsWin95Family();

// -1 removes the override; 0 or 1 forces the answer.
void SetMousePresentOverride(int present);
void SetWin95FamilyOverride(int family);

}  // namespace os
