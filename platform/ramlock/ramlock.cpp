#include "platform/ramlock/ramlock.h"

int RamLockOpenDriver(const char*) { return kRamLockNotFound; }
void RamLockCloseDriver() {}
void* RamLockLockBytes(std::size_t, std::size_t* size, int* error, bool) {
  if (size) *size = 0;
  if (error) *error = kRamLockNotFound;
  return nullptr;
}
int RamLockFree(void*) { return 0; }
std::size_t RamLockAlloc(std::size_t, int* error) {
  if (error) *error = kRamLockNotFound;
  return 0;
}
int RamLockCheckDriver(const void*) { return kRamLockNotFound; }
bool RamLockProbe() { return false; }
void* RamLockFallbackAlloc(std::size_t) { return nullptr; }
void RamLockFallbackFree(void*) {}
