#pragma once
// An in-memory network of machines for tests: each machine n (1…254) sits at 10.0.0.n and
// holds manual-pump session objects; Advance moves the network's clock, delivers datagrams
// under the impairment and pumps every object with its own clock (the network's plus a fixed
// offset per object). Broadcasts (255.255.255.255) reach every other endpoint on the port.
// One seed gives one run: the trace hash covers every delivery.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/net/delay_line.h"
#include "platform/net/directplay.h"

namespace dp {

class MemoryNetwork {
 public:
  // settings: those every object gets (targets default to the broadcast address).
  MemoryNetwork(uint64_t seed, const Impairment& impairment, NetSettings settings);
  explicit MemoryNetwork(uint64_t seed, const Impairment& impairment = {});
  // The network must outlive its objects; objects still there are cut off.
  ~MemoryNetwork();

  std::unique_ptr<DirectPlay> Create(uint8_t machine);
  // Advances the clock by ms in steps of 5 ms.
  void Advance(uint32_t ms);
  uint32_t Now() const { return now_; }
  // A cut machine neither sends nor receives until healed.
  void Partition(uint8_t machine);
  void Heal(uint8_t machine);
  // Puts a datagram on the wire as if sent from `from` (tests of foreign and forged traffic).
  void Inject(const Address& from, const Address& to, const std::vector<uint8_t>& bytes);
  // Sees each datagram as it reaches the receiver's side of the wire, and may alter it or
  // drop it (false): a listener on the wire (tests of what a stranger learns or tampers with).
  using Tap = std::function<bool(const Address& from, const Address& to, std::vector<uint8_t>* bytes)>;
  void SetTap(Tap tap) { tap_ = std::move(tap); }
  // Every datagram delivered so far, as (time, from, to, size, content) folded into a hash.
  uint64_t TraceHash() const { return trace_; }
  uint64_t Delivered() const { return delivered_; }
  static uint32_t MachineIp(uint8_t machine) { return 0x0A000000u | machine; }

  class Endpoint;

 private:
  friend class Endpoint;
  void Submit(const Address& from, const Address& to, const uint8_t* data, size_t size);
  void DeliverOne(const Address& from, const Address& to, const std::vector<uint8_t>& bytes);
  void Detach(Endpoint* endpoint);
  bool Rebind(Endpoint* endpoint, const Address& address);

  uint64_t seed_;
  NetSettings settings_;
  DelayLine line_;
  uint32_t now_ = 0;
  uint64_t trace_ = 1469598103934665603ull;
  uint64_t delivered_ = 0;
  uint32_t created_ = 0;
  std::set<uint8_t> cut_;
  Tap tap_;
  std::map<Address, Endpoint*> bound_;
  struct Attached {
    Endpoint* endpoint;
    DirectPlay* object;
    uint32_t offset;
  };
  std::vector<Attached> attached_;
};

}  // namespace dp
