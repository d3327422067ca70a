#pragma once
// A session of a host and joiners met on the in-memory network, each with its player.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net_world.h"

namespace nettest {

struct Meeting {
  std::vector<std::unique_ptr<dp::DirectPlay>> members;
  std::vector<dp::DPID> players;
};

// Member i makes its player at once, as the game does.
inline void MakePlayerOf(Meeting& m, size_t i) {
  dp::DPID id = 0;
  dp::PlayerName name{"", "p" + std::to_string(i)};
  EXPECT_EQ(m.members[i]->CreatePlayer(&id, &name, nullptr, nullptr, 0, 0), dp::DP_OK);
  m.players.push_back(id);
}

// The type of a datagram on the wire (after the header's magic and version).
inline uint8_t TypeOf(const std::vector<uint8_t>& d) { return d.size() > 5 ? d[5] : 0; }

// One attempt of `member` to join the first session it finds: the result of the join, or
// DPERR_NOSESSIONS when it found none.
inline uint32_t OpenJoin(dp::DirectPlay& member) {
  std::vector<dp::SessionDesc> found = Enumerate(member, dp::DPENUMSESSIONS_AVAILABLE);
  if (found.empty()) return dp::DPERR_NOSESSIONS;
  dp::SessionDesc d = Desc("Net");
  d.instance = found[0].instance;
  return member.Open(d, dp::DPOPEN_JOIN);
}

// One more joiner (enumeration retried, since requests and replies get lost); false when it
// did not get in.
inline bool JoinOne(MemoryWorld& world, Meeting& m) {
  auto member = world.Make();
  uint32_t result = dp::DPERR_NOSESSIONS;
  for (int attempt = 0; attempt < 20 && result != dp::DP_OK; ++attempt) result = OpenJoin(*member);
  EXPECT_EQ(result, dp::DP_OK) << "member " << m.members.size();
  m.members.push_back(std::move(member));
  MakePlayerOf(m, m.members.size() - 1);
  return result == dp::DP_OK;
}

// A host and n - 1 joiners meet.
inline Meeting Meet(MemoryWorld& world, int n) {
  Meeting m;
  m.members.push_back(world.Make());
  EXPECT_EQ(m.members[0]->Open(Desc("Net", 8), dp::DPOPEN_CREATE), dp::DP_OK);
  MakePlayerOf(m, 0);
  for (int i = 1; i < n; ++i) JoinOne(world, m);
  return m;
}

}  // namespace nettest
