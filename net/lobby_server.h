#pragma once
// The lobby server's book-keeping (tools/lobbyd, and tests): per lobby at most 30 games, each
// a name and the address it was made from. "make" adds a game or refreshes the one made from
// the same address, "clos" removes it, "game" lists; every well-formed request is answered
// with a "game" reply carrying its number. A game not refreshed for 180 s expires.
// Against floods: a request smaller than the reply (not padded as the client pads it) is
// neither answered nor acted on, and one machine (IP address) holds at most a few games across
// all lobbies; its further "make"s are answered but make nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "net/lobby_records.h"
#include "platform/net/settings.h"

namespace net {

constexpr int kGamesPerAddress = 4;

class LobbyServer {
 public:
  explicit LobbyServer(int gamesPerAddress = kGamesPerAddress) : gamesPerAddress_(gamesPerAddress) {}
  // Handles one datagram at time now (ms): false for a malformed or short one (nothing to
  // answer). The reply (kGameReplyBytes) goes to *reply; *line says what was done, as lobbyd
  // prints it (also for a refused request).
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
  int GamesFrom(uint32_t ip) const;
  int gamesPerAddress_;
  std::vector<Entry> lobbies_[kLobbyCount];
};

}  // namespace net
