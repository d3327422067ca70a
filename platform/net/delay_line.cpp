/*
 * Holds datagrams back in a map sorted by due time and releases them as the clock passes them.
 * Submit draws for loss, then duplication, then jitter per copy, so the same seed and calls give
 * the same outcome.
 */
#include "platform/net/delay_line.h"

namespace dp {

bool DelayLine::Draw(double percent) {
  if (percent <= 0) return false;
  // 2.5 percent gives a threshold of 25000 out of 1000000. A zero percentage returned above
  // without using up a draw.
  return static_cast<double>(random_.Next() % 1000000) < percent * 10000.0;
}

void DelayLine::Submit(uint32_t now, const Address& from, const Address& to, const uint8_t* data,
                       size_t size) {
  if (!started_) {
    origin_ = now;
    started_ = true;
  }
  if (Draw(impairment_.lossPercent)) return;
  const int copies = Draw(impairment_.dupPercent) ? 2 : 1;
  for (int i = 0; i < copies; ++i) {
    // The signed difference lets a clock that wrapped count on: origin 0xFFFFFFFB and now 5 give
    // 10.
    int64_t due = static_cast<int32_t>(now - origin_) + static_cast<int64_t>(impairment_.delayMs);
    if (impairment_.jitterMs > 0) due += static_cast<int64_t>(random_.Next() % (impairment_.jitterMs + 1));
    queue_.emplace(std::make_tuple(due, serial_++), Held{from, to, std::vector<uint8_t>(data, data + size)});
  }
}

void DelayLine::Flush(uint32_t now, const std::function<void(const Address&, const Address&,
                                                             const std::vector<uint8_t>&)>& deliver) {
  if (!started_) return;
  const int64_t t = static_cast<int32_t>(now - origin_);
  while (!queue_.empty() && std::get<0>(queue_.begin()->first) <= t) {
    // Taken out of the queue before the call, so deliver may submit again without disturbing this
    // loop.
    Held held = std::move(queue_.begin()->second);
    queue_.erase(queue_.begin());
    deliver(held.from, held.to, held.bytes);
  }
}

}  // namespace dp
