#pragma once
// Buffers let go of while a draw queue may still read them, and a bounded list of freed ones
// kept for reuse. The software 3D devices decode textures into such buffers: a decoding
// replaced while queued primitives read it lives until the queue is idle, and a texture written
// again and again in one place (the HUD's picture tiles) is then decoded into storage of the
// same size each time instead of new storage.
//
// The pool knows nothing of the queue: its owner retires a buffer only while the queue is
// busy, with the queue's position then (how many primitives were queued: only those before it
// can read the buffer), finishes the queue when Retire says too much is held, and calls Release
// once the queue is idle, or ReleaseBefore once the queue is drawn up to a position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace raster {

struct RetiredPoolLimits {
  std::size_t retiredBytes = 0;  // past this many bytes retired, the owner finishes its queue
  std::size_t spareCount = 0;    // the most freed buffers kept for reuse
  std::size_t spareBytes = 0;    // and the most bytes of them
};

template <typename Buffer>
class RetiredPool {
 public:
  explicit constexpr RetiredPool(const RetiredPoolLimits& limits) : limits_(limits) {}

  // Keeps a buffer of `bytes` until Release. True when the bytes retired are then past the
  // limit: the owner finishes its queue now, which releases them.
  // `queuedAt` is the queue's position when the buffer is let go of (positions only grow).
  [[nodiscard]] bool Retire(Buffer&& buffer, std::size_t bytes, uint64_t queuedAt = 0) {
    retiredBytes_ += bytes;
    retired_.push_back(Held{std::move(buffer), bytes, queuedAt});
    return retiredBytes_ > limits_.retiredBytes;
  }

  // The queue is idle: the retired buffers, oldest first, become spares while the count and
  // byte limits allow; the first one that does not fit and all after it are freed.
  void Release() { ReleaseFirst(retired_.size()); }

  // The queue is drawn up to `drawn` (every primitive before it): as Release for the buffers
  // retired at that position or before.
  void ReleaseBefore(uint64_t drawn) {
    std::size_t n = 0;
    while (n < retired_.size() && retired_[n].queuedAt <= drawn) ++n;
    ReleaseFirst(n);
  }

  // The newest spare of exactly `bytes`, no longer a spare; none when no spare has that size.
  std::optional<Buffer> Take(std::size_t bytes) {
    for (std::size_t i = spare_.size(); i-- > 0;)
      if (spare_[i].bytes == bytes) return TakeAt(i);
    return std::nullopt;
  }

  // The spare of exactly `bytes` freed first, or the first one of that size for which
  // `same(buffer)` holds (*wasSame then set); none when no spare has that size. For owners
  // that can tell a spare already holding what they would make of it.
  template <class Same>
  std::optional<Buffer> TakeFirst(std::size_t bytes, Same same, bool* wasSame) {
    *wasSame = false;
    std::size_t take = spare_.size();
    for (std::size_t i = 0; i < spare_.size(); ++i) {
      if (spare_[i].bytes != bytes) continue;
      if (same(spare_[i].buffer)) {
        take = i;
        *wasSame = true;
        break;
      }
      if (take == spare_.size()) take = i;
    }
    if (take == spare_.size()) return std::nullopt;
    return TakeAt(take);
  }

  // Frees the spares; the retired buffers stay until Release.
  void DropSpares() {
    spare_.clear();
    spareBytes_ = 0;
  }

  std::size_t RetiredBytes() const { return retiredBytes_; }
  std::size_t SpareCount() const { return spare_.size(); }
  std::size_t SpareBytes() const { return spareBytes_; }

 private:
  std::optional<Buffer> TakeAt(std::size_t i) {
    std::optional<Buffer> taken(std::move(spare_[i].buffer));
    spareBytes_ -= spare_[i].bytes;
    spare_.erase(spare_.begin() + std::ptrdiff_t(i));
    return taken;
  }

  // The first n retired buffers, oldest first, as spares while the limits allow, else freed.
  void ReleaseFirst(std::size_t n) {
    if (n == 0) return;
    bool full = false;
    for (std::size_t i = 0; i < n; ++i) {
      Held& h = retired_[i];
      retiredBytes_ -= h.bytes;
      full = full || spare_.size() >= limits_.spareCount || spareBytes_ + h.bytes > limits_.spareBytes;
      if (full) continue;
      spareBytes_ += h.bytes;
      spare_.push_back(std::move(h));
    }
    retired_.erase(retired_.begin(), retired_.begin() + std::ptrdiff_t(n));
  }

  struct Held {
    Buffer buffer;
    std::size_t bytes = 0;
    uint64_t queuedAt = 0;
  };

  RetiredPoolLimits limits_;
  std::vector<Held> retired_;
  std::size_t retiredBytes_ = 0;
  std::vector<Held> spare_;  // newest last
  std::size_t spareBytes_ = 0;
};

}  // namespace raster
