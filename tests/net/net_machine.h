#pragma once
// Machines of a network level for the tests and benchmarks: each has its eight seats, a game
// clock that pauses and resumes like the game's, hooks that record what the network layer
// hands the game, and a network context. They talk through a bus of ports (direct, with
// forced send results and a drop rule) or through the in-memory session network.

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/memory/node_pool.h"
#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "world/tick_instruction.h"

namespace nettest {

constexpr uint32_t kNoMessages = 0x88770000u + 190;

struct Datagram {
  uint32_t from = 0, to = 0;
  std::vector<uint8_t> bytes;
};

class Bus;

// A port on a bus: what it sends goes to the inbox of the port of the destination id.
class BusPort : public net::DatagramPort {
 public:
  BusPort(Bus* bus, uint32_t id) : bus_(bus), id_(id) {}
  uint32_t Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t size) override;
  uint32_t Receive(uint32_t* from, uint32_t* to, uint32_t, void* data, uint32_t* size) override {
    if (inbox.empty()) return kNoMessages;
    Datagram d = std::move(inbox.front());
    inbox.pop_front();
    if (d.bytes.size() > *size) return kNoMessages;
    *from = d.from;
    *to = d.to;
    *size = static_cast<uint32_t>(d.bytes.size());
    if (!d.bytes.empty()) std::memcpy(data, d.bytes.data(), d.bytes.size());
    return 0;
  }
  std::deque<Datagram> inbox;
  std::vector<Datagram> sent;  // every datagram offered, whatever its fate
  uint32_t forcedResult = 0;   // a result other than 0 refuses the sends

 private:
  Bus* bus_;
  uint32_t id_;
};

class Bus {
 public:
  BusPort* Port(uint32_t id) {
    auto& p = ports_[id];
    if (!p) p = std::make_unique<BusPort>(this, id);
    return p.get();
  }
  // Datagrams for which drop(from, to, index) holds are lost on the way.
  std::function<bool(uint32_t, uint32_t, uint64_t)> drop;
  uint64_t carried = 0;

 private:
  friend class BusPort;
  std::map<uint32_t, std::unique_ptr<BusPort>> ports_;
};

inline uint32_t BusPort::Send(uint32_t from, uint32_t to, uint32_t, const void* data, uint32_t size) {
  const auto* b = static_cast<const uint8_t*>(data);
  sent.push_back({from, to, std::vector<uint8_t>(b, b + size)});
  if (forcedResult) return forcedResult;
  const uint64_t index = bus_->carried++;
  if (bus_->drop && bus_->drop(from, to, index)) return 0;
  auto it = bus_->ports_.find(to);
  if (it != bus_->ports_.end()) it->second->inbox.push_back({from, to, std::vector<uint8_t>(b, b + size)});
  return 0;
}

struct DeliveredTick {
  int slot;
  int code;
  int32_t tick, target, guid, param, param2;
  int16_t shorts[6];
  int32_t mask;
};

// The game as the network layer sees it: a clock of 32 ms ticks that pauses and resumes.
class TestHooks : public net::NetHooks {
 public:
  explicit TestHooks(const uint32_t* now, net::TableSeats* seats) : now_(now), seats_(seats) {}
  int32_t CurrentTick() override {
    const uint32_t t = paused ? pauseStart : *now_;
    return static_cast<int32_t>((t - levelStart) >> 5);
  }
  void DeliverTickInstruction(int slot, TickInstruction* node) override {
    DeliveredTick d{slot, node->m_code, node->m_tick, node->m_target, node->m_GUID, 0, 0, {}, 0};
    if (TickInstruction32* m = AsMedium(node)) {
      d.param = m->m_param;
      d.param2 = m->m_param2;
      d.shorts[0] = m->m_shorts[0];
      d.shorts[1] = m->m_shorts[1];
    }
    if (node->m_sizeKind == kTickLarge) {
      auto* l = static_cast<TickInstruction40*>(node);
      std::memcpy(d.shorts, l->m_shorts, sizeof d.shorts);
      d.mask = l->m_flags;
    }
    ticks.push_back(d);
    ReleaseTickInstruction(node);
  }
  bool IsPaused() override { return paused; }
  void PauseGame() override {
    if (paused) return;
    paused = true;
    pauseStart = *now_;
    ++pauses;
  }
  void ResumeGame(uint32_t pausedMs) override {
    resumePending = true;
    resumeShift = pausedMs;
    Step();
  }
  uint32_t PausedTime() override { return paused ? *now_ - pauseStart : 0; }
  void AbortMission() override { ++aborts; }
  void Downaplayer(int slot) override {
    downed.push_back(slot);
    seats_->seats[slot].inUse = false;
    seats_->seats[slot].active = false;
  }
  void ShowChat(int slot, const char* text) override { chats.push_back(std::to_string(slot) + ":" + text); }
  void ApplyMessage(int senderSlot, const net::KindMessage& m) override {
    messages.push_back(m);
    senders.push_back(senderSlot);
  }
  bool TakeScoreChange(int slot, int32_t* score, uint8_t* stats80) override {
    if (!scoreChanged[slot]) return false;
    scoreChanged[slot] = false;
    *score = 500 + slot;
    std::memset(stats80, slot + 1, 80);
    return true;
  }
  // The resume waits until its time has passed since the pause began.
  void Step() {
    if (!resumePending || *now_ - pauseStart < resumeShift) return;
    levelStart += resumeShift;
    paused = false;
    resumePending = false;
    ++resumes;
  }

  bool scoreChanged[9] = {};
  uint32_t levelStart = 0;
  bool paused = false;
  uint32_t pauseStart = 0;
  bool resumePending = false;
  uint32_t resumeShift = 0;
  int pauses = 0, resumes = 0, aborts = 0;
  std::vector<DeliveredTick> ticks;
  std::vector<int> downed;
  std::vector<std::string> chats;
  std::vector<net::KindMessage> messages;
  std::vector<int> senders;

 private:
  const uint32_t* now_;
  net::TableSeats* seats_;
};

inline int32_t NetIdOf(int slot) { return 100 + slot; }

// One machine: seats 0..count-1 occupied (network ids 100 + slot), this one at `slot`.
struct Machine {
  Machine(int slot, int count, net::DatagramPort* port, const uint32_t* now)
      : Machine(slot, DefaultIds(count), 0, port, now) {}
  // Seats with the given ids (slot order); the host at hostSlot.
  Machine(int slot, const std::vector<int32_t>& ids, int hostSlot, net::DatagramPort* port, const uint32_t* now)
      : hooks(now, &seats) {
    for (size_t s = 0; s < ids.size(); ++s) seats.Occupy(static_cast<int>(s), ids[s]);
    seats.local = slot;
    context = std::make_unique<net::NetContext>(port, &seats, &hooks, [now] { return *now; });
    context->localId = ids[slot];
    context->hostSlot = hostSlot;
    context->hostFlag = slot == hostSlot ? net::kSessionHost : net::kClient;
    manager = context->StartManager();
  }
  static std::vector<int32_t> DefaultIds(int count) {
    std::vector<int32_t> ids;
    for (int s = 0; s < count; ++s) ids.push_back(NetIdOf(s));
    return ids;
  }
  // One frame: the network step and the delivery, as the play loop runs them.
  void Frame() {
    hooks.Step();
    manager->ReceiveMsgs();
    manager->DeliverTankTicks();
    context->CheckPeerTimeouts();
  }
  net::TableSeats seats;
  TestHooks hooks;
  std::unique_ptr<net::NetContext> context;
  UdpNetManager* manager = nullptr;
};

}  // namespace nettest
