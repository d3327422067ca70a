/*
 * Runs session objects on a simulated network whose clock moves only in Advance. What an object
 * sends goes through its Endpoint and Submit into the delay line; Advance flushes what is due
 * through the tap and DeliverOne into the receiver's inbox, then pumps the objects. bound_ finds
 * endpoints by address and attached_ lists the objects to pump; both hold raw pointers, which
 * Detach removes when an endpoint is destroyed.
 */
#include "platform/net/memory_network.h"

#include <algorithm>

namespace dp {

class MemoryNetwork::Endpoint : public Transport {
 public:
  Endpoint(MemoryNetwork* network, Address address) : network_(network), address_(address) {}
  ~Endpoint() override {
    if (network_) network_->Detach(this);
  }
  void SendTo(const Address& to, const uint8_t* data, size_t size) override {
    if (network_) network_->Submit(address_, to, data, size);
  }
  bool BindHostPort(uint16_t base, int count) override {
    if (!network_) return false;
    for (int i = 0; i < count; ++i)
      if (network_->Rebind(this, Address{address_.ip, static_cast<uint16_t>(base + i)})) return true;
    return false;
  }
  bool Next(Address* from, std::vector<uint8_t>* bytes) override {
    if (inbox_.empty()) return false;
    *from = inbox_.front().first;
    *bytes = std::move(inbox_.front().second);
    inbox_.pop_front();
    return true;
  }

  MemoryNetwork* network_;
  Address address_;
  std::deque<std::pair<Address, std::vector<uint8_t>>> inbox_;
};

MemoryNetwork::MemoryNetwork(uint64_t seed, const Impairment& impairment, NetSettings settings)
    : seed_(seed), settings_(std::move(settings)), line_(impairment, seed ^ 0x5EEDull) {
  if (settings_.targets.empty()) settings_.targets = {Address{kBroadcastIp, 0}};
  settings_.impairment = impairment;
}

MemoryNetwork::MemoryNetwork(uint64_t seed, const Impairment& impairment)
    : MemoryNetwork(seed, impairment, NetSettings{}) {}

MemoryNetwork::~MemoryNetwork() {
  // With the pointer cleared, an endpoint that outlives the network drops its sends and skips
  // Detach in its destructor.
  for (auto& [address, endpoint] : bound_) endpoint->network_ = nullptr;
}

std::unique_ptr<DirectPlay> MemoryNetwork::Create(uint8_t machine) {
  // Each object starts on an ephemeral port of its machine.
  Address address{MachineIp(machine), static_cast<uint16_t>(50000 + created_)};
  // The count does not go down when objects are destroyed, so later ones get new ports and seeds:
  // the third object starts on port 50002.
  ++created_;
  auto endpoint = std::make_unique<Endpoint>(this, address);
  Endpoint* raw = endpoint.get();
  bound_[address] = raw;
  DirectPlay::Form form;
  // An object that waits inside a call moves the whole network through this, so Advance can run
  // again within its own pump loop.
  form.passTime = [this](uint32_t ms) { Advance(ms); };
  const uint64_t objectSeed = seed_ * 0x9E3779B97F4A7C15ull + created_;
  auto object = std::make_unique<DirectPlay>(std::move(endpoint), settings_, objectSeed, std::move(form));
  // Every object's clock runs at its own offset from the network's.
  const uint32_t offset = static_cast<uint32_t>(SeededRandom(objectSeed).Next() % 100000) + 1000;
  attached_.push_back({raw, object.get(), offset});
  object->Pump(now_ + offset);
  return object;
}

void MemoryNetwork::Detach(Endpoint* endpoint) {
  std::erase_if(attached_, [endpoint](const Attached& a) { return a.endpoint == endpoint; });
  std::erase_if(bound_, [endpoint](const auto& b) { return b.second == endpoint; });
}

bool MemoryNetwork::Rebind(Endpoint* endpoint, const Address& address) {
  auto it = bound_.find(address);
  // A taken address counts as success only for the endpoint that already holds it; otherwise
  // BindHostPort goes on to the next port.
  if (it != bound_.end()) return it->second == endpoint;
  std::erase_if(bound_, [endpoint](const auto& b) { return b.second == endpoint; });
  endpoint->address_ = address;
  bound_[address] = endpoint;
  return true;
}

void MemoryNetwork::Partition(uint8_t machine) { cut_.insert(machine); }
void MemoryNetwork::Heal(uint8_t machine) { cut_.erase(machine); }

void MemoryNetwork::Submit(const Address& from, const Address& to, const uint8_t* data, size_t size) {
  // The low byte of the address is the machine's number. The sender is checked here and the
  // receiver on delivery, so a datagram under way when its receiver is cut is lost too.
  if (cut_.count(static_cast<uint8_t>(from.ip & 0xFF))) return;
  line_.Submit(now_, from, to, data, size);
}

void MemoryNetwork::Inject(const Address& from, const Address& to, const std::vector<uint8_t>& bytes) {
  line_.Submit(now_, from, to, bytes.data(), bytes.size());
}

void MemoryNetwork::DeliverOne(const Address& from, const Address& to, const std::vector<uint8_t>& bytes) {
  auto deliver = [&](Endpoint* endpoint) {
    if (cut_.count(static_cast<uint8_t>(endpoint->address_.ip & 0xFF))) return;
    if (endpoint->address_ == from) return;
    uint64_t h = trace_;
    auto mix = [&h](uint64_t v) {
      // XOR followed by a multiplication makes the order count: the same deliveries in another
      // order give another hash.
      h ^= v;
      h *= 1099511628211ull;
    };
    mix(now_);
    mix((static_cast<uint64_t>(from.ip) << 16) | from.port);
    mix((static_cast<uint64_t>(endpoint->address_.ip) << 16) | endpoint->address_.port);
    mix(bytes.size());
    for (uint8_t b : bytes) mix(b);
    trace_ = h;
    ++delivered_;
    endpoint->inbox_.emplace_back(from, bytes);
  };
  if (to.ip == kBroadcastIp) {
    for (auto& [address, endpoint] : bound_)
      if (address.port == to.port) deliver(endpoint);
    return;
  }
  auto it = bound_.find(to);
  if (it != bound_.end()) deliver(it->second);
}

void MemoryNetwork::Advance(uint32_t ms) {
  uint32_t left = ms;
  // Runs at least once, so Advance(0) still delivers what is due and pumps; 12 ms becomes steps of
  // 5, 5 and 2.
  do {
    const uint32_t step = left < 5 ? left : 5;
    now_ += step;
    left -= step;
    line_.Flush(now_, [this](const Address& from, const Address& to, const std::vector<uint8_t>& b) {
      if (!tap_) return DeliverOne(from, to, b);
      std::vector<uint8_t> bytes = b;
      if (tap_(from, to, &bytes)) DeliverOne(from, to, bytes);
    });
    // Pumping may create or destroy objects (a call that waits); walk a copy.
    std::vector<Attached> objects = attached_;
    for (const Attached& a : objects) {
      // An object pumped earlier in this round may have destroyed this one, leaving the copy's
      // pointer dangling; only objects still in attached_ are touched.
      bool still = std::any_of(attached_.begin(), attached_.end(),
                               [&a](const Attached& b) { return b.object == a.object; });
      if (still) a.object->Pump(now_ + a.offset);
    }
  } while (left > 0);
}

}  // namespace dp
