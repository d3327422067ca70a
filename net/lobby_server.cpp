/*
 * Keeps the lists of hosted games and answers one datagram at a time. Handle parses the request,
 * drops what it will not serve, removes expired games, applies the request to its lobby and writes
 * that lobby's list as the reply. The caller passes in the time, and expiry runs only inside
 * Handle, so GameCount may still include outdated games between requests.
 */
#include "net/lobby_server.h"

#include <arpa/inet.h>

#include <algorithm>

namespace net {

namespace {

constexpr uint32_t kExpireMs = 180000;

const char* TagName(LobbyTag tag) {
  switch (tag) {
    case LobbyTag::kGame: return "game";
    case LobbyTag::kMake: return "make";
    default: return "clos";
  }
}

}  // namespace

void LobbyServer::Expire(uint32_t now) {
  // The unsigned difference stays right when the millisecond clock wraps: refreshed at 0xFFFFFF00
  // and now 0x100 gives 512 ms.
  for (auto& games : lobbies_)
    games.erase(std::remove_if(games.begin(), games.end(),
                               [now](const Entry& e) { return now - e.refreshed > kExpireMs; }),
                games.end());
}

// Compares the IP alone, so games made from different ports of one machine add up.
int LobbyServer::GamesFrom(uint32_t ip) const {
  int n = 0;
  for (const auto& games : lobbies_)
    for (const Entry& e : games) n += e.from.ip == ip ? 1 : 0;
  return n;
}

int LobbyServer::GameCount(uint32_t lobby) const {
  return lobby < kLobbyCount ? static_cast<int>(lobbies_[lobby].size()) : 0;
}

bool LobbyServer::Handle(const uint8_t* data, size_t size, const dp::Address& from, uint32_t now,
                         uint8_t* reply, std::string* line) {
  uint32_t number = 0, lobby = 0;
  LobbyGame made;
  line->clear();
  const LobbyTag tag = ReadLobbyRequest(data, size, &number, &lobby, &made);
  if (tag == LobbyTag::kNone || lobby >= kLobbyCount) return false;
  const std::string said = std::string("lobby ") + TagName(tag) + " " + std::to_string(number) + " " +
                           std::to_string(lobby) + " from " + dp::FormatAddress(from);
  if (size < kGameReplyBytes) {
    *line = said + " refused: " + std::to_string(size) + " bytes, smaller than the reply";
    return false;
  }
  // Must come before the search below, because erasing would invalidate the iterator, and before
  // GamesFrom, so that expired games do not use up the sender's allowance.
  Expire(now);
  std::string refused;
  auto& games = lobbies_[lobby];
  auto same = std::find_if(games.begin(), games.end(), [&from](const Entry& e) { return e.from == from; });
  if (tag == LobbyTag::kMake) {
    made.address = htonl(from.ip);
    // Refreshing is tried before the limit, so a machine already holding its full number of games
    // can still renew each of them.
    if (same != games.end()) {
      same->game = made;
      same->refreshed = now;
    } else if (GamesFrom(from.ip) >= gamesPerAddress_) {
      refused = " refused: " + std::to_string(gamesPerAddress_) + " games from this address";
    } else if (games.size() < kLobbyGames) {
      games.push_back(Entry{made, from, now});
    }
  } else if (tag == LobbyTag::kClose && same != games.end()) {
    games.erase(same);
  }
  // Cannot overflow, as a game is added only while the lobby holds fewer than 30.
  LobbyGame listed[kLobbyGames];
  int count = 0;
  for (const Entry& e : games) listed[count++] = e.game;
  WriteGameReply(number, listed, count, reply);
  *line = said + refused;
  return true;
}

}  // namespace net
