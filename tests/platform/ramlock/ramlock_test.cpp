#include "platform/ramlock/ramlock.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMB = 1u << 20;

class RamLock : public ::testing::Test {
 protected:
  void SetUp() override { ramlock::SetDevice(&fake); }
  void TearDown() override { ramlock::SetDevice(nullptr); }
  ramlock::FakeDevice fake;
};

TEST_F(RamLock, OpenReportsMissingDeviceAndWrongVersion) {
  fake.present = false;
  EXPECT_EQ(RamLockOpenDriver(nullptr), kRamLockNotFound);
  fake.present = true;
  fake.version = kRamLockDriverVersion + 1;
  EXPECT_EQ(RamLockOpenDriver(nullptr), kRamLockWrongVersion);
  EXPECT_EQ(fake.closes, 1);  // a device of the wrong version is closed again
  fake.version = kRamLockDriverVersion;
  EXPECT_EQ(RamLockOpenDriver(nullptr), kRamLockReady);
  EXPECT_EQ(RamLockOpenDriver(nullptr), kRamLockReady);
  EXPECT_EQ(fake.opens, 3);  // an open device is not opened again
}

TEST_F(RamLock, LockBytesErrorsAndFallback) {
  std::size_t size = 99;
  int error = 99;
  EXPECT_EQ(RamLockLockBytes(0, &size, &error, false), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(error, 0);

  fake.lockCallFails = true;
  EXPECT_EQ(RamLockLockBytes(4096, &size, &error, true), nullptr);
  EXPECT_EQ(error, kRamLockCallFailed);

  fake.lockCallFails = false;
  fake.lockableBytes = 1000;
  EXPECT_EQ(RamLockLockBytes(4096, &size, &error, true), nullptr);
  EXPECT_EQ(error, kRamLockNothingLocked);

  // With a fallback allowed a heap block stands in; it goes back to the heap, not the device.
  void* block = RamLockLockBytes(4096, &size, &error, false);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 4096u);
  EXPECT_EQ(RamLockFree(block), 0);
  EXPECT_EQ(fake.freeCalls, 0);

  fake.present = false;
  ramlock::SetDevice(&fake);  // closes, so the next use opens again
  EXPECT_EQ(RamLockLockBytes(4096, &size, &error, true), nullptr);
  EXPECT_EQ(error, kRamLockNotFound);
}

TEST_F(RamLock, LockedBlockGoesBackToTheDevice) {
  std::size_t size = 0;
  int error = 0;
  void* block = RamLockLockBytes(3 * kMB, &size, &error, true);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 3 * kMB);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(fake.lockedBytes, 3 * kMB);
  EXPECT_EQ(RamLockFree(block), 1);
  EXPECT_EQ(fake.liveBlocks, 0);
}

// How much can be locked is found by locking chunks that double on success and halve (down to
// 512 KB) on failure, at most ten times, and everything is given back afterwards.
TEST_F(RamLock, AllocProbesAndGivesEverythingBack) {
  struct Case {
    std::size_t lockable;
    std::size_t freePages;
    std::size_t ask;
    std::size_t expected;
  };
  const Case cases[] = {
      {64 * kMB, 16384, 10 * kMB, 15 * kMB},  // 1 + 2 + 4 + 8 passes the goal
      {8 * kMB, 16384, 10 * kMB, 8 * kMB},    // 1 + 2 + 4, then only 1 more fits
      {64 * kMB, 1221, 10 * kMB, 0},          // nothing above the system's reserve
      {64 * kMB, 1221 + 512, 0, 3 * kMB},     // n of 0: all 2 MB of free pages; 1 + 2 passes
      {0, 16384, 10 * kMB, 0},                // nothing can be locked
  };
  for (const Case& c : cases) {
    fake.lockableBytes = c.lockable;
    fake.freePages = c.freePages;
    const int callsBefore = fake.lockCalls;
    int error = -1;
    EXPECT_EQ(RamLockAlloc(c.ask, &error), c.expected) << c.lockable << " " << c.freePages;
    EXPECT_EQ(error, 0);
    EXPECT_LE(fake.lockCalls - callsBefore, 10);
    EXPECT_EQ(fake.liveBlocks, 0);
    EXPECT_EQ(fake.lockedBytes, 0u);
  }
  fake.statusWorks = false;
  int error = 0;
  EXPECT_EQ(RamLockAlloc(kMB, &error), 0u);
  EXPECT_EQ(error, kRamLockCallFailed);
}

TEST_F(RamLock, CheckDriverResults) {
  int data = 0;
  fake.rangePages = 4;
  fake.lockLimitPages = 4;
  EXPECT_EQ(RamLockCheckDriver(&data), kRamLockCheckOverLimit);
  fake.lockLimitPages = 5;
  EXPECT_EQ(RamLockCheckDriver(&data), kRamLockCheckOk);
  EXPECT_TRUE(RamLockProbe());
  fake.lockPagesWorks = false;
  EXPECT_EQ(RamLockCheckDriver(&data), kRamLockCheckFailed);
  EXPECT_FALSE(RamLockProbe());
  fake.lockPagesWorks = true;
  fake.rangeWorks = false;
  EXPECT_EQ(RamLockCheckDriver(&data), kRamLockCheckFailed);
  fake.present = false;
  ramlock::SetDevice(&fake);
  EXPECT_EQ(RamLockCheckDriver(&data), kRamLockNotFound);
}

TEST(RamLockRealDevice, LocksOrReportsNothingLockedAndFreesWhatItLocks) {
  ramlock::SetDevice(nullptr);
  std::size_t size = 0;
  int error = 0;
  void* block = RamLockLockBytes(64 * 1024, &size, &error, true);
  if (block) {
    EXPECT_EQ(error, 0);
    EXPECT_EQ(size, 64u * 1024);
    static_cast<unsigned char*>(block)[size - 1] = 1;
    EXPECT_EQ(RamLockFree(block), 1);
  } else {
    EXPECT_EQ(error, kRamLockNothingLocked);  // the lock limit of this machine is too low
  }
  static int data;
  uintptr_t first = 0;
  std::size_t pages = 0;
  ASSERT_TRUE(ramlock::CurrentDevice()->AddressRange(&data, &first, &pages));
  EXPECT_LE(first * kRamLockPageSize, reinterpret_cast<uintptr_t>(&data));
  EXPECT_GT((first + pages) * kRamLockPageSize, reinterpret_cast<uintptr_t>(&data));
  RamLockCloseDriver();
}

}  // namespace
