/*
 * Translates game messages between KindMessage and their wire records, and sends and receives
 * them. One table, kLayouts, describes each kind, and both EncodeKind and DecodeKind walk it, so
 * the two directions stay in step. SendKind filters a message, encodes it and picks the delivery
 * mode. HandleKindMessage decodes and checks a record, handles host and peer changes on the
 * context itself and passes the remaining kinds to the hooks' ApplyMessage.
 */
#include "net/message_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "net/net_context.h"
#include "net/wire_bytes.h"
#include "platform/os/debug.h"
#include "world/net_services.h"

namespace net {

namespace {

// Where a field goes in the record, and how it is laid out.
// clang-format off
enum Field : uint8_t {
  // fV0 to fV3 must stay consecutive and in this order, because the index into values is computed
  // as field - fV0.
  fGuid, fOther, fSlot32, fSlot16, fSlot8, fV0, fV1, fV2, fV3, fCode, fByte2, fShort, fPos, fPos2,
  fPosX, fPosZ, fAngles, fText, fText2, fStats, fMarker, fCursor, fEnd
};
// clang-format on

struct Item {
  uint16_t offset;
  Field field;
  uint16_t size = 0;  // texts
};

// A row's position in kLayouts is its kind number, so rows cannot be reordered or removed without
// changing the protocol. bytes is both the length sent and the least length accepted.
struct Layout {
  const char* name;
  uint16_t bytes;
  bool reliable;
  bool echoSuppressed;
  Item items[11];
};

// Ends a row's item list. A row with fewer than 11 items needs it: the items left out are
// zero-filled, and field 0 is fGuid, so they would be taken for GUIDs at offset 0.
constexpr Item E{0, fEnd};

// clang-format off
const Layout kLayouts[kMessageKinds] = {
    {"UnitAttacked", 16, true, false, {{4, fGuid}, {8, fOther}, {12, fV0}, E}},
    {"UnitAttack", 16, true, false, {{4, fGuid}, {8, fCode}, {12, fV0}, E}},
    {"UnitState", 44, false, false, {{4, fGuid}, {8, fPos}, {20, fPos2}, {32, fCursor}, {36, fAngles}, {42, fShort}, E}},
    {"PlayMessage", 258, true, false, {{2, fText, 256}, E}},
    {"Billboard", 264, true, false, {{4, fV0}, {8, fText, 256}, E}},
    {"PlaySound", 8, true, false, {{4, fV0}, E}},
    {"HitPoints", 16, false, false, {{4, fGuid}, {8, fOther}, {12, fShort}, E}},
    {"EndMission", 532, true, false, {{4, fSlot32}, {8, fV0}, {12, fV1}, {16, fV2}, {20, fText, 512}, E}},
    {"SetMovementPath", 66, true, false, {{2, fText, 32}, {34, fText2, 32}, E}},
    {"SetGate", 40, true, false, {{4, fV0}, {8, fText, 32}, E}},
    {"SetTeleporter", 40, true, true, {{2, fText, 32}, {36, fV0}, E}},
    {"RefreshWeapons", 8, true, true, {{4, fSlot32}, E}},
    {"SetTeleporterOwner", 40, true, true, {{4, fSlot32}, {8, fText, 32}, E}},
    {"NavPoint", 28, true, true, {{4, fV0}, {8, fV1}, {12, fGuid}, {16, fCode}, {20, fPosX}, {24, fPosZ}, E}},
    {"TextValue", 40, true, true, {{4, fV0}, {8, fText, 32}, E}},
    {"AavOrder", 28, true, true, {{0, fMarker}, {4, fGuid}, {8, fV0}, {12, fPos}, {24, fOther}, E}},
    {"ObjectRemove", 8, true, true, {{4, fGuid}, E}},
    {"ObjectPlace", 28, true, true, {{4, fGuid}, {8, fPos}, {20, fAngles}, {26, fCode}, {27, fByte2}, E}},
    {"Unused", 2, true, false, {E}},
    {"PlayerScore", 92, true, false, {{4, fSlot32}, {8, fV0}, {12, fStats}, E}},
    {"HitPointsUp", 16, false, false, {{4, fGuid}, {8, fV0}, {12, fShort}, E}},
    {"UnitMovePoint", 24, true, true, {{4, fGuid}, {8, fCode}, {12, fPos}, E}},
    {"UnitTargetObject", 16, true, true, {{4, fGuid}, {8, fCode}, {12, fOther}, E}},
    {"ObjectCreate", 36, true, true, {{4, fGuid}, {8, fShort}, {12, fV0}, {16, fPos}, {28, fAngles}, E}},
    {"UnitOwner", 12, true, false, {{4, fGuid}, {8, fSlot32}, E}},
    {"IntVariable", 12, true, true, {{4, fV0}, {8, fV1}, E}},
    {"LocVariable", 20, true, true, {{4, fV0}, {8, fPos}, E}},
    {"DefaultVictory", 8, true, false, {{4, fV0}, E}},
    {"ObjectSpawn", 32, true, true, {{4, fGuid}, {8, fPos}, {20, fV0}, {24, fV1}, {28, fCode}, {29, fByte2}, E}},
    {"ObjectDestroyed", 12, true, true, {{4, fGuid}, {8, fOther}, E}},
    {"UnitOrder", 60, true, true, {{0, fMarker}, {4, fGuid}, {8, fCode}, {12, fV0}, {16, fOther}, {20, fPos}, {32, fV1}, {36, fV2}, {40, fV3}, {44, fByte2}, {48, fPos2}}},
    {"PowerUp", 16, true, false, {{2, fSlot16}, {4, fV0}, {8, fV1}, E}},
    {"HostChange", 8, true, false, {{4, fSlot32}, E}},
    {"HostVote", 8, true, false, {{4, fSlot32}, E}},
    {"Checkpoint", 16, true, false, {{4, fV0}, {8, fV1}, {12, fSlot8}, E}},
    {"Nuke", 16, true, false, {{2, fSlot8}, {4, fPos}, E}},
    {"RosterRow", 54, true, true, {{2, fSlot8}, {3, fCode}, {4, fText, 50}, E}},
    {"HostQuitting", 3, true, false, {{2, fSlot8}, E}},
    {"Debrief", 524, true, false, {{4, fV0}, {8, fV1}, {12, fText, 512}, E}},
    {"TankEffect", 12, true, false, {{4, fGuid}, {8, fV0}, E}},
};
// clang-format on

constexpr int kRandomCursorMask = 1023;

bool ValidKind(int kind) { return kind >= 0 && kind < kMessageKinds; }

// Stops at 11 as well as at fEnd, because UnitOrder uses all 11 items and has no room for an end
// mark.
int ItemCount(const Layout& layout) {
  int n = 0;
  while (n < 11 && layout.items[n].field != fEnd) ++n;
  return n;
}

// The lower edge belongs to the world, the upper one does not. A NaN fails every comparison and so
// counts as outside.
bool InsideWorld(float x, float z) { return x >= 0.0f && x < kWorldExtent && z >= 0.0f && z < kWorldExtent; }

// The height, p[1], has no range and only needs to be finite.
bool ValidPosition(const float* p) { return std::isfinite(p[1]) && InsideWorld(p[0], p[2]); }

void PutPosition(uint8_t* out, const float* p) {
  for (int i = 0; i < 3; ++i) PutF32(out + 4 * i, p[i]);
}

void GetPosition(const uint8_t* in, float* p) {
  for (int i = 0; i < 3; ++i) p[i] = GetF32(in + 4 * i);
}

void PutText(uint8_t* out, const char* text, int size) {
  // Copies at most size - 1 characters, 31 for a 32-byte field. The terminator is not written
  // here: it is the zero left by EncodeKind's memset.
  const size_t n = strnlen(text, static_cast<size_t>(size - 1));
  std::memcpy(out, text, n);
}

// The field's text up to its size (or its terminator), terminated in the record.
void GetText(const uint8_t* in, int size, char* text) {
  // A field without a zero is taken whole, so text must have room for size + 1 bytes, 513 for the
  // longest field.
  const size_t n = strnlen(reinterpret_cast<const char*>(in), static_cast<size_t>(size));
  std::memcpy(text, in, n);
  text[n] = 0;
}

// Valid only for fV0 to fV3; another field would point outside values.
int32_t* ValueField(KindMessage& m, Field f) { return &m.values[f - fV0]; }

}  // namespace

const char* KindName(int kind) { return ValidKind(kind) ? kLayouts[kind].name : ""; }
int KindBytes(int kind) { return ValidKind(kind) ? kLayouts[kind].bytes : 0; }
bool KindReliable(int kind) { return ValidKind(kind) && kLayouts[kind].reliable; }

// Returns the record's length, or 0 for an unknown kind. out must hold the kind's full length, at
// most 532 bytes (EndMission).
int EncodeKind(const KindMessage& m, uint8_t* out) {
  if (!ValidKind(m.kind)) return 0;
  const Layout& layout = kLayouts[m.kind];
  // Also clears the gaps between fields, so no leftover bytes from the caller's buffer are sent.
  std::memset(out, 0, layout.bytes);
  out[0] = kKindMarker;
  out[1] = m.kind;
  for (int i = 0; i < ItemCount(layout); ++i) {
    const Item& item = layout.items[i];
    uint8_t* w = out + item.offset;
    switch (item.field) {
      case fGuid: PutI32(w, m.guid); break;
      case fOther: PutI32(w, m.other); break;
      case fSlot32: PutI32(w, m.slot); break;
      case fSlot16: PutI16(w, static_cast<int16_t>(m.slot)); break;
      case fSlot8: *w = static_cast<uint8_t>(m.slot); break;
      case fV0:
      case fV1:
      case fV2:
      case fV3: PutI32(w, m.values[item.field - fV0]); break;
      // Only the low ten bits travel: 1030 is sent as 6. DecodeKind applies the same mask, so the
      // received value is within 0 to 1023.
      case fCursor: PutI32(w, m.values[0] & kRandomCursorMask); break;
      case fCode: *w = m.code; break;
      case fByte2: *w = m.byte2; break;
      case fShort: PutI16(w, m.shortValue); break;
      case fPos: PutPosition(w, m.position); break;
      case fPos2: PutPosition(w, m.position2); break;
      case fPosX: PutF32(w, m.position[0]); break;
      case fPosZ: PutF32(w, m.position[2]); break;
      case fAngles:
        for (int a = 0; a < 3; ++a) PutI16(w + 2 * a, m.angles[a]);
        break;
      case fText: PutText(w, m.text, item.size); break;
      case fText2: PutText(w, m.text2, item.size); break;
      case fStats: std::memcpy(w, m.stats, kStatsBytes); break;
      // Replaces the two header bytes written above. These two order records start with a letter
      // and a zero, so their kind cannot be read from the record.
      case fMarker: out[0] = m.kind == kUnitOrder ? 'B' : 'C', out[1] = 0; break;
      case fEnd: break;
    }
  }
  return layout.bytes;
}

// The kind comes from the caller because the order records do not carry it. On false, *m may
// already be reset and partly filled, so it must not be used.
bool DecodeKind(int kind, const uint8_t* bytes, int length, KindMessage* m) {
  // The field reads below do not check the length again. A longer record is accepted and its extra
  // bytes are ignored.
  if (!ValidKind(kind) || !bytes || length < kLayouts[kind].bytes) return false;
  const Layout& layout = kLayouts[kind];
  *m = KindMessage{};
  m->kind = static_cast<uint8_t>(kind);
  for (int i = 0; i < ItemCount(layout); ++i) {
    const Item& item = layout.items[i];
    const uint8_t* r = bytes + item.offset;
    switch (item.field) {
      case fGuid: m->guid = GetI32(r); break;
      case fOther: m->other = GetI32(r); break;
      case fSlot32: m->slot = GetI32(r); break;
      case fSlot16: m->slot = GetI16(r); break;
      case fSlot8: m->slot = *r; break;
      case fV0:
      case fV1:
      case fV2:
      case fV3: *ValueField(*m, item.field) = GetI32(r); break;
      case fCursor: m->values[0] = GetI32(r) & kRandomCursorMask; break;
      case fCode: m->code = *r; break;
      case fByte2: m->byte2 = *r; break;
      case fShort: m->shortValue = GetI16(r); break;
      // clang-format off
      case fPos: GetPosition(r, m->position); if (!ValidPosition(m->position)) return false; break;
      case fPos2: GetPosition(r, m->position2); if (!ValidPosition(m->position2)) return false; break;
      // clang-format on
      case fPosX: m->position[0] = GetF32(r); break;
      // The check needs both coordinates, so a layout must list fPosX before fPosZ, as NavPoint
      // does.
      case fPosZ:
        m->position[2] = GetF32(r);
        if (!InsideWorld(m->position[0], m->position[2])) return false;
        break;
      case fAngles:
        for (int a = 0; a < 3; ++a) m->angles[a] = GetI16(r + 2 * a);
        break;
      case fText: GetText(r, item.size, m->text); break;
      case fText2: GetText(r, item.size, m->text2); break;
      case fStats: std::memcpy(m->stats, r, kStatsBytes); break;
      case fMarker:
        if (*r != (kind == kUnitOrder ? 'B' : 'C')) return false;
        break;
      case fEnd: break;
    }
    // A slot names one of the eight human seats, or the world player where a score is sent.
    const bool slotField = item.field == fSlot32 || item.field == fSlot16 || item.field == fSlot8;
    const int highest = kind == kPlayerScore ? kWorldSlot : kPeerSlots - 1;
    // Refusing a bad slot here lets HandleKindMessage index its per-peer arrays with m.slot
    // without a range test of its own.
    if (slotField && (m->slot < 0 || m->slot > highest)) return false;
  }
  return true;
}

// Drops a message silently when it may not go out, so callers get no sign of it. The two order
// kinds are turned away because their second byte is 0, which HandleKindMessage would read as kind
// 0.
void SendKind(NetContext& context, const KindMessage& m, int destination) {
  if (!ValidKind(m.kind) || m.kind == kAavOrder || m.kind == kUnitOrder) return;
  const Layout& layout = kLayouts[m.kind];
  // While a received message is being applied, the game code it runs may call back into here.
  // Sending these kinds then would return the change to the peers and could keep it circulating.
  if (layout.echoSuppressed && gApplyingNetMessage) return;
  for (int i = 0; i < ItemCount(layout); ++i) {
    const Field f = layout.items[i].field;
    // Applies only to kinds whose layout has an fGuid field; a negative other is still sent.
    if (f == fGuid && m.guid < 0) return;
    // A position the peers would refuse is not sent.
    if ((f == fPos && !ValidPosition(m.position)) || (f == fPos2 && !ValidPosition(m.position2)) ||
        (f == fPosZ && !InsideWorld(m.position[0], m.position[2])))
      return;
  }
  // Sized for EndMission, the longest row. A longer row in kLayouts needs a larger buffer here.
  uint8_t bytes[532];
  const int length = EncodeKind(m, bytes);
  const int mode = layout.reliable ? kReliable : kUnreliable;
  // Apart from the two special values, destination is taken as a slot number.
  if (destination == kToAll) {
    context.SendToAll(bytes, length, mode);
  } else if (destination == kToHost) {
    context.SendToSlot(context.hostSlot, bytes, length, mode);
  } else {
    context.SendToSlot(destination, bytes, length, mode);
  }
}

namespace {

int16_t HitPointsValue(int32_t guid, int32_t hitPoints) {
  if (hitPoints >= 65536) DebugPrintf("%x:A Hitpoints = %d\n", static_cast<unsigned>(guid), hitPoints);
  // Clamped because the wire field has 16 bits: a plain cast would turn 40000 into -25536, while
  // this sends 32767.
  return static_cast<int16_t>(std::clamp(hitPoints, -32768, 32767));
}

}  // namespace

void SendHitPoints(NetContext& context, int destination, int32_t guid, int32_t attackerGUID, int32_t hitPoints) {
  KindMessage m;
  m.kind = kHitPoints;
  m.guid = guid;
  m.other = attackerGUID;
  m.shortValue = HitPointsValue(guid, hitPoints);
  SendKind(context, m, destination);
}

void SendHitPointsUp(NetContext& context, int destination, int32_t guid, int32_t hitPoints) {
  KindMessage m;
  m.kind = kHitPointsUp;
  m.guid = guid;
  m.shortValue = HitPointsValue(guid, hitPoints);
  SendKind(context, m, destination);
}

// Optional; null means no observer. It runs right after decoding, so it also sees messages that
// the checks in HandleKindMessage then ignore.
void (*gKindMessageObserver)(int senderSlot, const KindMessage& message) = nullptr;

void HandleKindMessage(NetContext& context, const uint8_t* bytes, int length, int senderSlot) {
  if (length < 2) return;
  // Read as signed, so bytes 128 to 255 become negative and DecodeKind refuses them as unknown
  // kinds.
  const int kind = static_cast<int8_t>(bytes[1]);
  KindMessage m;
  if (!DecodeKind(kind, bytes, length, &m)) return;
  if (gKindMessageObserver) gKindMessageObserver(senderSlot, m);
  SeatView& seats = context.Seats();
  switch (kind) {
    case kPlayMessage:
    case kTextValue:
    case kObjectPlace:
    case kUnusedKind18:
      return;  // no handler
    case kHostChange: {
      // Only a player can claim the host role for itself.
      if (m.slot != senderSlot || !seats.Exists(m.slot)) return;
      // Settles two machines both claiming to be host: the lower slot wins. A host in slot 3
      // ignores a claim from slot 5 but gives way to slot 1. During a handover the claim is
      // accepted whatever the slot.
      if (context.hostFlag != kClient && !context.hostHandover && m.slot >= seats.LocalSlot()) return;
      if (m.slot != context.hostSlot) {
        // Whoever accepts another host becomes a client, even if it was host itself until now.
        context.hostFlag = kClient;
        context.hostSlot = m.slot;
      }
      return;
    }
    case kHostVote:
      // Acted on only by a machine that is not a client, and never against its own slot. The peer
      // is just marked here; a repeated vote changes nothing, as the state is no longer
      // kPeerConnected.
      if (context.hostFlag != kClient && seats.Exists(m.slot) && context.peerLeaveState[m.slot] == kPeerConnected &&
          m.slot != seats.LocalSlot())
        context.peerLeaveState[m.slot] = kPeerToDrop;
      return;
    case kHostQuitting:
      // A player can announce only its own departure, not another's.
      if (m.slot != senderSlot) return;
      context.peerQuitting[m.slot] = 1;
      DebugPrintf("Host %d is quitting\n", m.slot);
      return;
    case kPowerUp:
    case kPlayerScore:
      // Decoding proves only that the slot is in range; the seat may still be empty, and then the
      // message is dropped before it reaches the hooks.
      if (!seats.Exists(m.slot)) return;
      break;
    default:
      break;
  }
  context.Hooks().ApplyMessage(senderSlot, m);
}

}  // namespace net
