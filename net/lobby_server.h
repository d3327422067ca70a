#pragma once
// The lobby server's book-keeping (tools/lobbyd, and tests): per lobby at most 30 games, each
// a name and the address it was made from. "make" adds a game or refreshes the one made from
// the same address, "clos" removes it, "game" lists; every well-formed request is answered
// with a "game" reply carrying its number. A game not refreshed for 180 s expires.

#include <cstdint>
#include <string>
#include <vector>

#include "net/lobby_records.h"
#include "platform/net/settings.h"

namespace net {

class LobbyServer {
 public:
  // Handles one datagram at time now (ms): false for a malformed one (nothing to answer).
  // The reply (kGameReplyBytes) goes to *reply; *line says what was done, as lobbyd prints it.
  bool Handle(const uint8_t* data, size_t size, const dp::Address& from, uint32_t now, uint8_t* reply,
              std::string* line);
  int GameCount(uint32_t lobby) const;

 private:
  struct Entry {
    LobbyGame game;
    dp::Address from;
    uint32_t refreshed = 0;
  };
  void Expire(uint32_t now);
  std::vector<Entry> lobbies_[kLobbyCount];
};

}  // namespace net
