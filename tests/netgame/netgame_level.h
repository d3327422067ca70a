#pragma once
// The network demo level of the game folder started headless in the test's own process, made a
// network game of three machines after its start: this one (slot 0, a client), a fake host in
// slot 1 and a fake peer in slot 2, on a bus of ports. The fake machines are the network layer's
// test machines: what this machine sends reaches their hooks, what they send is handled here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include "game/play_level.h"
#include "net/game_net.h"
#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "net/player_seats.h"
#include "net/session.h"
#include "net/roster_panel.h"
#include "tests/net/net_machine.h"
#include "common/headless_game.h"
#include "tools/levelrun/headless_level.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/player.h"

namespace netgame {

constexpr int kLocal = 0, kHost = 1, kPeer = 2;

class NetGameLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_game::BuiltGameHas("grids/mpdemo.lfl"))
      GTEST_SKIP() << "no network demo level in " << test_game::BuiltGameDir();
    START_HEADLESS_GAME(game_);
    ASSERT_TRUE(game_.EnterLevel("mpdemo.lfl"));
    singlePlayManager_ = gNetManager;
    savedContext_ = GameNetContext();
    MakeNetworkGame();
  }
  void TearDown() override {
    if (context) {
      DestroyLevelNetManager();
      SetGameNetContext(savedContext_);
      context.reset();
    }
    gNetworkGame = 0;
    for (int slot : {kHost, kPeer})
      if (HumanPlayer* h = Human(slot)) {
        h->Vacate();
        h->m_active = 0;
      }
    game_.Stop();
  }

  static HumanPlayer* Human(int slot) {
    Player* p = gPlayerArray[slot];
    return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr;
  }

  // Slots 1 and 2 seated (network ids 101, 102), this machine 100 in slot 0, the host in 1.
  void MakeNetworkGame() {
    for (int slot : {kHost, kPeer}) {
      HumanPlayer* h = Human(slot);
      ASSERT_NE(h, nullptr);
      h->Occupy(nettest::NetIdOf(slot), slot == kHost ? "Hosta" : "Peerb", nullptr);
      h->m_active = 1;
    }
    gLocalPlayer->m_networkId = nettest::NetIdOf(kLocal);
    gNumHumanPlayers = 3;
    gNetworkGame = 1;
    InstallGameNetServices();
    const std::vector<int32_t> ids = nettest::Machine::DefaultIds(3);
    context = std::make_unique<net::NetContext>(bus.Port(ids[kLocal]), &seats, &TheGameNetHooks(), [this] { return now; });
    context->localId = ids[kLocal];
    context->hostFlag = net::kClient;
    SetGameNetContext(context.get());
    CreateLevelNetManager(0, 0);
    context->hostSlot = kHost;
    for (int slot : {kHost, kPeer})
      peers.push_back(std::make_unique<nettest::Machine>(slot, ids, kHost, bus.Port(ids[slot]), &now));
  }
  nettest::Machine& Peer(int slot) { return *peers[slot == kHost ? 0 : 1]; }

  // The fake machine of the slot sends a message kind to everyone; this machine reads it.
  void From(int slot, const net::KindMessage& m) {
    net::SendKind(*Peer(slot).context, m, net::kToAll);
    Exchange();
  }
  // Every machine's send pass and receive loop, a few times over.
  void Exchange() {
    for (int round = 0; round < 4; ++round) {
      now += 40;
      context->SendPendingUdp(false);
      for (auto& p : peers) p->context->SendPendingUdp(false);
      if (gNetManager) gNetManager->ReceiveMsgs();
      for (auto& p : peers) p->context->ReadUDP();
    }
  }
  // What this machine sent, as the fake peer of slot 2 received it (taken away).
  std::vector<net::KindMessage> SentToPeer() {
    Exchange();
    std::vector<net::KindMessage> out = std::move(Peer(kPeer).hooks.messages);
    Peer(kPeer).hooks.messages.clear();
    return out;
  }
  static int Count(const std::vector<net::KindMessage>& v, int kind) {
    int n = 0;
    for (const auto& m : v) n += m.kind == kind ? 1 : 0;
    return n;
  }

  uint32_t now = 1000;
  nettest::Bus bus;
  net::PlayerArraySeats seats;
  std::unique_ptr<net::NetContext> context;
  std::vector<std::unique_ptr<nettest::Machine>> peers;
  NetManager* singlePlayManager_ = nullptr;

 private:
  net::NetContext* savedContext_ = nullptr;
  test_game::HeadlessGame game_{"netgame"};
};

}  // namespace netgame
