/*
 * Converts lobby requests and replies between structs and byte records with fixed offsets, in both
 * directions. What WriteLobbyRequest lays out ReadLobbyRequest takes apart, and WriteGameReply
 * pairs with ReadGameReply in the same way. The writers clear the whole record first and then fill
 * in fields; the readers check the size before they touch a field. No state is kept between calls.
 */
#include "net/lobby_records.h"

#include <cstring>
#include <initializer_list>

#include "net/wire_bytes.h"

namespace net {

namespace {

const char* TagText(LobbyTag tag) {
  switch (tag) {
    case LobbyTag::kGame: return "game";
    case LobbyTag::kMake: return "make";
    case LobbyTag::kClose: return "clos";
    default: return nullptr;
  }
}

// Reads four bytes unchecked, so callers test the size first. kNone is left out of the loop
// because TagText gives null for it, which memcmp must not get.
LobbyTag TagOf(const uint8_t* data) {
  for (LobbyTag tag : {LobbyTag::kGame, LobbyTag::kMake, LobbyTag::kClose})
    if (std::memcmp(data, TagText(tag), 4) == 0) return tag;
  return LobbyTag::kNone;
}

// A fixed name field: copied up to its first zero, never past its end.
void ReadName(const uint8_t* field, char* out) {
  size_t n = 0;
  while (n < kLobbyNameBytes && field[n] != 0) ++n;
  std::memcpy(out, field, n);
  // A 28-byte name fills its field without a zero, so out needs 29 bytes.
  out[n] = '\0';
}

void WriteName(const char* name, uint8_t* field) {
  std::memset(field, 0, kLobbyNameBytes);
  if (!name) return;
  const size_t n = strnlen(name, kLobbyNameBytes);
  std::memcpy(field, name, n);
}

}  // namespace

size_t WriteLobbyRequest(LobbyTag tag, uint32_t number, uint32_t lobby, const char* name, uint8_t* out) {
  const char* text = TagText(tag);
  if (!text) return 0;
  std::memset(out, 0, kLobbyRequestBytes);
  std::memcpy(out, text, 4);
  PutU32(out + 4, number);
  PutU32(out + 8, lobby);
  if (tag == LobbyTag::kGame) PutU32(out + 12, lobby);
  if (tag == LobbyTag::kMake) WriteName(name, out + 12);
  return kLobbyRequestBytes;
}

LobbyTag ReadLobbyRequest(const uint8_t* data, size_t size, uint32_t* number, uint32_t* lobby, LobbyGame* game) {
  if (size < kCloseRequestBytes) return LobbyTag::kNone;
  const LobbyTag tag = TagOf(data);
  // An unknown tag falls into the "clos" size here and is refused by the next test. A 20-byte
  // "make" passes the 12-byte check above but fails its own 40.
  const size_t need = tag == LobbyTag::kGame   ? kGameRequestBytes
                      : tag == LobbyTag::kMake ? kMakeRequestBytes
                                               : kCloseRequestBytes;
  if (tag == LobbyTag::kNone || size < need) return LobbyTag::kNone;
  *number = GetU32(data + 4);
  *lobby = GetU32(data + 8);
  if (tag == LobbyTag::kMake && game) ReadName(data + 12, game->name);
  return tag;
}

size_t WriteGameReply(uint32_t number, const LobbyGame* games, int count, uint8_t* out) {
  std::memset(out, 0, kGameReplyBytes);
  std::memcpy(out, "game", 4);
  PutU32(out + 4, number);
  if (count < 0) count = 0;
  if (count > kLobbyGames) count = kLobbyGames;
  PutI32(out + 44, count);
  for (int i = 0; i < count; ++i) {
    uint8_t* entry = out + kGameListOffset + static_cast<size_t>(i) * kGameEntryBytes;
    WriteName(games[i].name, entry);
    // The address word keeps the network order of its bytes.
    std::memcpy(entry + kLobbyNameBytes, &games[i].address, 4);
  }
  return kGameReplyBytes;
}

bool ReadGameReply(const uint8_t* data, size_t size, uint32_t* number, LobbyGame* games, int* count) {
  if (size < kGameListOffset || TagOf(data) != LobbyTag::kGame) return false;
  *number = GetU32(data + 4);
  int32_t n = GetI32(data + 44);
  // Cannot wrap, since size is at least 52 here. A 122-byte record holds (122 - 52) / 32 = 2 whole
  // entries, so a stated count of 5 becomes 2.
  const int32_t held = static_cast<int32_t>((size - kGameListOffset) / kGameEntryBytes);
  if (n < 0) n = 0;
  if (n > kLobbyGames) n = kLobbyGames;
  if (n > held) n = held;
  for (int i = 0; i < n; ++i) {
    const uint8_t* entry = data + kGameListOffset + static_cast<size_t>(i) * kGameEntryBytes;
    ReadName(entry, games[i].name);
    std::memcpy(&games[i].address, entry + kLobbyNameBytes, 4);
  }
  *count = n;
  return true;
}

}  // namespace net
