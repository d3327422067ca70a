/*
 * Waits until the session lists the wanted number of players, seats them in ascending id order,
 * then sends numbered messages to the other peers while checking that theirs arrive in sequence.
 * RunStream drives a single loop that queues, receives, delivers and checks; StreamHooks takes the
 * arriving messages and holds the per-slot counts that the loop reads. A done message goes out
 * once each other slot's count is complete, and the run ends after a linger period, on a sequence
 * break or at the deadline.
 */
#include "tools/netpeer/stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/memory/node_pool.h"
#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "world/tick_instruction.h"

namespace {

constexpr int32_t kNumberedId = 1;  // script value ids of the numbered and the done messages
constexpr int32_t kDoneId = 2;
constexpr size_t kMostQueued = 200;  // a peer's queue is kept below this
constexpr uint32_t kLingerMs = 3000;

// The cast keeps the low 32 bits, so the value wraps about every 49.7 days; times are therefore
// compared by their difference.
uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class StreamHooks : public net::NetHooks {
 public:
  explicit StreamHooks(uint32_t start) : start_(start) {}
  // The shift by 5 makes a tick 32 ms long: 100 ms after the start is tick 3.
  int32_t CurrentTick() override { return static_cast<int32_t>((NowMs() - start_) >> 5); }
  void ApplyMessage(int senderSlot, const net::KindMessage& m) override {
    if (m.kind != net::kIntVariable || !net::NetContext::ValidSlot(senderSlot)) return;
    if (m.values[0] == kDoneId) {
      done[senderSlot] = true;
    } else if (m.values[0] == kNumberedId) {
      if (m.values[1] != next[senderSlot]) {
        std::fprintf(stderr, "netpeer: from slot %d got %d, expected %d\n", senderSlot, m.values[1], next[senderSlot]);
        broken = true;
      }
      // After a gap the count goes on from the received number, so a 6 in place of a 5 makes 7 the
      // next one expected; broken stays set and ends the main loop.
      next[senderSlot] = m.values[1] + 1;
    }
  }
  int32_t next[net::kPeerSlots] = {};
  bool done[net::kPeerSlots] = {};
  bool broken = false;

 private:
  uint32_t start_;
};

}  // namespace

int RunStream(dp::DirectPlay& object, dp::DPID me, bool host, int players, int count, uint32_t deadline) {
  // The signed difference stays right across a clock wrap while the two times are less than 2^31
  // ms apart.
  auto expired = [&] { return static_cast<int32_t>(NowMs() - deadline) > 0; };
  // Everyone's players first.
  std::vector<int32_t> ids;
  int32_t hostId = 0;
  while (!expired()) {
    struct Seen {
      std::vector<int32_t>* ids;
      int32_t* hostId;
    } seen{&ids, &hostId};
    // Each poll lists the players anew; without the clear, ids from earlier polls would be counted
    // again.
    ids.clear();
    object.EnumPlayers(
        nullptr, [](dp::DPID id, uint32_t, const dp::PlayerName&, uint32_t flags, void* c) {
          auto* s = static_cast<Seen*>(c);
          s->ids->push_back(static_cast<int32_t>(id));
          if (flags & dp::DPENUMPLAYERS_SERVERPLAYER) *s->hostId = static_cast<int32_t>(id);
          return true;
        },
        &seen, 0);
    if (static_cast<int>(ids.size()) == players && hostId != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (static_cast<int>(ids.size()) != players || hostId == 0) return std::fprintf(stderr, "netpeer: players missing\n"), 1;
  // Peers that sort the same ids get the same slot numbers without having to exchange them.
  std::sort(ids.begin(), ids.end());
  InstallTickInstructionMakers();
  InitNodePools();
  net::TableSeats seats;
  for (int s = 0; s < players; ++s) seats.Occupy(s, ids[s]);
  seats.local = static_cast<int>(std::find(ids.begin(), ids.end(), static_cast<int32_t>(me)) - ids.begin());
  StreamHooks hooks(NowMs());
  net::DirectPlayPort port(&object);
  net::NetContext context(&port, &seats, &hooks, NowMs);
  context.localId = static_cast<int32_t>(me);
  context.hostSlot = static_cast<int>(std::find(ids.begin(), ids.end(), hostId) - ids.begin());
  context.hostFlag = host ? net::kSessionHost : net::kClient;
  UdpNetManager* manager = context.StartManager();

  int32_t sent = 0;
  bool doneSent = false, reported[net::kPeerSlots] = {};
  uint32_t finished = 0;
  while (!expired() && !hooks.broken) {
    // Stream while every peer's queue has room.
    for (; sent < count; ++sent) {
      bool room = true;
      // A message goes to all peers, so one full queue holds back the sending to everyone; sent
      // keeps its place for the next pass.
      for (int s = 0; s < players; ++s)
        if (s != seats.local && context.PeerState(s) && context.PeerState(s)->queue.size() >= kMostQueued) room = false;
      if (!room) break;
      net::KindMessage m;
      m.kind = net::kIntVariable;
      m.values[0] = kNumberedId;
      m.values[1] = sent;
      net::SendKind(context, m, net::kToAll);
    }
    manager->ReceiveMsgs();
    manager->DeliverTankTicks();
    bool all = true, allDone = true;
    for (int s = 0; s < players; ++s) {
      if (s == seats.local) continue;
      // Numbers run from 0 to count - 1, so with a count of 3, message 2 moves next to 3 and
      // completes the slot.
      if (hooks.next[s] == count && !reported[s]) {
        std::printf("net stream %d %d in order\n", s, count);
        std::fflush(stdout);
        reported[s] = true;
      }
      all = all && reported[s];
      allDone = allDone && hooks.done[s];
    }
    if (all && !doneSent) {
      net::KindMessage m;
      m.kind = net::kIntVariable;
      m.values[0] = kDoneId;
      net::SendKind(context, m, net::kToAll);
      doneSent = true;
    }
    // A peer's done message says it has every message of ours. Once ours are acknowledged
    // too, the acknowledgements of theirs keep going out a little longer.
    bool acknowledged = true;
    for (int s = 0; s < players; ++s)
      if (s != seats.local && context.PeerState(s) && !context.PeerState(s)->queue.empty()) acknowledged = false;
    // Zero in finished means the linger has not begun. The loop keeps receiving during the linger,
    // and the deadline still applies to it.
    if (doneSent && allDone && acknowledged && finished == 0) finished = NowMs();
    if (finished != 0 && NowMs() - finished >= kLingerMs) {
      context.EndManager();
      PurgeNodePools();
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::fprintf(stderr, hooks.broken ? "netpeer: stream out of order\n" : "netpeer: stream out of time\n");
  context.EndManager();
  PurgeNodePools();
  return 1;
}
