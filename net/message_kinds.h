#pragma once
// The 'H' messages: 40 kinds of fixed length, each a table of fields at fixed offsets, all
// read into one record. Decoding checks what it reads (slots in range, positions finite and
// inside the world, texts bounded and terminated); a message shorter than its kind is dropped,
// extra bytes are ignored. Kinds 15 and 30 travel as items of the tick stream ('C', 'B').

#include <cstdint>

namespace net {

class NetContext;

constexpr int kMessageKinds = 40;
constexpr uint8_t kKindMarker = 'H';
constexpr float kWorldExtent = 131072.0f;
constexpr int kStatsBytes = 80;

// clang-format off
enum Kind : uint8_t {
  kUnitAttacked = 0, kUnitAttack, kUnitState, kPlayMessage, kBillboard, kPlaySound, kHitPoints,
  kEndMission, kSetMovementPath, kSetGate, kSetTeleporter, kRefreshWeapons, kSetTeleporterOwner,
  kNavPoint, kTextValue, kAavOrder, kObjectRemove, kObjectPlace, kUnusedKind18, kPlayerScore,
  kHitPointsUp, kUnitMovePoint, kUnitTargetObject, kObjectCreate, kUnitOwner, kIntVariable,
  kLocVariable, kDefaultVictory, kObjectSpawn, kObjectDestroyed, kUnitOrder, kPowerUp, kHostChange,
  kHostVote, kCheckpoint, kNuke, kRosterRow, kHostQuitting, kDebrief, kTankEffect,
};
// clang-format on

// Every field any kind carries; a kind uses some of them (the others stay zero).
struct KindMessage {
  uint8_t kind = 0;
  int32_t guid = 0;        // the object the message is about
  int32_t other = 0;       // attacker, target or killer
  int32_t slot = 0;        // a player slot
  int32_t values[4] = {};  // the kind's int32 values, in layout order
  uint8_t code = 0;        // order code, style, flags byte, roster row
  uint8_t byte2 = 0;       // a second byte (unit attribute index, object type of kind 30)
  int16_t shortValue = 0;  // hit points, state value, object type of kind 23
  float position[3] = {};
  float position2[3] = {};  // kind 2's destination, kind 30's position on the sender
  int16_t angles[3] = {};
  char text[513] = "";
  char text2[33] = "";
  uint8_t stats[kStatsBytes] = {};
};

// The kind's name, message length and delivery class (true: reliable).
const char* KindName(int kind);
int KindBytes(int kind);
bool KindReliable(int kind);
// Writes the kind's message (KindBytes bytes, zero-padded) into out.
int EncodeKind(const KindMessage& message, uint8_t* out);
// Reads a message of the kind from bytes (kinds 15 and 30: the tick item, marker first); false
// when it is shorter than the kind or a field fails its check.
bool DecodeKind(int kind, const uint8_t* bytes, int length, KindMessage* message);

// Destinations of a sent kind.
constexpr int kToAll = -1;
constexpr int kToHost = -2;
// Sends a message of an 'H' kind: to all (kToAll), to the host (kToHost), or to the player of
// a slot (all when that player's network id is 0). Echo-suppressed kinds send nothing while a
// received message is applied; nothing goes for an object whose identity is negative.
void SendKind(NetContext& context, const KindMessage& message, int destination);
// Hit points of an object (kind 6) and healed hit points (kind 20), to the player of a slot
// or to all. The value travels as 16 bits: values beyond that range go as its ends (32767),
// never as a wrapped, negative number.
void SendHitPoints(NetContext& context, int destination, int32_t guid, int32_t attackerGUID, int32_t hitPoints);
void SendHitPointsUp(NetContext& context, int destination, int32_t guid, int32_t hitPoints);
// Called with every received 'H' message that decodes, before it is handled (a diagnostic log).
extern void (*gKindMessageObserver)(int senderSlot, const KindMessage& message);
// Handles one received 'H' message (the sender's slot, -1 when unknown).
void HandleKindMessage(NetContext& context, const uint8_t* bytes, int length, int senderSlot);

}  // namespace net
