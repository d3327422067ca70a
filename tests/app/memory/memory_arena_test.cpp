/*
 * Tests an allocator that hands out blocks from one piece of locked memory and falls back to the
 * heap when that is full. Blocks lie one behind the other, each with a 16-byte header before its
 * payload; free ones are reused first fit, and new ones are added at the top. The tests watch this
 * through the returned addresses, the statistics and the log, with a fake device in place of the
 * real memory lock. The arena has to be locked before blocks can come from it, and the last part
 * replays random calls against a simple model of the same rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "platform/os/msgbox.h"
#include "platform/ramlock/ramlock.h"

namespace {

constexpr std::size_t kMB = 1u << 20;
constexpr std::size_t H = kArenaHeaderSize;

class Arena : public ::testing::Test {
 protected:
  void SetUp() override {
    ramlock::SetDevice(&fake);
    os::ClearRecordedMessageBoxes();
    os::SetDebugCapture(&log);
    MemClearOverflowLogged();  // as at a level start
  }
  void TearDown() override {
    // The arena is released while the fake device is still set, since its memory goes back to that
    // device.
    MemReleaseArena();
    os::SetDebugCapture(nullptr);
    ramlock::SetDevice(nullptr);
  }
  // A 4 MB arena (the probe finds 7 MB, enough to keep 3 MB for the system).
  void Lock() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(MemLockArena(4 * kMB));
    base = MemGetStats().arenaBase;
  }
  // Gives the offset of a block's header from its payload pointer: the first payload lies at base
  // + 16, so its offset is 0. Meaningful for arena pointers only.
  std::size_t Offset(const void* p) const {
    return static_cast<std::size_t>(static_cast<const unsigned char*>(p) - base) - H;
  }
  bool InArena(const void* p) const {
    const MemStats s = MemGetStats();
    return p >= s.arenaBase && p < s.arenaBase + s.arenaSize;
  }

  ramlock::FakeDevice fake;
  std::string log;
  const unsigned char* base = nullptr;
};

TEST_F(Arena, ZeroBytesGiveNullAndChangeNothing) {
  Lock();
  EXPECT_EQ(MemAlloc(0), nullptr);
  const MemStats s = MemGetStats();
  EXPECT_EQ(s.allocCount, 0);
  EXPECT_EQ(s.arenaTop, 0u);
}

TEST_F(Arena, SizesRoundToTheGranuleAndTopBlocksAreFilled) {
  Lock();
  auto* p = static_cast<unsigned char*>(MemAlloc(5));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, base + H);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  MemStats s = MemGetStats();
  EXPECT_EQ(s.arenaBytesInUse, 16u);
  // 5 bytes round up to 16, plus the header: the top stands at 32.
  EXPECT_EQ(s.arenaTop, H + 16);
  EXPECT_EQ(s.usedBlocks, 1);
  // The fill covers the rounded size, not just the 5 bytes asked for.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], kArenaFillByte);
  MemFree(p);
  s = MemGetStats();
  // The freed block was the last one, so the top moves down over it and no free block is left
  // behind.
  EXPECT_EQ(s.arenaTop, 0u);
  EXPECT_EQ(s.arenaBytesInUse, 0u);
}

// A free block is taken whole when the excess is at most 64 bytes (or the block is tiny);
// otherwise it is split and the rest stays free in its place.
TEST_F(Arena, FirstFitTakesWholeOrSplits) {
  Lock();
  struct Case {
    std::size_t freeBlock, request, taken, rest;
  };
  const Case cases[] = {
      {80, 16, 80, 0},   // excess 64: whole
      {96, 16, 16, 64},  // excess 80: split, 96 - 16 - 16 left
      {16, 4, 16, 0},    // a 16-byte block serves 4 bytes whole
      {400, 100, 112, 272},
  };
  for (const Case& c : cases) {
    void* hole = MemAlloc(c.freeBlock);
    // The guard keeps the hole from being the last block; without it the free would lower the top
    // and leave nothing to reuse. In the last row 100 rounds to 112, an excess of 288, so it
    // splits and leaves 400 - 112 - 16 = 272.
    void* guard = MemAlloc(16);
    MemFree(hole);
    ASSERT_EQ(MemGetStats().freeBlocks, 1);
    const std::size_t before = MemGetStats().arenaBytesInUse;
    void* p = MemAlloc(c.request);
    EXPECT_EQ(p, hole) << c.freeBlock;
    EXPECT_EQ(MemGetStats().arenaBytesInUse - before, c.taken) << c.freeBlock;
    EXPECT_EQ(MemGetStats().freeBlocks, c.rest ? 1 : 0) << c.freeBlock;
    if (c.rest) {
      // The rest is exactly that big: a request of its size fits it whole, right after p.
      void* q = MemAlloc(c.rest);
      // The rest has its own header, placed directly behind the bytes p took.
      EXPECT_EQ(Offset(q), Offset(p) + H + c.taken) << c.freeBlock;
      EXPECT_EQ(MemGetStats().freeBlocks, 0);
      MemFree(q);
    }
    MemFree(p);
    // With p already free, freeing the guard lets the top fall past everything to 0.
    MemFree(guard);
    ASSERT_EQ(MemGetStats().arenaTop, 0u) << c.freeBlock;
  }
}

TEST_F(Arena, FreedNeighboursMerge) {
  Lock();
  void* a = MemAlloc(32);
  void* b = MemAlloc(48);
  void* c = MemAlloc(64);
  void* guard = MemAlloc(16);
  MemFree(a);
  MemFree(c);
  // The used block b lies between them, so a and c cannot join yet.
  EXPECT_EQ(MemGetStats().freeBlocks, 2);
  MemFree(b);  // joins both neighbours
  EXPECT_EQ(MemGetStats().freeBlocks, 1);
  // The headers of b and c become payload too: 32 + 48 + 64 + 2 * 16 = 176.
  const std::size_t merged = 32 + 48 + 64 + 2 * H;
  void* whole = MemAlloc(merged);
  EXPECT_EQ(whole, a);
  EXPECT_EQ(MemGetStats().freeBlocks, 0);
  MemFree(whole);

  // Freeing the last block lowers the top over the free blocks below it.
  void* d = MemAlloc(16);  // takes the start of the merged block again
  EXPECT_EQ(d, a);
  // d took 16 of the 176 bytes and left 144 free between itself and the guard. Freeing the guard
  // removes both from the top, which ends at 32, just behind d.
  MemFree(guard);
  const MemStats s = MemGetStats();
  EXPECT_EQ(s.arenaTop, Offset(d) + H + 16);
  EXPECT_EQ(s.freeBlocks, 0);
  MemFree(d);
  EXPECT_EQ(MemGetStats().arenaTop, 0u);
}

TEST_F(Arena, ReusedBlocksKeepTheirContents) {
  Lock();
  auto* a = static_cast<unsigned char*>(MemAlloc(32));
  void* guard = MemAlloc(16);
  std::memset(a, 0x11, 32);
  MemFree(a);
  // 20 rounds to 32, so the hole is an exact fit. Only blocks from the top are filled; a reused
  // one still shows the old bytes.
  auto* again = static_cast<unsigned char*>(MemAlloc(20));
  ASSERT_EQ(again, a);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(again[i], 0x11);
  MemFree(again);
  MemFree(guard);
}

TEST_F(Arena, FreeingEverythingInAnyOrderEmptiesTheArena) {
  Lock();
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<void*> blocks;
    // At most 40 * (304 + 16) = 12800 bytes, so every block fits in the arena and none goes to the
    // heap.
    for (int i = 0; i < 40; ++i) blocks.push_back(MemAlloc(1 + rng() % 300));
    std::shuffle(blocks.begin(), blocks.end(), rng);
    for (void* p : blocks) MemFree(p);
    const MemStats s = MemGetStats();
    // Any missed merge would leave a free block or a raised top at the end of a round.
    ASSERT_EQ(s.arenaTop, 0u) << round;
    ASSERT_EQ(s.freeBlocks, 0) << round;
    ASSERT_EQ(s.usedBlocks, 0) << round;
    ASSERT_EQ(s.arenaBytesInUse, 0u) << round;
  }
}

// A request that fits the top only before rounding goes to the heap: the rounded block would
// run past the end of the locked memory.
TEST_F(Arena, TopAllocationChecksTheRoundedSize) {
  fake.misalign = 4;  // the arena then ends 4 bytes past a granule
  Lock();
  const MemStats s = MemGetStats();
  ASSERT_EQ(s.arenaSize % 16, 4u);
  // Leaves 84 bytes above the first block: room for a header and 64 bytes, with 4 bytes over.
  const std::size_t firstPayload = (s.arenaSize - H - 68 - H) / 16 * 16;
  void* big = MemAlloc(firstPayload);
  ASSERT_TRUE(InArena(big));
  const std::size_t left = s.arenaSize - MemGetStats().arenaTop;
  ASSERT_EQ(left % 16, 4u);
  // Asks for 84 - 16 - 3 = 65 bytes, which round to 80. With the header that is 96, more than the
  // 84 left.
  void* p = MemAlloc(left - H - 3);  // fits unrounded; rounded it needs 12 bytes more
  EXPECT_FALSE(InArena(p));
  EXPECT_GT(MemGetStats().heapBytesInUse, 0u);
  // Asks for 64 bytes, which with the header take 80 of the 84 left.
  void* q = MemAlloc(left - H - 4);  // rounded, exactly what is left
  EXPECT_TRUE(InArena(q));
  EXPECT_EQ(MemGetStats().arenaTop, s.arenaSize - 4);
  MemFree(q);
  MemFree(p);
  MemFree(big);
  EXPECT_EQ(MemGetStats().heapBytesInUse, 0u);
}

TEST_F(Arena, OverflowGoesToTheHeapAndIsLoggedOncePerLevel) {
  Lock();
  const std::size_t size = MemGetStats().arenaSize;
  // Leaves exactly 16 bytes, enough for a header but for no payload, so every later request
  // overflows.
  void* big = MemAlloc(size - 2 * H);
  ASSERT_TRUE(InArena(big));
  void* o1 = MemAlloc(100);
  void* o2 = MemAlloc(200);
  ASSERT_NE(o1, nullptr);
  EXPECT_FALSE(InArena(o1));
  // Heap blocks are counted in rounded sizes too: 100 counts as 112 and 200 as 208.
  EXPECT_EQ(MemGetStats().heapBytesInUse, 112u + 208u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(o1) % 16, 0u);
  EXPECT_NE(log.find("BLOWOUT: Memory being alloced off the heap at 0x"), std::string::npos);
  EXPECT_NE(log.find("BLOWOUT: Total Alloced locked memory: "), std::string::npos);
  // Counts the first line of the message only; the line with the total starts differently.
  // Searching on from at + 1 keeps the same hit from being found again.
  const auto count = [this] {
    std::size_t n = 0;
    for (std::size_t at = log.find("BLOWOUT: Memory"); at != std::string::npos; at = log.find("BLOWOUT: Memory", at + 1)) ++n;
    return n;
  };
  // Two blocks overflowed, but the flag lets one message through until it is cleared.
  EXPECT_EQ(count(), 1u);
  MemClearOverflowLogged();
  void* o3 = MemAlloc(50);
  EXPECT_EQ(count(), 2u);
  std::memset(o1, 1, 100);
  MemFree(o2);
  MemFree(o1);
  MemFree(o3);
  EXPECT_EQ(MemGetStats().heapBytesInUse, 0u);
  MemFree(big);
}

TEST_F(Arena, UnknownPointersAndDoubleFreesAreIgnored) {
  Lock();
  auto* a = static_cast<unsigned char*>(MemAlloc(64));
  void* b = MemAlloc(64);
  const MemStats before = MemGetStats();
  // One address is aligned like a payload and the other is not; neither belongs to a block, so
  // both are logged and dropped.
  MemFree(a + 16);  // inside a block
  MemFree(a + 3);
  EXPECT_EQ(MemGetStats().arenaBytesInUse, before.arenaBytesInUse);
  EXPECT_NE(log.find("is not a block"), std::string::npos);
  MemFree(a);
  // b lies above a, so a stays in the arena as a free block and the second call can find it
  // already free. The counts must be those after one free.
  MemFree(a);  // twice
  const MemStats after = MemGetStats();
  EXPECT_EQ(after.freeBlocks, 1);
  EXPECT_EQ(after.arenaBytesInUse, 64u);
  MemFree(b);
  EXPECT_EQ(MemGetStats().arenaTop, 0u);
}

TEST_F(Arena, LeakReport) {
  Lock();
  std::vector<void*> blocks;
  // Each of these is reported with its rounded size, 48 bytes.
  for (int i = 0; i < 3; ++i) blocks.push_back(MemAlloc(40));
  void* hole = MemAlloc(16);
  blocks.push_back(MemAlloc(16));
  MemFree(hole);  // free blocks are skipped
  MemReportLeaks();
  std::size_t lines = 0;
  for (std::size_t at = log.find("Unfreed memory at 0x"); at != std::string::npos; at = log.find("Unfreed memory", at + 1)) ++lines;
  // Three blocks of 48 bytes and the last one of 16; the hole is not listed.
  EXPECT_EQ(lines, 4u);
  EXPECT_NE(log.find(", 48 bytes\n"), std::string::npos);
  EXPECT_EQ(log.find("Wohaaaaa"), std::string::npos);

  log.clear();
  // Now 29 blocks are live, and the report stops after 20 lines and adds its closing remark.
  for (int i = 0; i < 25; ++i) blocks.push_back(MemAlloc(16));
  MemReportLeaks();
  lines = 0;
  for (std::size_t at = log.find("Unfreed memory"); at != std::string::npos; at = log.find("Unfreed memory", at + 1)) ++lines;
  EXPECT_EQ(lines, 20u);
  EXPECT_NE(log.find("Wohaaaaa, time to hire a contractor.  There's too many leaks.\n"), std::string::npos);
  for (void* p : blocks) MemFree(p);
}

TEST_F(Arena, OverflowLeaksCountTowardsNine) {
  Lock();
  void* big = MemAlloc(MemGetStats().arenaSize - 2 * H);
  void* arenaLeak = MemAlloc(1);  // overflow (the arena is full)
  EXPECT_FALSE(InArena(arenaLeak));
  // One report covers both kinds: big is listed as memory, while arenaLeak, despite its name, came
  // from the heap and is listed as heap.
  MemReportLeaks();
  EXPECT_NE(log.find("Unfreed memory at 0x"), std::string::npos);
  EXPECT_NE(log.find("Unfreed heap at 0x"), std::string::npos);
  // The overflow block is still known after the report, so freeing it is sound.
  MemFree(arenaLeak);
  EXPECT_EQ(MemGetStats().heapBytesInUse, 0u);
  MemFree(big);
}

TEST_F(Arena, LockdownErrorsShowTheInfoBox) {
  // clang-format off
  struct Case { bool present; uint32_t version; const char* text; };
  // clang-format on
  const Case cases[] = {
      {false, kRamLockDriverVersion,
       "Error in lockdown\nCan't load ramlock.VXD - bad working directory\nReturn code:1"},
      {true, kRamLockDriverVersion + 1, "Error in lockdown\nReturn code:2"},
  };
  for (const Case& c : cases) {
    os::ClearRecordedMessageBoxes();
    fake.present = c.present;
    fake.version = c.version;
    EXPECT_FALSE(MemLockArena(10 * kMB));
    EXPECT_FALSE(MemGetStats().hasArena);
    ASSERT_EQ(os::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(os::RecordedMessageBoxes()[0].caption, "INFO");
    EXPECT_EQ(os::RecordedMessageBoxes()[0].text, c.text);
  }
  // Without an arena the pair is the heap.
  void* p = MemAlloc(10);
  EXPECT_FALSE(MemGetStats().hasArena);
  MemFree(p);
}

TEST_F(Arena, SizedFromWhatCanBeLockedKeepingThreeMegabytes) {
  // clang-format off
  struct Case { std::size_t lockable; std::size_t ask; bool made; std::size_t size; };
  // clang-format on
  const Case cases[] = {
      {64 * kMB, 10 * kMB, true, 10 * kMB},
      {8 * kMB, 10 * kMB, true, 5 * kMB},  // 8 MB can be locked: 3 MB stay with the system
      {2 * kMB, 10 * kMB, false, 0},       // below 3 MB: no arena
  };
  for (const Case& c : cases) {
    fake.lockableBytes = c.lockable;
    EXPECT_EQ(MemLockArena(c.ask), c.made) << c.lockable;
    EXPECT_EQ(MemGetStats().arenaSize, c.size) << c.lockable;
    // The device holds no more than the arena itself, so whatever was locked while looking for the
    // limit has been given back.
    EXPECT_EQ(fake.lockedBytes, c.size) << c.lockable;
    // Too little memory is no error to show: the third row gets no arena and no box.
    EXPECT_TRUE(os::RecordedMessageBoxes().empty());
    // Released inside the loop, so that the next row starts without an arena; in the third row
    // there is nothing to release, and that must work too.
    MemReleaseArena();
    EXPECT_EQ(fake.liveBlocks, 0);
  }
}

TEST_F(Arena, ReleaseGivesTheBlockBackAndLateFreesOfLeaksAreHarmless) {
  // This block must still be known as a heap block when it is freed, after an arena has come and
  // gone.
  void* before = MemAlloc(24);  // from the heap, before the arena existed
  Lock();
  void* leaked = MemAlloc(64);
  // Releasing writes the leak report only if asked; the switch is global, so it is turned off
  // again right after.
  MemSetLeakReport(true);
  MemReleaseArena();
  MemSetLeakReport(false);
  EXPECT_NE(log.find("Unfreed memory at 0x"), std::string::npos);
  EXPECT_EQ(fake.liveBlocks, 0);
  const MemStats s = MemGetStats();
  EXPECT_FALSE(s.hasArena);
  EXPECT_EQ(s.arenaSize, 0u);
  MemFree(leaked);  // its memory is gone: the free must not touch it
  MemFree(before);
  void* after = MemAlloc(24);
  ASSERT_NE(after, nullptr);
  MemFree(after);
}

// Random allocations and frees against a model of the arena: every block lands where first
// fit says, blocks never overlap, and the statistics match the model after every step.
class ArenaModel {
 public:
  explicit ArenaModel(std::size_t size) : size_(size) {}
  // The largest size_t can never be a real offset, since offsets stay below the arena's size.
  static constexpr std::size_t kHeap = ~std::size_t{0};

  // Gives the offset of the header where the block must land, or kHeap if neither a free segment
  // nor the top can hold the rounded size. fromTop tells the caller whether fresh, filled bytes
  // are expected.
  std::size_t Alloc(std::size_t n, bool* fromTop) {
    const std::size_t c = (n + 15) / 16 * 16;
    *fromTop = false;
    for (std::size_t i = 0; i < segs_.size(); ++i) {
      Seg& s = segs_[i];
      if (!s.free || s.size < c) continue;
      // The loop has already skipped segments smaller than c, so the subtraction cannot wrap. With
      // 96 free and c = 16 the excess of 80 splits; with 80 free the 64 left over goes along.
      if (s.size > 16 && s.size - c > 64) {
        // Built before s.size is cut, as the rest is worked out from the old size.
        Seg rest{s.off + H + c, s.size - c - H, true};
        s.size = c;
        segs_.insert(segs_.begin() + static_cast<long>(i) + 1, rest);
      }
      // insert may have moved the vector's storage, which makes s invalid, so the segment is
      // reached by index again.
      segs_[i].free = false;
      return segs_[i].off;
    }
    // The rounded size and the header both have to fit, which is the limit
    // TopAllocationChecksTheRoundedSize tests.
    if (top_ + H + c <= size_) {
      segs_.push_back({top_, c, false});
      top_ += H + c;
      *fromTop = true;
      return segs_.back().off;
    }
    return kHeap;
  }

  void Free(std::size_t off) {
    auto it = std::find_if(segs_.begin(), segs_.end(), [off](const Seg& s) { return s.off == off; });
    ASSERT_NE(it, segs_.end());
    it->free = true;
    std::size_t i = static_cast<std::size_t>(it - segs_.begin());
    // The following segment is joined first: erasing it leaves index i valid for the join with the
    // one before.
    if (i + 1 < segs_.size() && segs_[i + 1].free) {
      segs_[i].size += H + segs_[i + 1].size;
      segs_.erase(segs_.begin() + static_cast<long>(i) + 1);
    }
    if (i > 0 && segs_[i - 1].free) {
      segs_[i - 1].size += H + segs_[i].size;
      segs_.erase(segs_.begin() + static_cast<long>(i));
    }
    // Free segments never stay at the end: the top falls back to where they began.
    while (!segs_.empty() && segs_.back().free) {
      top_ = segs_.back().off;
      segs_.pop_back();
    }
    if (segs_.empty()) top_ = 0;
  }

  // Recounts from the segments instead of keeping running totals, so the model's own bookkeeping
  // has little to get wrong.
  void Check(const MemStats& s) const {
    std::size_t inUse = 0;
    int freeBlocks = 0, used = 0;
    for (const Seg& seg : segs_) {
      // clang-format off
      if (seg.free) ++freeBlocks; else { ++used; inUse += seg.size; }
      // clang-format on
    }
    ASSERT_EQ(s.arenaTop, top_);
    ASSERT_EQ(s.arenaBytesInUse, inUse);
    ASSERT_EQ(s.freeBlocks, freeBlocks);
    ASSERT_EQ(s.usedBlocks, used);
  }

 private:
  // Segments are kept in address order without gaps: the next one starts at off + H + size. off is
  // where the header starts, and size is the payload without it.
  struct Seg {
    std::size_t off, size;
    bool free;
  };
  std::vector<Seg> segs_;
  std::size_t size_;
  std::size_t top_ = 0;
};

TEST_F(Arena, RandomAllocAndFreeAgainstAModel) {
  Lock();
  const std::size_t arenaSize = MemGetStats().arenaSize;
  ArenaModel model(arenaSize);
  // clang-format off
  struct Live { unsigned char* p; std::size_t n; std::size_t off; unsigned char mark; };
  // clang-format on
  std::vector<Live> live;
  std::size_t heapExpected = 0;
  std::mt19937 rng(12345);
  int fromHeap = 0, reused = 0;
  for (int step = 0; step < 6000; ++step) {
    // An empty list forces an allocation and 400 live blocks force a free; in between, 55 of 100
    // draws allocate, so the arena tends to fill up.
    const bool alloc = live.empty() || (live.size() < 400 && rng() % 100 < 55);
    if (alloc) {
      // One request in ten can reach 256 KB, which is what pushes a 4 MB arena over into the heap.
      const std::size_t n = rng() % 10 == 0 ? 1 + rng() % (256 * 1024) : 1 + rng() % 600;
      bool fromTop = false;
      const std::size_t off = model.Alloc(n, &fromTop);
      auto* p = static_cast<unsigned char*>(MemAlloc(n));
      ASSERT_NE(p, nullptr);
      if (off == ArenaModel::kHeap) {
        ASSERT_FALSE(InArena(p)) << step;
        heapExpected += (n + 15) / 16 * 16;
        ++fromHeap;
      } else {
        ASSERT_EQ(p, base + off + H) << step;
        if (fromTop) {
          for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], kArenaFillByte) << step;
        } else {
          ++reused;
        }
      }
      // The low byte of the step marks the whole block. It is checked again just before the free,
      // so a write into it through another block shows up.
      const auto mark = static_cast<unsigned char>(step);
      std::memset(p, mark, n);
      live.push_back({p, n, off, mark});
    } else {
      const std::size_t k = rng() % live.size();
      // A copy, because the entry is erased from the list before its block is checked and freed.
      const Live l = live[k];
      live.erase(live.begin() + static_cast<long>(k));
      for (std::size_t i = 0; i < l.n; ++i) ASSERT_EQ(l.p[i], l.mark) << "block overwritten, step " << step;
      MemFree(l.p);
      // The same rounding as when it was added, so the expected heap use comes back to exactly 0.
      if (l.off == ArenaModel::kHeap) heapExpected -= (l.n + 15) / 16 * 16;
      else model.Free(l.off);
    }
    model.Check(MemGetStats());
    ASSERT_EQ(MemGetStats().heapBytesInUse, heapExpected) << step;
    // An ASSERT inside the model returns only from its own method, so the test has to stop here by
    // itself.
    if (HasFatalFailure()) return;
  }
  // Guards the test itself: a run that never overflowed or hardly reused a block would prove
  // little.
  EXPECT_GT(fromHeap, 0);  // every path was taken
  EXPECT_GT(reused, 100);
  // Blocks from both sources are still live here; once they are freed, the arena and the heap
  // count must both be empty.
  for (const Live& l : live) MemFree(l.p);
  const MemStats s = MemGetStats();
  EXPECT_EQ(s.arenaTop, 0u);
  EXPECT_EQ(s.heapBytesInUse, 0u);
}

}  // namespace
