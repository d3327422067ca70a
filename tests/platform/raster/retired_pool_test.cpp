// The pool of buffers retired while a draw queue may read them and freed ones kept for reuse:
// which buffers come back, in what order, and within which limits.

#include "platform/raster/retired_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// A buffer of `bytes` bytes that all hold its number, so a reused one tells which it was.
using Buffer = std::vector<uint8_t>;
Buffer Numbered(std::size_t bytes, int number) { return Buffer(bytes, uint8_t(number)); }

constexpr raster::RetiredPoolLimits kRoomy{1000, 8, 1000};

TEST(RasterRetiredPool, TakesTheNewestSpareOfExactlyTheSizeAsked) {
  raster::RetiredPool<Buffer> pool(kRoomy);
  EXPECT_FALSE(pool.Retire(Numbered(16, 1), 16));
  EXPECT_FALSE(pool.Retire(Numbered(32, 2), 32));
  EXPECT_FALSE(pool.Retire(Numbered(16, 3), 16));
  pool.Release();
  EXPECT_EQ(pool.SpareCount(), 3u);
  EXPECT_EQ(pool.SpareBytes(), 64u);

  EXPECT_FALSE(pool.Take(24).has_value());  // no size but the exact one
  EXPECT_FALSE(pool.Take(8).has_value());
  std::optional<Buffer> t = pool.Take(16);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(16, 3));
  t = pool.Take(16);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(16, 1));
  EXPECT_FALSE(pool.Take(16).has_value());  // a taken spare is no longer one
  EXPECT_EQ(pool.SpareCount(), 1u);
  EXPECT_EQ(pool.SpareBytes(), 32u);
  t = pool.Take(32);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(32, 2));
  EXPECT_EQ(pool.SpareBytes(), 0u);
}

// Released up to a position of the queue, only the buffers let go of at that position or
// before come back; the later ones stay retired (and counted) until their turn.
TEST(RasterRetiredPool, ReleaseBeforeFreesOnlyWhatTheDrawnPrimitivesCouldRead) {
  raster::RetiredPool<Buffer> pool(kRoomy);
  EXPECT_FALSE(pool.Retire(Numbered(16, 1), 16, 10));
  EXPECT_FALSE(pool.Retire(Numbered(16, 2), 16, 20));
  EXPECT_FALSE(pool.Retire(Numbered(16, 3), 16, 30));
  pool.ReleaseBefore(9);
  EXPECT_EQ(pool.SpareCount(), 0u);
  EXPECT_EQ(pool.RetiredBytes(), 48u);
  pool.ReleaseBefore(20);
  EXPECT_EQ(pool.SpareCount(), 2u);
  EXPECT_EQ(pool.RetiredBytes(), 16u);
  std::optional<Buffer> t = pool.Take(16);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(16, 2));  // the newest released, not the one still retired
  pool.Release();
  EXPECT_EQ(pool.RetiredBytes(), 0u);
  t = pool.Take(16);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(16, 3));
}

// The other order: the oldest spare of the size, unless one of that size already holds what
// the owner asks for.
TEST(RasterRetiredPool, TakeFirstPrefersTheSameElseTheOldestOfTheSize) {
  raster::RetiredPool<Buffer> pool(kRoomy);
  for (int n : {1, 2, 3}) EXPECT_FALSE(pool.Retire(Numbered(16, n), 16));
  EXPECT_FALSE(pool.Retire(Numbered(32, 4), 32));
  pool.Release();
  bool same = true;
  auto holds = [](int n) { return [n](const Buffer& b) { return b[0] == n; }; };
  std::optional<Buffer> t = pool.TakeFirst(16, holds(3), &same);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(16, 3));
  EXPECT_TRUE(same);
  t = pool.TakeFirst(16, holds(4), &same);  // 4 is a spare of another size
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(16, 1));
  EXPECT_FALSE(same);
  EXPECT_EQ(pool.SpareBytes(), 48u);
  EXPECT_FALSE(pool.TakeFirst(24, holds(2), &same).has_value());
  EXPECT_FALSE(same);
}

TEST(RasterRetiredPool, NothingIsReusedWhileRetired) {
  raster::RetiredPool<Buffer> pool(kRoomy);
  EXPECT_FALSE(pool.Retire(Numbered(16, 1), 16));
  EXPECT_EQ(pool.RetiredBytes(), 16u);
  EXPECT_FALSE(pool.Take(16).has_value());
  EXPECT_EQ(pool.SpareCount(), 0u);

  // Dropping the spares leaves what is retired, which comes back after the release.
  pool.Release();
  EXPECT_FALSE(pool.Retire(Numbered(16, 2), 16));
  pool.DropSpares();
  EXPECT_EQ(pool.SpareCount(), 0u);
  EXPECT_EQ(pool.SpareBytes(), 0u);
  EXPECT_FALSE(pool.Take(16).has_value());
  pool.Release();
  EXPECT_EQ(pool.RetiredBytes(), 0u);
  std::optional<Buffer> t = pool.Take(16);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Numbered(16, 2));
}

TEST(RasterRetiredPool, AsksForTheQueueToBeFinishedOncePastTheRetiredLimit) {
  raster::RetiredPool<std::unique_ptr<int>> pool({100, 8, 1000});  // a buffer that only moves
  EXPECT_FALSE(pool.Retire(std::make_unique<int>(1), 60));
  EXPECT_FALSE(pool.Retire(std::make_unique<int>(2), 40));  // at the limit, not past it
  EXPECT_TRUE(pool.Retire(std::make_unique<int>(3), 1));
  EXPECT_EQ(pool.RetiredBytes(), 101u);
  pool.Release();
  EXPECT_EQ(pool.RetiredBytes(), 0u);
  EXPECT_FALSE(pool.Retire(std::make_unique<int>(4), 100));  // counted afresh
  std::optional<std::unique_ptr<int>> t = pool.Take(60);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(**t, 1);
}

struct CapCase {
  const char* what;
  std::size_t spareCount, spareBytes;
  std::vector<std::size_t> kept;     // spares left from an earlier release (numbered 100 ...)
  std::vector<std::size_t> retired;  // then retired and released, numbered 0 ...
  std::vector<int> spares;           // the numbers of the spares after that, oldest first
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.what; }

class RetiredPoolCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(RetiredPoolCaps, KeepsTheOldestRetiredThatFit) {
  const CapCase& c = GetParam();
  raster::RetiredPool<Buffer> pool({1000, c.spareCount, c.spareBytes});
  std::vector<std::size_t> size(200, 0);
  for (std::size_t i = 0; i < c.kept.size(); ++i) {
    size[100 + i] = c.kept[i];
    EXPECT_FALSE(pool.Retire(Numbered(c.kept[i], int(100 + i)), c.kept[i]));
  }
  pool.Release();
  for (std::size_t i = 0; i < c.retired.size(); ++i) {
    size[i] = c.retired[i];
    EXPECT_FALSE(pool.Retire(Numbered(c.retired[i], int(i)), c.retired[i]));
  }
  pool.Release();

  std::size_t bytes = 0;
  for (int n : c.spares) bytes += size[std::size_t(n)];
  EXPECT_EQ(pool.SpareCount(), c.spares.size()) << c.what;
  EXPECT_EQ(pool.SpareBytes(), bytes) << c.what;
  // Newest first: the spares come back in the reverse of the order they were kept in.
  for (auto n = c.spares.rbegin(); n != c.spares.rend(); ++n) {
    std::optional<Buffer> t = pool.Take(size[std::size_t(*n)]);
    ASSERT_TRUE(t.has_value()) << c.what << ": spare " << *n;
    EXPECT_EQ(*t, Numbered(size[std::size_t(*n)], *n)) << c.what;
  }
  EXPECT_EQ(pool.SpareCount(), 0u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Raster, RetiredPoolCaps,
    ::testing::Values(CapCase{"all fit", 8, 1000, {}, {10, 20, 10}, {0, 1, 2}},
                      CapCase{"count cap", 2, 1000, {}, {10, 10, 10}, {0, 1}},
                      CapCase{"byte cap", 8, 25, {}, {10, 10, 10}, {0, 1}},
                      CapCase{"exactly at the byte cap", 8, 30, {}, {10, 10, 10}, {0, 1, 2}},
                      // The first one that does not fit ends the keeping: a smaller one after it
                      // is freed too.
                      CapCase{"stops at the first misfit", 8, 25, {}, {10, 20, 5}, {0}},
                      CapCase{"earlier spares count to the caps", 2, 1000, {10}, {10, 10}, {100, 0}},
                      CapCase{"earlier spares count to the bytes", 8, 25, {20}, {10, 5}, {100}}));

}  // namespace
