#pragma once
// Machines of a network level on the in-memory session network: a host and joiners meet in a
// session, create their players and are seated in id order (the session's creator hosts).

#include <algorithm>
#include <memory>
#include <vector>

#include "net_machine.h"
#include "tests/platform/net/net_world.h"

namespace nettest {

class MemoryLevel {
 public:
  MemoryLevel(int n, const dp::Impairment& impairment, uint64_t seed)
      : world(seed, impairment, PatientHost()) {
    members.push_back(world.Make());
    ok = members[0]->Open(Desc("Level", 8), dp::DPOPEN_CREATE) == dp::DP_OK;
    for (int i = 1; i < n && ok; ++i) {
      auto member = world.Make();
      uint32_t result = dp::DPERR_NOSESSIONS;
      for (int attempt = 0; attempt < 40 && result != dp::DP_OK; ++attempt) {
        std::vector<dp::SessionDesc> found = Enumerate(*member, dp::DPENUMSESSIONS_AVAILABLE);
        if (found.empty()) continue;
        dp::SessionDesc d = Desc("Level");
        d.instance = found[0].instance;
        result = member->Open(d, dp::DPOPEN_JOIN);
      }
      ok = result == dp::DP_OK;
      members.push_back(std::move(member));
    }
    std::vector<int32_t> created;
    for (int i = 0; i < n && ok; ++i) {
      dp::DPID id = 0;
      dp::PlayerName name{"", "p" + std::to_string(i)};
      ok = members[i]->CreatePlayer(&id, &name, nullptr, nullptr, 0, 0) == dp::DP_OK;
      created.push_back(static_cast<int32_t>(id));
    }
    if (!ok) return;
    // Everyone knows everyone's player before the level starts.
    ok = world.RunUntil([&] {
      for (auto& m : members) {
        int players = 0;
        m->EnumPlayers(
            nullptr, [](dp::DPID, uint32_t, const dp::PlayerName&, uint32_t, void* c) {
              ++*static_cast<int*>(c);
              return true;
            },
            &players, 0);
        if (players != n) return false;
      }
      return true;
    },
                        20000);
    ids = created;
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < n; ++i)
      slotOf.push_back(static_cast<int>(std::find(ids.begin(), ids.end(), created[i]) - ids.begin()));
    now = world.net().Now();
    machines.resize(n);
    for (int i = 0; i < n; ++i) {
      ports.push_back(std::make_unique<net::DirectPlayPort>(members[i].get()));
      machines[slotOf[i]] = std::make_unique<Machine>(slotOf[i], ids, slotOf[0], ports.back().get(), &now);
    }
    for (auto& m : machines) m->hooks.levelStart = now;
  }
  // Moves the network's clock; the machines' clock follows.
  void Advance(uint32_t ms) {
    world.Run(ms);
    now = world.net().Now();
  }
  int HostSlot() const { return slotOf[0]; }

  // Everyone joins before anyone makes a player, which under loss takes longer than a host
  // waits for a joiner's player.
  static dp::NetSettings PatientHost() {
    dp::NetSettings s = TestSettings();
    s.playerlessMs = 60000;
    return s;
  }

  bool ok = false;
  MemoryWorld world;
  std::vector<std::unique_ptr<dp::DirectPlay>> members;  // in the order they met
  std::vector<int32_t> ids;                              // by slot
  std::vector<int> slotOf;                               // by member
  std::vector<std::unique_ptr<net::DirectPlayPort>> ports;
  std::vector<std::unique_ptr<Machine>> machines;  // by slot
  uint32_t now = 0;
};

}  // namespace nettest
