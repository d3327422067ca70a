#pragma once
// The codes and sizes of the raw messages between joining a session and the first tick: the
// pre-game configuration (1..13, 20, 21) and the start handshake (14..19). Byte 0 of every
// message is its code; a message shorter than its code's size is dropped, codes outside the
// table are ignored.

#include <cstdint>

namespace net {

enum PregameCode : uint8_t {
  kConfigRequest = 1,
  kPlayerInfo = 2,
  kFinalPlayerInfo = 3,
  kChatLine = 4,
  kLevelConfig = 5,
  kGameOptions = 6,
  kFinalLevelConfig = 7,
  kFinalGameOptions = 8,
  kSessionFull = 9,
  kBadPlayerData = 10,
  kWrongPassword = 11,
  kRoster = 12,
  kRosterCheck = 13,
  kStartHello = 14,
  kClockPing = 15,
  kClockReply = 16,
  kAbortByHost = 17,
  kAbortByClient = 18,
  kSyncFinished = 19,
  kNotKnown = 20,
  kConfigDone = 21,
};

constexpr int kPlayerInfoSize = 56;
constexpr int kChatLineSize = 130;
constexpr int kLevelConfigSize = 136;
constexpr int kGameOptionsSize = 76;

// The least size of a message of the code; 0 for a code outside the table.
inline uint32_t PregameMessageSize(uint8_t code) {
  static constexpr uint8_t kSizes[22] = {0, 8, 56, 56, 130, 136, 76, 136, 76, 1, 1,
                                         1, 4, 4, 4, 8, 8, 4, 4, 4, 1, 4};
  return code < 22 ? kSizes[code] : 0;
}

// Codes a client takes only from the session's host.
inline bool HostOnlyCode(uint8_t code) {
  switch (code) {
    case kPlayerInfo:
    case kFinalPlayerInfo:
    case kLevelConfig:
    case kGameOptions:
    case kFinalLevelConfig:
    case kFinalGameOptions:
    case kSessionFull:
    case kBadPlayerData:
    case kWrongPassword:
    case kRoster:
    case kNotKnown:
    case kClockPing:
    case kClockReply:
    case kAbortByHost:
    case kSyncFinished:
      return true;
    default:
      return false;
  }
}

// A level name the host may name: a plain file name (no separator, no "..", not too long).
bool PlainLevelName(const char* name);

}  // namespace net
