#include "platform/raster/band_owners.h"

#include <algorithm>
#include <cmath>

namespace raster {

void BandOwners::Interleave(int workers) {
  workers_ = std::clamp(workers, 1, kMaxWorkers);
  InTurnFrom(0);
}

void BandOwners::InTurnFrom(int first) {
  for (int b = first, k = first % workers_; b < kTableBands; ++b, k = k + 1 == workers_ ? 0 : k + 1) owner_[b] = uint8_t(k);
}

void BandOwners::Weigh(const double* weight, int workers, int bands) {
  workers_ = std::clamp(workers, 1, kMaxWorkers);
  bands = std::clamp(bands, 0, kTableBands);
  InTurnFrom(bands);
  double least = 0, most = 0;
  for (int k = 0; k < workers_; ++k)
    if (weight[k] > 0) {
      if (least == 0 || weight[k] < least) least = weight[k];
      most = std::max(most, weight[k]);
    }
  if (least == 0) return InTurnFrom(0);
  // Whole shares (the heaviest 1024), so that ties break the same way however far down.
  int64_t share[kMaxWorkers], total = 0;
  for (int k = 0; k < workers_; ++k)
    total += share[k] = std::max<int64_t>(1, std::llround(1024.0 * (weight[k] > 0 ? weight[k] : least) / most));
  // Each band goes to the worker furthest behind its share so far (the first of them on a tie),
  // which then gives up a whole band's worth: equal weights deal the bands out in turn.
  int64_t credit[kMaxWorkers] = {};
  for (int b = 0; b < bands; ++b) {
    int best = 0;
    for (int k = 0; k < workers_; ++k) {
      credit[k] += share[k];
      if (credit[k] > credit[best]) best = k;
    }
    credit[best] -= total;
    owner_[b] = uint8_t(best);
  }
}

void BandOwners::Counts(int bands, int* count) const {
  for (int k = 0; k < workers_; ++k) count[k] = 0;
  for (int b = 0; b < bands; ++b) ++count[Of(b)];
}

}  // namespace raster
