// The 'H' message kinds: every kind survives encoding and decoding, and decoding refuses what
// a peer could use to reach outside the game's records.

#include <cmath>
#include <limits>

#include "net/wire_bytes.h"
#include "net_fixture.h"

using namespace net;
using namespace nettest;

namespace {

// Every field gets its own recognisable value, so a field written at another's place shows up in a
// comparison. The stats bytes wrap past 255: entry 79 holds 237, while entry 86 would hold 258 -
// 256 = 2.
KindMessage Full(int kind) {
  KindMessage m;
  m.kind = static_cast<uint8_t>(kind);
  m.guid = 0x1234567;
  m.other = 0x2345678;
  m.slot = 5;
  for (int i = 0; i < 4; ++i) m.values[i] = 1000 + i;
  m.code = 0x9A;
  m.byte2 = 0x33;
  m.shortValue = -1234;
  for (int i = 0; i < 3; ++i) {
    m.position[i] = 100.5f + i;
    m.position2[i] = 2000.25f + i;
    m.angles[i] = static_cast<int16_t>(-300 + i);
  }
  std::strcpy(m.text, "a text with % in it");
  std::strcpy(m.text2, "path_b");
  for (int i = 0; i < kStatsBytes; ++i) m.stats[i] = static_cast<uint8_t>(i * 3);
  return m;
}

class NetCoreKinds : public testing::TestWithParam<int> {};

// The check encodes the decoded message again and compares the bytes, not the fields: a kind may
// carry only part of what Full sets, or carry it cut or masked, so the two structs need not be
// equal.
TEST_P(NetCoreKinds, RoundTrips) {
  const int kind = GetParam();
  const KindMessage m = Full(kind);
  std::vector<uint8_t> bytes(600);
  const int n = EncodeKind(m, bytes.data());
  ASSERT_EQ(n, KindBytes(kind));
  // The two order kinds start with a letter of their own; the others start with 'H' and have the
  // kind in the second byte.
  if (kind == kUnitOrder || kind == kAavOrder) {
    EXPECT_EQ(bytes[0], kind == kUnitOrder ? 'B' : 'C');
  } else {
    EXPECT_EQ(bytes[0], 'H');
    EXPECT_EQ(bytes[1], kind);
  }
  KindMessage d;
  ASSERT_TRUE(DecodeKind(kind, bytes.data(), n, &d));
  EXPECT_EQ(d.kind, kind);
  std::vector<uint8_t> again(600);
  ASSERT_EQ(EncodeKind(d, again.data()), n);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), std::vector<uint8_t>(again.begin(), again.begin() + n));
  // A byte short is dropped; extra bytes are ignored.
  EXPECT_FALSE(DecodeKind(kind, bytes.data(), n - 1, &d));
  EXPECT_TRUE(DecodeKind(kind, bytes.data(), n + 20, &d));
}

// Range leaves out its end, so the last kind tested is kMessageKinds - 1. The number after the
// name keeps the test names unique, as gtest demands, even if two kinds share a name.
INSTANTIATE_TEST_SUITE_P(NetCoreAllKinds, NetCoreKinds, testing::Range(0, kMessageKinds),
                         [](const auto& info) { return std::string(KindName(info.param)) + std::to_string(info.param); });

TEST(NetCoreKindFields, TheFieldsSitWhereThePeersReadThem) {
  KindMessage m = Full(kHitPoints);
  uint8_t b[600];
  EncodeKind(m, b);
  EXPECT_EQ(GetI32(b + 4), m.guid);
  EXPECT_EQ(GetI32(b + 8), m.other);
  EXPECT_EQ(GetI16(b + 12), -1234);
  m = Full(kUnitState);
  m.values[0] = 5000;  // the random cursor goes masked to 0..1023
  EncodeKind(m, b);
  EXPECT_EQ(GetF32(b + 20), m.position2[0]);  // the destination
  // 5000 & 1023 is 904.
  EXPECT_EQ(GetI32(b + 32), 5000 & 1023);
  EXPECT_EQ(GetI16(b + 42), -1234);
  // The mask is applied on decoding too: -1 has all its bits set and comes out as 1023, so a
  // peer's value stays in range whatever it sent.
  PutI32(b + 32, -1);
  KindMessage d;
  ASSERT_TRUE(DecodeKind(kUnitState, b, 44, &d));
  EXPECT_EQ(d.values[0], 1023);
  m = Full(kUnitOrder);
  EncodeKind(m, b);
  EXPECT_EQ(b[44], m.byte2);
  EXPECT_EQ(GetF32(b + 48), m.position2[0]);
  m = Full(kPlayerScore);
  EncodeKind(m, b);
  EXPECT_EQ(GetI32(b + 8), 1000);
  EXPECT_EQ(b[12 + 79], static_cast<uint8_t>(79 * 3));
}

TEST(NetCoreKindFields, DecodingRefusesBadSlotsPositionsAndMarkers) {
  uint8_t b[600];
  KindMessage d;
  KindMessage m = Full(kEndMission);
  m.slot = 8;  // the world player has no mission to end
  EncodeKind(m, b);
  EXPECT_FALSE(DecodeKind(kEndMission, b, 532, &d));
  m = Full(kPlayerScore);
  m.slot = 8;  // but its score travels
  EncodeKind(m, b);
  EXPECT_TRUE(DecodeKind(kPlayerScore, b, 92, &d));
  PutI32(b + 4, -1);
  EXPECT_FALSE(DecodeKind(kPlayerScore, b, 92, &d));
  // The upper limit is itself refused: 131072 is the first value too large. Each bad value is
  // patched into a freshly encoded record, so nothing else in it can cause the refusal.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 131072.0f, std::numeric_limits<float>::infinity()}) {
    m = Full(kObjectCreate);
    EncodeKind(m, b);
    PutF32(b + 16, bad);
    EXPECT_FALSE(DecodeKind(kObjectCreate, b, 36, &d)) << bad;
    m = Full(kNavPoint);
    EncodeKind(m, b);
    PutF32(b + 24, bad);
    EXPECT_FALSE(DecodeKind(kNavPoint, b, 28, &d)) << bad;
  }
  m = Full(kObjectCreate);
  EncodeKind(m, b);
  PutF32(b + 20, std::numeric_limits<float>::quiet_NaN());  // the height must be a number
  EXPECT_FALSE(DecodeKind(kObjectCreate, b, 36, &d));
  m = Full(kUnitOrder);
  EncodeKind(m, b);
  // 'C' is a valid marker, but it belongs to kAavOrder: the letter must match the kind asked for.
  b[0] = 'C';
  EXPECT_FALSE(DecodeKind(kUnitOrder, b, 60, &d));
}

TEST(NetCoreKindFields, TextsAreCutAndTerminated) {
  KindMessage m = Full(kSetGate);
  std::memset(m.text, 'x', 200);
  m.text[200] = 0;
  uint8_t b[600];
  EncodeKind(m, b);
  EXPECT_EQ(b[8 + 31], 0);      // 31 characters and the zero
  std::memset(b + 8, 'y', 32);  // a peer's field without a terminator
  KindMessage d;
  ASSERT_TRUE(DecodeKind(kSetGate, b, 40, &d));
  // All 32 characters are kept and the decoder adds the zero itself, so text needs room for at
  // least 33.
  EXPECT_EQ(std::string(d.text), std::string(32, 'y'));
}

}  // namespace
