// Datagrams from a seated peer into a network level's machine: the transport's framing,
// acknowledgements and compressed runs, then the delivered messages (tick packets, chat lines,
// 'H' kinds, pause and resume requests). The first input byte picks the sender (the host or a
// client) and whether the rest is a whole datagram or one delivered message; with its top bit
// the rest is a pre-game message (bit 6 clear) or a start-handshake message (bit 6 set) into
// a host and a client of the set-up. A first byte of 0x7F makes the rest an internet lobby
// record, read as a reply by the client's reader and as a request by the lobby server.
// First bytes 0x40 to 0x4F play into the network demo level of the game folder, loaded once:
// a network game of three machines (this one in slot 0, the host in slot 1, a peer in slot 2)
// whose received 'H' kinds and 'A' tick packets the game's own handlers apply to the world.
// Bit 0: a delivered message (set) or a whole datagram; bits 1-2: the sender's slot (0 this
// machine's own, 3 a slot nobody holds); bit 3: a simulation tick of the level follows. Each input
// starts from the same network state; the level is started again after an input that ended it,
// dropped a player, lost a tank or made objects, and every 200 inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/memory/node_pool.h"
#include "app/core/app_globals.h"
#include "app/core/game_clock.h"
#include "common/game_folder.h"
#include "game/game_pause.h"
#include "game/sim_tick.h"
#include "net/lobby_records.h"
#include "net/lobby_server.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "net/game_net.h"
#include "net/player_seats.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/fs/fs.h"
#include "tools/levelrun/headless_level.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_state.h"
#include "world/player.h"
#include "world/start_file.h"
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

// The network demo level, loaded on the first input that asks for it.
class LoadedLevel {
 public:
  static constexpr int kLocal = 0, kHost = 1, kPeer = 2;
  static constexpr int kRestartEvery = 200;

  // False when the game folder has no network demo level (the inputs are then skipped).
  bool Ready() {
    if (!tried_) {
      tried_ = true;
      // A game folder of its own: no profile or key map a played game left in the built one.
      folder_ = new test_game::GameFolder("fuzz_net_packets");
      ready_ = folder_->Enter() && fs::Exists("grids/mpdemo.lfl") && levelrun::StartHeadlessGame() && Enter();
      if (!ready_) {
        delete folder_;
        folder_ = nullptr;
      }
      if (ready_) {
        InstallGameNetServices();
        // After the game's start, so that it runs before the game's own statics go.
        static LoadedLevel* self = this;
        std::atexit([] { self->Shutdown(); });
      }
    }
    return ready_;
  }

  // The level's and the game's tear-down at the end of the run, before the static tables go:
  // the leak check that follows sees what they own freed, not cut off from them.
  void Shutdown() {
    if (!ready_) return;
    ready_ = false;
    levelrun::LeaveHeadlessLevel();
    levelrun::StopHeadlessGame();
    delete folder_;
    folder_ = nullptr;
  }

  void Feed(const uint8_t* data, size_t size) {
    const int64_t made = IdentitiesGiven();
    MakeNetworkGame();
    const int senderSlot = (data[0] >> 1) & 3;
    const uint32_t sender = 100 + static_cast<uint32_t>(senderSlot);
    std::vector<uint8_t> rest(data + 1, data + size);
    now_ += 40;
    if (data[0] & 1) {
      context_->HandlePlayerToHost(rest.data(), static_cast<int>(rest.size()), static_cast<int32_t>(sender));
    } else {
      port_.inbox.emplace_back(sender, std::move(rest));
      context_->ReadUDP();
    }
    if (gNetManager) {
      UdpNetManager* manager = context_->Manager();
      manager->DeliverTankTicks();
      manager->ProcessMainQueue();
      context_->SendPendingUdp(false);
    }
    // The world's tick without the drawing, which no packet reaches.
    if ((data[0] & 8) && gNetManager && !gLevelExitRequested) RunOneTick();
    // An input that ended the level or a player's mission, dropped a player, destroyed a tank
    // or made objects leaves a level that the next input must not see: the level starts again
    // within the same input (what the input made goes with the old level, so that an input
    // frees as much as it takes and the leak check has nothing to look at). A pause is lifted.
    const bool changed = !gNetManager || gLevelExitRequested || gNumHumanPlayers != 3 || MissionEnding() ||
                         IdentitiesGiven() != made;
    EndNetworkGame();
    if (gGamePaused) ResumeGame(0);
    if (changed || ++inputs_ % kRestartEvery == 0) {
      levelrun::LeaveHeadlessLevel();
      ready_ = Enter();
    }
  }

 private:
  // The level started as a single player's, then the host's and the peer's tanks placed on
  // their start slots as a network level's start places them (the local tank is there).
  bool Enter() {
    gLevelExitRequested = 0;
    // What a mission's end or a player's leaving left in the players (the game's own level
    // end clears it as the players quit).
    for (int slot : {kLocal, kHost, kPeer})
      if (HumanPlayer* h = Human(slot)) h->ResetMissionState();
    if (!gLocalPlayer->InUse()) gLocalPlayer->Occupy(0, "levelrun", nullptr);
    if (!levelrun::EnterHeadlessLevel("mpdemo.lfl", nullptr)) return false;
    SeatPeers();
    const int localOwner = gStartSlotOwner[kLocal];
    gStartSlotOwner[kLocal] = -1;
    for (int slot : {kHost, kPeer}) gStartSlotOwner[slot] = slot;
    PlacePlayerTanks();
    gStartSlotOwner[kLocal] = localOwner;
    return true;
  }

  // The identities the players have given out so far (each object made takes one).
  static int64_t IdentitiesGiven() {
    int64_t n = 0;
    for (Player* p : gPlayerArray)
      if (p) n += p->m_guidCounter;
    return n;
  }

  // A player's mission ending, a player gone or a tank lost.
  static bool MissionEnding() {
    for (int slot : {kLocal, kHost, kPeer}) {
      HumanPlayer* h = Human(slot);
      if (!h || h->m_missionEnding || !h->InUse() || !h->m_tank || h->m_tank->m_hitPoints <= 0) return true;
    }
    return false;
  }

  static HumanPlayer* Human(int slot) {
    Player* p = gPlayerArray[slot];
    return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr;
  }

  // The host and the peer in their seats, so that the level gives them their tanks.
  static void SeatPeers() {
    for (int slot : {kHost, kPeer})
      if (HumanPlayer* h = Human(slot)) {
        if (!h->InUse()) h->Occupy(100 + slot, slot == kHost ? "Hosta" : "Peerb", nullptr);
        h->m_active = 1;
      }
  }

  void MakeNetworkGame() {
    SeatPeers();
    gLocalPlayer->m_networkId = 100 + kLocal;
    gNumHumanPlayers = 3;
    gNetworkGame = 1;
    port_.inbox.clear();
    context_ = std::make_unique<net::NetContext>(&port_, &seats_, &TheGameNetHooks(), [this] { return now_; });
    context_->localId = 100 + kLocal;
    context_->hostFlag = net::kClient;
    SetGameNetContext(context_.get());
    CreateLevelNetManager(0, 0);
    context_->hostSlot = kHost;
  }

  void EndNetworkGame() {
    DestroyLevelNetManager();
    SetGameNetContext(nullptr);
    context_.reset();
    gNetworkGame = 0;
  }

  bool tried_ = false, ready_ = false;
  test_game::GameFolder* folder_ = nullptr;  // removed at the shutdown
  int inputs_ = 0;
  uint32_t now_ = 1000;
  InboxPort port_;
  net::PlayerArraySeats seats_;
  std::unique_ptr<net::NetContext> context_;
};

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
  if ((data[0] & 0xF0) == 0x40) {
    static LoadedLevel* loaded = new LoadedLevel;
    if (loaded->Ready()) loaded->Feed(data, size);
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
