#pragma once
// The memory-locking layer: locks blocks of physical memory so that they are never paged out.
// The layer talks to a device with one operation per control of the original locking driver;
// the real device uses mmap + mlock, tests install a FakeDevice whose limits they set.

#include <cstddef>
#include <cstdint>
#include <vector>

// RamLockOpenDriver results.
constexpr int kRamLockReady = 0;
constexpr int kRamLockNotFound = 1;
constexpr int kRamLockWrongVersion = 2;

// RamLockLockBytes / RamLockAlloc error codes (0 = none; 1 and 2 from opening the driver).
constexpr int kRamLockCallFailed = 2;
constexpr int kRamLockNothingLocked = 3;

// RamLockCheckDriver results besides the open errors.
constexpr int kRamLockCheckOk = 0;
constexpr int kRamLockCheckFailed = 2;
constexpr int kRamLockCheckOverLimit = 3;

// The one version the layer accepts from its device.
constexpr uint32_t kRamLockDriverVersion = 0x00010002u;

constexpr std::size_t kRamLockPageSize = 4096;

// Opens the device once (path null: the default device); later calls return 0 at once.
int RamLockOpenDriver(const char* path);
// Closes the device (tests; the process exit closes it otherwise).
void RamLockCloseDriver();
// Locks n bytes. Writes the locked size and the error (0, 1, 2 or 3); when locking fails and
// noFallback is false a tracked heap block of n bytes stands in. Returns the block or null.
void* RamLockLockBytes(std::size_t n, std::size_t* size, int* error, bool noFallback);
// Gives a block back (fallback blocks to the heap); 1 when the device freed it.
int RamLockFree(void* block);
// How many bytes, up to n, can be locked right now (probes by locking chunks and freeing them).
std::size_t RamLockAlloc(std::size_t n, int* error);
// Locks the memory range holding address: 0 ok, 2 failed, 3 over the lock limit, or the open error.
int RamLockCheckDriver(const void* address);
// RamLockCheckDriver on the layer's own data; true when the lock succeeded. Start-up ignores it.
bool RamLockProbe();
void* RamLockFallbackAlloc(std::size_t n);
void RamLockFallbackFree(void* block);

namespace ramlock {

// One operation per control of the locking driver.
class Device {
 public:
  virtual ~Device() = default;
  // 0 when the device could be opened, else non-zero.
  virtual int Open(const char* path) = 0;
  virtual void Close() = 0;
  virtual bool QueryVersion(uint32_t* version) = 0;
  // false: the call failed. true with *lockedSize 0: nothing could be locked.
  virtual bool LockBytes(std::size_t n, void** block, std::size_t* lockedSize) = 0;
  virtual bool FreeBlock(void* block) = 0;
  // Free physical pages and the lock limit, both in 4096-byte pages.
  virtual bool MemoryStatus(std::size_t* freePages, std::size_t* lockLimitPages) = 0;
  // The pages of the memory range that holds address.
  virtual bool AddressRange(const void* address, uintptr_t* firstPage, std::size_t* pageCount) = 0;
  virtual bool LockPages(uintptr_t firstPage, std::size_t pageCount) = 0;
};

// The mmap + mlock device.
Device* RealDeviceInstance();

// Installs the device the layer uses (null: the real one). Closes the current device first.
void SetDevice(Device* device);
Device* CurrentDevice();

// A device that pretends to lock (blocks come from the heap) within limits set by the test.
class FakeDevice : public Device {
 public:
  FakeDevice();
  ~FakeDevice() override;

  // Limits and behaviour (set before use).
  bool present = true;                       // Open succeeds
  uint32_t version = kRamLockDriverVersion;  // reported version
  bool statusWorks = true;
  std::size_t freePages = 16384;  // 64 MB
  std::size_t lockLimitPages = 16384;
  std::size_t lockableBytes = 64u << 20;  // total that may be locked at once
  bool lockCallFails = false;             // every LockBytes call fails
  bool rangeWorks = true;
  std::size_t rangePages = 4;
  bool lockPagesWorks = true;
  std::size_t misalign = 0;  // byte offset of blocks from 16-byte alignment

  // What happened.
  int opens = 0;
  int closes = 0;
  int lockCalls = 0;
  int freeCalls = 0;
  std::size_t lockedBytes = 0;  // currently locked
  int liveBlocks = 0;

  int Open(const char* path) override;
  void Close() override;
  bool QueryVersion(uint32_t* v) override;
  bool LockBytes(std::size_t n, void** block, std::size_t* lockedSize) override;
  bool FreeBlock(void* block) override;
  bool MemoryStatus(std::size_t* freePages, std::size_t* lockLimitPages) override;
  bool AddressRange(const void* address, uintptr_t* firstPage, std::size_t* pageCount) override;
  bool LockPages(uintptr_t firstPage, std::size_t pageCount) override;

 private:
  struct Block {
    void* raw;
    void* user;
    std::size_t size;
  };
  std::vector<Block> blocks_;
};

}  // namespace ramlock
