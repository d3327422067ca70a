// Who owns which band of rows: bands dealt in proportion to the workers' weights and spread
// over the frame, and a queue that deals fewer bands to a worker that draws slowly while every
// row is still drawn once per primitive and in order.

#include "platform/raster/band_owners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/raster/band_queue.h"

namespace {

using raster::BandOwners;

// The longest run of consecutive bands (among the first `bands`) that one worker owns.
int LongestRun(const BandOwners& owners, int bands) {
  int longest = 0, run = 0;
  for (int b = 0; b < bands; ++b) {
    run = b > 0 && owners.Of(b) == owners.Of(b - 1) ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST(RasterBandOwners, EqualWeightsDealTheBandsInTurn) {
  BandOwners interleaved, weighed;
  interleaved.Interleave(5);
  const double weights[5] = {1, 1, 1, 1, 1};
  weighed.Weigh(weights, 5);
  for (int b = 0; b < 2 * BandOwners::kTableBands; ++b) {
    EXPECT_EQ(interleaved.Of(b), b % 5) << b;
    EXPECT_EQ(weighed.Of(b), b % 5) << b;
  }
}

TEST(RasterBandOwners, SharesFollowTheWeightsAndStaySpread) {
  struct Case {
    std::vector<double> weights;
    std::vector<double> shares;  // of the bands, each worker's
  };
  const Case cases[] = {
      {{1, 0.5}, {2 / 3.0, 1 / 3.0}},
      {{1, 1, 1, 0.25}, {4 / 13.0, 4 / 13.0, 4 / 13.0, 1 / 13.0}},
      {{0.5, 1, 0, 1}, {1 / 6.0, 2 / 6.0, 1 / 6.0, 2 / 6.0}},  // no weight: the smallest of the others
  };
  for (const Case& c : cases) {
    const int n = int(c.weights.size());
    const std::vector<double>& expected = c.shares;
    BandOwners owners;
    owners.Weigh(c.weights.data(), n);
    constexpr int kBands = 120;  // a frame of 480 rows
    int count[BandOwners::kMaxWorkers];
    owners.Counts(kBands, count);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(count[k], expected[k] * kBands, 1.0) << "worker " << k;
    // Dealt in turn: no worker holds more consecutive bands than its share over the smallest.
    const double most = *std::max_element(expected.begin(), expected.end());
    const double least = *std::min_element(expected.begin(), expected.end());
    EXPECT_LE(LongestRun(owners, kBands), int(most / least) + 1);
  }
}

TEST(RasterBandOwners, ReachingNamesEveryOwnerOfTheRowsOnce) {
  BandOwners owners;
  const double weights[3] = {1, 0.5, 1};
  owners.Weigh(weights, 3);
  for (int first = 0; first < 100; first += 3)
    for (int last = first; last < first + 40; last += 5) {
      uint64_t expected = 0;
      for (int y = first; y <= last; ++y) expected |= uint64_t(1) << owners.Of(y / raster::kBandRows);
      EXPECT_EQ(owners.Reaching(first, last), expected) << first << "-" << last;
    }
}

// A queue client whose primitives cover rows and record, per row, the primitives drawn there
// in order and which worker drew them.
constexpr int kRows = 256;
struct Recorded {
  std::vector<int> order[kRows];
  int worker[kRows] = {};
};
Recorded* gRecorded = nullptr;

struct RowsClient {
  struct Primitive {
    uint64_t job = 0;
    int firstRow = 0, lastRow = -1;
    int number = 0;
  };
  struct Job {};
  struct JobSource {};
  struct WorkerState {};
  static void CopyJob(Job&, const JobSource&) {}
  static uint64_t Draw(const Primitive& q, const Job*, WorkerState*, const BandOwners& owners, int worker) {
    uint64_t written = 0;
    raster::ForEachBand(q, owners, worker, [&](int y0, int y1) {
      // Worker 0 idles a band's time away, the others draw it in a tenth of that.
      if (worker == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      } else {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(30);
        while (std::chrono::steady_clock::now() < until) {
        }
      }
      for (int y = y0; y < y1; ++y) {
        gRecorded->order[y].push_back(q.number);
        gRecorded->worker[y] = worker;
        ++written;
      }
    });
    return written;
  }
};

TEST(RasterBandQueue, ASlowWorkerIsDealtFewerBandsAndEveryRowIsDrawnInOrder) {
  const int workers = std::min(4, raster::BandWorkerThreadLimit());
  if (workers < 2) GTEST_SKIP() << "needs two worker threads";
  Recorded recorded;
  gRecorded = &recorded;
  raster::BandQueue<RowsClient> queue;
  queue.SetWorkers(4);
  int number = 0;
  std::vector<int> bandsOfWorker0;
  for (int frame = 0; frame < 8; ++frame) {
    for (int p = 0; p < 3; ++p) {
      RowsClient::Primitive& q = queue.Next(nullptr, 0, 0, kRows - 1);
      q.number = number++;
      queue.Commit();
    }
    EXPECT_EQ(queue.Flush(), uint64_t(3 * kRows));
    int bands = 0;
    for (int y = 0; y < kRows; y += raster::kBandRows) bands += recorded.worker[y] == 0;
    bandsOfWorker0.push_back(bands);
  }
  for (int y = 0; y < kRows; ++y) {
    ASSERT_EQ(recorded.order[y].size(), size_t(number)) << "row " << y;
    for (int i = 0; i < number; ++i) ASSERT_EQ(recorded.order[y][i], i) << "row " << y;
  }
  constexpr int kBands = kRows / raster::kBandRows;
  // Dealt in turn at first, then fewer (how few depends on how steadily the others run).
  EXPECT_NEAR(bandsOfWorker0.front(), kBands / workers, 1);
  EXPECT_LE(bandsOfWorker0.back(), bandsOfWorker0.front() * 3 / 4) << ::testing::PrintToString(bandsOfWorker0);
  EXPECT_GT(bandsOfWorker0.back(), 0);  // but never to nothing
  gRecorded = nullptr;
}

}  // namespace
