#pragma once
// The system messages Receive hands out from DPID_SYSMSG. Fields by offset, little-endian:
//
// Create (type DPSYS_CREATEPLAYERORGROUP):
//   0 u32 type   4 u32 player type (1)   8 u32 player id   12 u32 players in the session
//   16 u32 offset of the player data (0: none)   20 u32 size of the player data
//   24 u32 offset of the short name (0: none)    28 u32 offset of the long name (0: none)
//   32 u32 player flags (DPPLAYER_SERVERPLAYER)   36… the data, then the names, each
//   NUL-terminated. Only the session's host receives player data.
// Destroy (type DPSYS_DESTROYPLAYERORGROUP):
//   0 u32 type   4 u32 player type (1)   8 u32 player id   12 u32 player flags

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/dp_types.h"

namespace dp {

constexpr uint32_t kCreateMessageHeader = 36;
constexpr uint32_t kDestroyMessageSize = 16;

std::vector<uint8_t> MakeCreatePlayerMessage(DPID id, uint32_t currentPlayers, uint32_t flags,
                                             const PlayerName& name,
                                             const std::vector<uint8_t>& data);
std::vector<uint8_t> MakeDestroyPlayerMessage(DPID id, uint32_t flags);

// A create message read back (by callers of Receive); false when the bytes are not a
// well-formed create message.
struct CreatePlayerMessage {
  DPID id = 0;
  uint32_t currentPlayers = 0;
  uint32_t flags = 0;
  PlayerName name;
  std::vector<uint8_t> data;
};
bool ReadCreatePlayerMessage(const void* message, uint32_t size, CreatePlayerMessage* out);
// The type of a system message (0 when shorter than 4 bytes).
uint32_t SystemMessageType(const void* message, uint32_t size);

}  // namespace dp
