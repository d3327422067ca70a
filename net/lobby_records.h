#pragma once
// The internet lobby's records (little-endian, the tag's four characters first), written and
// read by the game's lobby client and by the small lobby server tools/lobbyd:
//   "game" request 16 bytes: tag, request number, lobby, lobby again
//   "make" request 40 bytes: tag, request number, lobby, game name (28 bytes, zero-padded)
//   "clos" request 12 bytes: tag, request number, lobby
//   "game" reply   1012 bytes: tag, number answered, (unused u32), 28-byte text (unused) at 16,
//                  number of games at 44, 30 entries of {28-byte name, u32 address} from 52
// A game's address is an IPv4 address in network byte order, as the reply carries it.
// Every request travels padded with zeros to the reply's size (kLobbyRequestBytes): a server
// that answers only requests that large never sends more than it was sent, so a forged source
// address cannot turn it into an amplifier against someone else.

#include <cstddef>
#include <cstdint>

namespace net {

constexpr int kLobbyCount = 30;
constexpr int kLobbyGames = 30;
constexpr int kLobbyNameBytes = 28;
constexpr size_t kGameRequestBytes = 16;
constexpr size_t kMakeRequestBytes = 40;
constexpr size_t kCloseRequestBytes = 12;
constexpr size_t kGameListOffset = 52;
constexpr size_t kGameEntryBytes = 32;
constexpr size_t kGameReplyBytes = kGameListOffset + kLobbyGames * kGameEntryBytes;  // 1012
constexpr size_t kLobbyRequestBytes = kGameReplyBytes;                               // a request as it travels, padded
constexpr size_t kLobbyRecordLimit = 1024;                                           // what one receive reads

enum class LobbyTag { kNone,
                      kGame,
                      kMake,
                      kClose };

struct LobbyGame {
  char name[kLobbyNameBytes + 1] = {};  // always terminated
  uint32_t address = 0;                 // network byte order
};

// A request as it travels (kLobbyRequestBytes into out); name only for "make" (cut to 28
// bytes; empty stays empty here).
size_t WriteLobbyRequest(LobbyTag tag, uint32_t number, uint32_t lobby, const char* name, uint8_t* out);
// Reads a request: its tag (kNone for anything malformed), number, lobby and "make"'s name.
LobbyTag ReadLobbyRequest(const uint8_t* data, size_t size, uint32_t* number, uint32_t* lobby, LobbyGame* game);

// A "game" reply answering number with up to 30 games.
size_t WriteGameReply(uint32_t number, const LobbyGame* games, int count, uint8_t* out);
// Reads a "game" reply: false for another tag or a record shorter than 52 bytes. The count is
// clamped to 0..30 and to the entries the length holds; names are copied bounded.
bool ReadGameReply(const uint8_t* data, size_t size, uint32_t* number, LobbyGame* games, int* count);

}  // namespace net
