// Datagrams from a seated peer into a network level's machine: the transport's framing,
// acknowledgements and compressed runs, then the delivered messages (tick packets, chat lines,
// 'H' kinds, pause and resume requests). The first input byte picks the sender (the host or a
// client) and whether the rest is a whole datagram or one delivered message; with its top bit
// the rest is a pre-game message (bit 6 clear) or a start-handshake message (bit 6 set) into
// a host and a client of the set-up. A first byte of 0x7F makes the rest an internet lobby
// record, read as a reply by the client's reader and as a request by the lobby server.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/node_pool.h"
#include "net/lobby_records.h"
#include "net/lobby_server.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "net/session_machine.h"
#include "world/tick_instruction.h"

namespace {

class InboxPort : public net::DatagramPort {
 public:
  uint32_t Send(uint32_t, uint32_t, uint32_t, const void*, uint32_t) override { return 0; }
  uint32_t Receive(uint32_t* from, uint32_t* to, uint32_t, void* data, uint32_t* size) override {
    if (inbox.empty() || inbox.front().second.size() > *size) return 1;
    *from = inbox.front().first;
    *to = 100;
    *size = static_cast<uint32_t>(inbox.front().second.size());
    if (*size > 0) std::memcpy(data, inbox.front().second.data(), *size);
    inbox.pop_front();
    return 0;
  }
  std::deque<std::pair<uint32_t, std::vector<uint8_t>>> inbox;
};

class PausingHooks : public net::NetHooks {
 public:
  int32_t CurrentTick() override { return static_cast<int32_t>(*now >> 5); }
  bool IsPaused() override { return paused; }
  void PauseGame() override { paused = true; }
  void ResumeGame(uint32_t) override { paused = false; }
  uint32_t PausedTime() override { return paused ? 500 : 0; }
  const uint32_t* now = nullptr;
  bool paused = false;
};

struct Level {
  Level() {
    InstallTickInstructionMakers();
    InitNodePools();
    for (int s = 0; s < 4; ++s) seats.Occupy(s, 100 + s);
    seats.local = 0;
    hooks.now = &now;
    context = std::make_unique<net::NetContext>(&port, &seats, &hooks, [this] { return now; });
    context->localId = 100;
    context->hostSlot = 1;
    context->StartManager();
  }
  InboxPort port;
  net::TableSeats seats;
  PausingHooks hooks;
  uint32_t now = 1;
  std::unique_ptr<net::NetContext> context;
  int inputs = 0;
};

// A host and a client in the set-up (no session object: their answers go nowhere).
struct Setup {
  static net::Session::Environment Env(uint32_t* now) {
    net::Session::Environment env;
    env.clock = [now] { return *now; };
    return env;
  }
  Setup() : host(Env(&now), &hostSeats, &hooks), client(Env(&now), &clientSeats, &hooks) {
    for (int s = 0; s < 4; ++s) {
      hostSeats.Occupy(s, 100 + s, "Seated");
      clientSeats.Occupy(s, 100 + s, "Seated");
    }
    host.Context().hostFlag = net::kSessionHost;
    host.Context().localId = 100;
    client.Context().localId = 101;
    host.gameState = client.gameState = net::kInSetup;
    host.setupActive = client.setupActive = true;
  }
  uint32_t now = 1000;
  net::SessionTableSeats hostSeats, clientSeats;
  net::SessionHooks hooks;
  net::Session host, client;
  int inputs = 0;
};

void FeedSetup(const uint8_t* data, size_t size) {
  static Setup* setup = new Setup;
  if (++setup->inputs % 500 == 0) {
    delete setup;
    setup = new Setup;
  }
  setup->now += 40;
  const uint32_t sender = (data[0] & 0x20) ? 0 : 100 + (data[0] & 3);
  const uint8_t* rest = data + 1;
  const uint32_t n = static_cast<uint32_t>(size - 1);
  if (data[0] & 0x40) {
    if (setup->inputs % 50 == 1) {
      setup->host.BeginHostStart();
      setup->client.BeginClientStart();
    }
    setup->host.TakeStartMessage(sender, rest, n);
    setup->client.TakeStartMessage(sender, rest, n);
  } else {
    setup->host.TakeMessage(sender, rest, n);
    setup->client.TakeMessage(sender, rest, n);
  }
}

void FeedLobby(const uint8_t* data, size_t size) {
  static net::LobbyServer* server = new net::LobbyServer;
  static uint32_t now = 0;
  now += 1000;
  uint32_t number = 0;
  net::LobbyGame games[net::kLobbyGames];
  int count = 0;
  if (net::ReadGameReply(data, size, &number, games, &count)) {
    for (int i = 0; i < count; ++i)
      if (std::strlen(games[i].name) > size_t(net::kLobbyNameBytes)) __builtin_trap();
  }
  uint8_t reply[net::kGameReplyBytes];
  std::string line;
  server->Handle(data, size, dp::Address{0x0A000000u + (now & 0xFF), 2053}, now, reply, &line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Level* level = new Level;
  if (size < 1) return 0;
  if (data[0] == 0x7F) {
    FeedLobby(data + 1, size - 1);
    return 0;
  }
  if (data[0] & 0x80) {
    FeedSetup(data, size);
    return 0;
  }
  // A fresh level now and then, so that state built by earlier inputs stays bounded.
  if (++level->inputs % 500 == 0) {
    delete level;
    level = new Level;
  }
  const uint32_t sender = 100 + 1 + (data[0] >> 1) % 3;
  std::vector<uint8_t> rest(data + 1, data + size);
  level->now += 40;
  if (data[0] & 1) {
    level->context->HandlePlayerToHost(rest.data(), static_cast<int>(rest.size()), static_cast<int32_t>(sender));
  } else {
    level->port.inbox.emplace_back(sender, std::move(rest));
    level->context->ReadUDP();
  }
  UdpNetManager* manager = level->context->Manager();
  manager->DeliverTankTicks();
  manager->ProcessMainQueue();
  level->context->SendPendingUdp(false);
  level->context->CheckPeerTimeouts();
  return 0;
}
