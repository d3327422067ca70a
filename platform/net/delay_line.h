#pragma once
// The network impairment both forms apply to what they send: each datagram may be lost,
// duplicated, and held back by the delay plus a random part of the jitter (so datagrams
// overtake each other). The draws come from a seeded generator, so one seed gives one run.

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "platform/net/session_engine.h"
#include "platform/net/settings.h"

namespace dp {

class DelayLine {
 public:
  DelayLine(const Impairment& impairment, uint64_t seed) : impairment_(impairment), random_(seed) {}
  void Submit(uint32_t now, const Address& from, const Address& to, const uint8_t* data, size_t size);
  // Hands every datagram due at now, in the order they fall due, to deliver.
  void Flush(uint32_t now, const std::function<void(const Address& from, const Address& to,
                                                    const std::vector<uint8_t>&)>& deliver);
  bool Empty() const { return queue_.empty(); }

 private:
  struct Held {
    Address from, to;
    std::vector<uint8_t> bytes;
  };
  bool Draw(double percent);
  Impairment impairment_;
  SeededRandom random_;
  uint64_t serial_ = 0;
  uint32_t origin_ = 0;
  bool started_ = false;
  // Keyed by (due time relative to the first submission, submission serial).
  std::map<std::tuple<int64_t, uint64_t>, Held> queue_;
};

}  // namespace dp
