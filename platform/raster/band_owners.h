#pragma once
// Which drawing worker owns each band of scan lines. The bands are dealt out in turn, each
// worker in proportion to its weight, so that every worker's bands lie spread over the whole
// frame (whatever part of it is busiest) and a worker on a slower core gets fewer of them: a
// frame waits for its slowest worker, and on a shared machine one core can run half as fast as
// the rest for seconds at a time. The pixels do not depend on who draws which band.

#include <cstdint>

namespace raster {

// Rows of one band: small enough that the bands of a frame spread over the workers evenly,
// large enough that a big triangle is not cut into many tiny pieces.
constexpr int kBandRows = 4;

class BandOwners {
 public:
  static constexpr int kMaxWorkers = 64;
  // Bands with an owner of their own (4096 rows); those past them go round in turn.
  static constexpr int kTableBands = 1024;

  BandOwners() { Interleave(1); }

  // Every worker alike: band b to worker b % workers.
  void Interleave(int workers);
  // Bands 0 ... bands - 1 dealt in proportion to weight[0 ... workers - 1] (each above zero,
  // else taken as the smallest of the others), the rest in turn.
  void Weigh(const double* weight, int workers, int bands = kTableBands);

  int Workers() const { return workers_; }
  int Of(int band) const { return band < kTableBands ? owner_[band] : band % workers_; }
  // How many of bands 0 ... bands - 1 each worker owns, in count[0 ... Workers() - 1].
  void Counts(int bands, int* count) const;
  // The workers owning a band with rows among firstRow ... lastRow, a bit each.
  uint64_t Reaching(int firstRow, int lastRow) const {
    const uint64_t all = workers_ == kMaxWorkers ? ~uint64_t(0) : (uint64_t(1) << workers_) - 1;
    uint64_t mask = 0;
    for (int b = firstRow / kBandRows, last = lastRow / kBandRows; b <= last && mask != all; ++b)
      mask |= uint64_t(1) << Of(b);
    return mask;
  }
  bool OwnsRow(int y, int worker) const { return Of(y / kBandRows) == worker; }

 private:
  void InTurnFrom(int first);  // bands first ... in turn, as Interleave

  int workers_ = 1;
  uint8_t owner_[kTableBands] = {};
};

}  // namespace raster
