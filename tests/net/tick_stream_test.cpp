// The tank tick stream: every code's item decodes to what was encoded, the packet keeps only
// the newest state update, refused codes, decoding faults, the pause and resume.

#include "net/tick_codes.h"
#include "net/wire_bytes.h"
#include "net_fixture.h"

using namespace net;
using namespace nettest;

namespace {

constexpr int32_t kTankGuid = 0x11223344;
constexpr int32_t kP0 = -2;
constexpr int32_t kP1 = 0x01020304;
constexpr int32_t kArg = 0x0A0B0C0D;

class NetCoreTickStream : public BusTest {
 protected:
  // Decodes a packet (the bytes after 'A') as if the slot had sent it.
  void Decode(int toSlot, int fromSlot, const std::vector<uint8_t>& items) {
    NetBufferNode packet(128);
    packet.m_buffer[0] = 'A';
    std::memcpy(packet.m_buffer + 1, items.data(), items.size());
    packet.m_used = static_cast<int32_t>(items.size() + 1);
    packet.m_slot = fromSlot;
    M(toSlot).manager->DecodeTankTick(&packet);
  }
  std::vector<uint8_t> Outgoing(int slot) {
    NetBufferNode* p = M(slot).manager->m_outgoing;
    return p ? std::vector<uint8_t>(p->m_buffer + 1, p->m_buffer + p->m_used) : std::vector<uint8_t>{};
  }
  static TickInstruction* Instruction(int code) {
    const int node = TickFormatNode(TickFormat(code));
    TickInstruction* in = TakeTickInstruction(static_cast<uint8_t>(node < 0 ? kTickSmall : node));
    in->m_code = static_cast<uint8_t>(code);
    in->m_target = kTankGuid;
    in->m_GUID = kArg;
    if (TickInstruction32* m = AsMedium(in)) {
      m->m_param = kP0;
      m->m_param2 = kP1;
      m->m_shorts[0] = -7;
      m->m_shorts[1] = 300;
    }
    if (in->m_sizeKind == kTickLarge) {
      auto* l = static_cast<TickInstruction40*>(in);
      l->m_flags = 0x2D | 0xC0;  // bits 0, 2, 3, 5 and two above the six values
      for (int i = 0; i < 6; ++i) l->m_shorts[i] = static_cast<int16_t>(100 + i);
    }
    return in;
  }
};

// What the receiver sees of the values above, by the format's payload.
DeliveredTick Expected(int code, int senderSlot, int32_t tick) {
  const int f = TickFormat(code);
  DeliveredTick d{senderSlot, code, tick, f >= 14 ? kTankGuid : senderSlot, 0, 0, 0, {}, 0};
  if (f == 1 || f == 8 || f == 15) d.param = kP0 & 0xFF;
  if (f == 3 || f == 10) d.param = static_cast<int16_t>(kP0);
  if (f == 4 || f == 11) d.param = kP0 & 0xFFFF;
  if (f == 2 || f == 5 || f == 6 || f == 9 || f == 12 || f == 13 || f == 17) d.param = kP0;
  if (f == 5 || f == 6 || f == 12 || f == 13 || f == 17) d.param2 = kP1;
  if (f >= 7 && f <= 13) d.guid = kArg;
  if (f == 16) d.shorts[0] = -7, d.shorts[1] = 300;
  if (f == 18) {
    // Four bits set: the first four values, packed in order (as the tank's blocks hold them).
    d.mask = 0x2D;
    for (int i = 0; i < 4; ++i) d.shorts[i] = static_cast<int16_t>(100 + i);
  }
  return d;
}

TEST_F(NetCoreTickStream, EveryCodeRoundTrips) {
  Make(3);
  M(1).hooks.levelStart = now - 32 * 77;  // the receiver is at tick 77
  for (int code = 0; code < kTickCodes; ++code) {
    SCOPED_TRACE(code);
    M(1).hooks.ticks.clear();
    M(1).hooks.messages.clear();
    const int format = TickFormat(code);
    std::vector<uint8_t> items;
    if (code == kUnitOrderItem || code == kAavOrderItem) {
      KindMessage m;
      m.kind = code == kUnitOrderItem ? kUnitOrder : kAavOrder;
      m.guid = kTankGuid;
      uint8_t bytes[64];
      items.assign(bytes, bytes + EncodeKind(m, bytes));
    } else if (TickFormatNode(format) >= 0) {
      TickInstruction* in = Instruction(code);
      uint8_t item[kMaxTickItem];
      items.assign(item, item + EncodeTickItem(*in, item));
      ReleaseTickInstruction(in);
    } else {
      items = {static_cast<uint8_t>(code)};  // no payload: only the code byte is read
    }
    if (code == kPauseItem || code == kResumeItem) continue;  // the stream's own items
    items.push_back(40);                                      // a marker item behind it
    Decode(1, 2, items);
    std::vector<DeliveredTick>& got = M(1).hooks.ticks;
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().code, 40);
    if (code == kUnitOrderItem || code == kAavOrderItem) {
      ASSERT_EQ(got.size(), 1u);
      ASSERT_EQ(M(1).hooks.messages.size(), 1u);
      EXPECT_EQ(M(1).hooks.messages[0].guid, kTankGuid);
      continue;
    }
    if (TickFormatNode(format) < 0) {
      EXPECT_EQ(got.size(), 1u);
      continue;
    }
    ASSERT_EQ(got.size(), 2u);
    const DeliveredTick e = Expected(code, 2, 77);
    const DeliveredTick& d = got[0];
    EXPECT_EQ(d.slot, 2);
    EXPECT_EQ(d.code, code);
    EXPECT_EQ(d.tick, 77);
    EXPECT_EQ(d.target, e.target);
    EXPECT_EQ(d.guid, e.guid);
    EXPECT_EQ(d.param, e.param);
    EXPECT_EQ(d.param2, e.param2);
    EXPECT_EQ(d.mask, e.mask);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.shorts[i], e.shorts[i]) << i;
  }
}

TEST_F(NetCoreTickStream, APacketKeepsOnlyTheNewestStateUpdate) {
  Make(2);
  TickInstruction* a = Instruction(0);
  TickInstruction* fire = Instruction(5);
  M(0).manager->SendTankTick(a);
  M(0).manager->SendTankTick(fire);
  static_cast<TickInstruction40*>(a)->m_shorts[0] = 999;
  M(0).manager->SendTankTick(a);
  const std::vector<uint8_t> out = Outgoing(0);
  // The fire item (code 5, tank id) first, then the one state update with the new value.
  ASSERT_EQ(out.size(), 5u + 14u);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[5], 0);
  EXPECT_EQ(GetI16(out.data() + 5 + 6), 999);
  ReleaseTickInstruction(a);
  ReleaseTickInstruction(fire);
}

TEST_F(NetCoreTickStream, RefusedCodesAndBareSlotTankCommandsAreNotSent) {
  Make(2);
  for (int code : {39, 61, 62, 63, 64, 65, 66, 67, 68, 70, 200}) {
    TickInstruction* in = Instruction(code < 70 ? code : 40);
    in->m_code = static_cast<uint8_t>(code);
    M(0).manager->SendTankTick(in);
    ReleaseTickInstruction(in);
  }
  TickInstruction* aimed = Instruction(2);
  aimed->m_target = 3;  // a slot, not a tank
  M(0).manager->SendTankTick(aimed);
  ReleaseTickInstruction(aimed);
  EXPECT_TRUE(Outgoing(0).empty());
}

TEST_F(NetCoreTickStream, DecodingFaultsDropTheRestOfThePacket) {
  Make(2);
  Decode(0, 1, {40, 75, 40});  // a code beyond the table
  EXPECT_EQ(M(0).hooks.ticks.size(), 1u);
  Decode(0, 1, {40, 2, 1, 2});  // an item longer than the rest
  EXPECT_EQ(M(0).hooks.ticks.size(), 2u);
  M(0).seats.seats[1].inUse = false;  // a sender without a seat is skipped
  Decode(0, 1, {40});
  EXPECT_EQ(M(0).hooks.ticks.size(), 2u);
}

TEST_F(NetCoreTickStream, OnlyTheHostPausesAndResumes) {
  Make(3);
  Decode(1, 2, {kPauseItem});
  EXPECT_FALSE(M(1).hooks.paused);
  uint8_t resume[5] = {kResumeItem};
  PutU32(resume + 1, 500);
  Decode(1, 0, {resume, resume + 5});  // not paused: ignored
  EXPECT_EQ(M(1).hooks.resumes, 0);
  Decode(1, 0, {kPauseItem});
  EXPECT_TRUE(M(1).hooks.paused);
  PutU32(resume + 1, 0x7FFFFFFF);  // a resume time far beyond the local pause is cut
  now += 100;
  Decode(1, 0, {resume, resume + 5});
  EXPECT_EQ(M(1).hooks.resumeShift, 100u + 10000u);
}

TEST_F(NetCoreTickStream, AResumeNeedsFourHundredMillisecondsOfPauseAndAllClocksAgree) {
  Make(3);
  Run(1000);
  M(2).manager->RequestPause();  // a client asks the host
  for (int frame = 0; frame < 200 && !M(0).hooks.paused; ++frame) Run(16);
  ASSERT_TRUE(M(0).hooks.paused);
  Run(300);
  // Too early: nothing happens.
  M(0).manager->RequestClock();
  EXPECT_TRUE(M(0).hooks.paused);
  EXPECT_LT(M(0).hooks.PausedTime(), 400u);
  Run(600);
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(M(s).hooks.paused) << s;
  Run(200);
  M(1).manager->RequestClock(1);  // a client asks to resume and to abort its mission
  Run(2000);
  for (int s = 0; s < 3; ++s) {
    EXPECT_FALSE(M(s).hooks.paused) << s;
    EXPECT_EQ(M(s).hooks.CurrentTick(), M(0).hooks.CurrentTick()) << s;
  }
  EXPECT_EQ(M(1).hooks.aborts, 1);
  EXPECT_EQ(M(0).hooks.aborts + M(2).hooks.aborts, 0);
}

TEST_F(NetCoreTickStream, TheQuitInstructionSendsAndClosesTheStream) {
  Make(2);
  TickInstruction* quit = Instruction(30);
  M(0).manager->SendTankTick(quit);
  EXPECT_EQ(M(0).manager->m_streamClosed, 1);
  EXPECT_FALSE(bus.Port(NetIdOf(0))->sent.empty());
  M(0).manager->SendTankTick(quit);
  EXPECT_TRUE(Outgoing(0).empty());
  ReleaseTickInstruction(quit);
  Run(500);
  ASSERT_EQ(M(1).hooks.ticks.size(), 1u);
  EXPECT_EQ(M(1).hooks.ticks[0].code, 30);
  EXPECT_EQ(M(1).hooks.ticks[0].target, 0);
}

TEST_F(NetCoreTickStream, AFullPacketGoesOutAndANewOneStarts) {
  Make(2);
  TickInstruction* in = Instruction(53);  // five bytes each
  for (int i = 0; i < 30; ++i) M(0).manager->SendTankTick(in);
  ReleaseTickInstruction(in);
  EXPECT_EQ(M(0).context->PeerState(1)->queue.size(), 1u);
  EXPECT_EQ(Outgoing(0).size(), 5u * 30 - 125);
  Run(1000);
  EXPECT_EQ(M(1).hooks.ticks.size(), 30u);
}

}  // namespace
