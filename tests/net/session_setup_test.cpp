// The session and the pre-game protocol on the in-memory network: refusals, rejoining,
// the host leaving, silent players, host-only messages from a non-host, the session list and
// the join's recovery, the launch rules and the local game's seat.

#include <gtest/gtest.h>

#include <cstring>

#include "net/pregame_codes.h"
#include "net/wire_bytes.h"
#include "platform/net/system_messages.h"
#include "session_fixture.h"

namespace {

using sessiontest::Machine;
using sessiontest::SessionNet;

// A host and n clients seated in the set-up.
void Seat(SessionNet& n, int clients) {
  // The host has to be machine 0; the tests address it as n[0] and the clients as n[1] onwards.
  n.Add(5000);
  // A failed ASSERT in this helper returns from Seat alone, and the calling test carries on.
  ASSERT_TRUE(sessiontest::HostSession(n[0]));
  for (int i = 1; i <= clients; ++i) {
    Machine& m = n.Add(9000u + 3331u * uint32_t(i));
    char name[16];
    std::snprintf(name, sizeof name, "P%d", i);
    ASSERT_TRUE(sessiontest::StartJoin(m, name));
    // One client at a time: the next starts after this one's result has left -2, which is why
    // client i ends up in slot i.
    ASSERT_TRUE(n.RunUntil([&m] { return m.result != -2; }, 20000));
  }
}

// Sends raw bytes from a machine's local player.
void SendRaw(Machine& m, dp::DPID to, std::vector<uint8_t> bytes) {
  // Goes straight to the session object, past the Session's own methods, so a test can send what a
  // Session would not.
  m.session->Object()->Send(dp::DPID(m.session->Context().localId), to, 0, bytes.data(), uint32_t(bytes.size()));
}

TEST(NetSessionSetup, AHostWithTwoPlayersAnswersAThirdWithSessionFull) {
  SessionNet n;
  Seat(n, 1);
  // Host and P1 already fill a session of two, so no seat is left for the third.
  n[0].session->SetMaxPlayers(2);
  Machine& third = n.Add(17000);
  ASSERT_TRUE(sessiontest::StartJoin(third, "Third"));
  ASSERT_TRUE(n.RunUntil([&third] { return third.result != -2; }, 20000));
  EXPECT_EQ(third.result, 0);
  EXPECT_TRUE(third.hooks.Said(0x400C5));
  EXPECT_FALSE(n[0].seats.InUse(2));
  EXPECT_EQ(third.hooks.LastScreen(), net::kScreenMainMenu);  // TCP/IP's recovery
}

TEST(NetSessionSetup, JoinersTakeTheSlotsInOrderAndSeeTheSameRoster) {
  SessionNet n;
  Seat(n, 3);
  // A finished join gives a client its own seat; the names and seats of the others need more time
  // to arrive.
  n.Run(3000);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(n[size_t(i)].session->LocalSlot(), i);
    EXPECT_EQ(n[size_t(i)].session->gameState, net::kInSetup);
    EXPECT_EQ(n[size_t(i)].session->SlotBits(), n[0].session->SlotBits());
    EXPECT_STREQ(n[size_t(i)].seats.Name(0), "Host");
  }
  EXPECT_STREQ(n[0].seats.Name(3), "P3");
}

// Client a sends client b four messages that only the host may send: a player info, a roster, a
// level configuration and a "not known". Each must be counted as refused and leave b's seats and
// level as they were.
TEST(NetSessionSetup, APlayerInfoFromAClientIsIgnoredByOtherClients) {
  SessionNet n;
  Seat(n, 2);
  n.Run(1000);
  Machine& a = n[1];
  Machine& b = n[2];
  // Client a claims to be seated in slot 5 and pretends to be the host's roster and refusals.
  std::vector<uint8_t> info(net::kPlayerInfoSize, 0);
  info[0] = net::kPlayerInfo;
  std::memcpy(info.data() + 1, "Forged", 6);
  net::PutI32(info.data() + 36, 4242);
  info[40] = 5;
  std::vector<uint8_t> roster = {net::kRoster, 0, 0x01, 0xFF};  // only slot 0 in use
  std::vector<uint8_t> level(net::kLevelConfigSize, 0);
  level[0] = net::kLevelConfig;
  std::memcpy(level.data() + 1, "other.lfl", 9);
  std::memcpy(level.data() + 65, "grids", 5);
  net::PutI32(level.data() + 132, 8);
  // The count is compared with its value from before the sends, so refusals during the set-up
  // would not disturb the result.
  const int before = b.session->refusedFromNonHost;
  for (auto* m : {&info, &roster, &level}) SendRaw(a, dp::DPID(b.session->Context().localId), *m);
  SendRaw(a, dp::DPID(b.session->Context().localId), {net::kNotKnown});
  n.Run(500);
  EXPECT_EQ(b.session->refusedFromNonHost, before + 4);
  EXPECT_FALSE(b.seats.InUse(5));
  EXPECT_TRUE(b.seats.InUse(2));  // still seated
  EXPECT_TRUE(b.seats.InUse(0));
  // The host has set no level here, so any name would have come from the forged configuration.
  EXPECT_STREQ(b.session->levelName, "");
}

// The messages come from the real host, so it is their length or code, not their sender, that gets
// them dropped.
TEST(NetSessionSetup, MessagesShorterThanTheirCodeOrOutsideTheTableAreDropped) {
  SessionNet n;
  Seat(n, 1);
  n.Run(1000);
  Machine& c = n[1];
  const dp::DPID to = dp::DPID(c.session->Context().localId);
  const uint16_t bits = c.session->SlotBits();
  // Taken at face value this roster would have slot 0 alone in use and cost the client its seat in
  // slot 1.
  SendRaw(n[0], to, {net::kRoster, 0, 0x01});  // 3 of 4 bytes
  SendRaw(n[0], to, {0, 1, 2, 3});
  SendRaw(n[0], to, {200, 1, 2, 3});
  SendRaw(n[0], to, {net::kClockPing, 0, 0, 0, 0, 0, 0, 0});  // a handshake code in the set-up
  n.Run(300);
  EXPECT_EQ(c.session->SlotBits(), bits);
  EXPECT_TRUE(c.seats.InUse(1));
}

TEST(NetSessionSetup, ALevelConfigWithAPathOrAForeignFolderIsRefused) {
  const struct {
    const char* level;
    const char* folder;
    bool taken;
  } cases[] = {
      {"mpdemo.lfl", "grids", true},
      {"mpdemo.lfl", "custom", true},
      {"../etc.lfl", "grids", false},
      {"a\\b.lfl", "grids", false},
      {"a/b.lfl", "grids", false},
      {"mpdemo.lfl", "settings", false},
  };
  for (const auto& c : cases) {
    // A new session for each row, because the first and last rows share a level name: in a reused
    // session the refused row would still find the name left by the accepted one.
    SessionNet n;
    Seat(n, 1);
    n.Run(500);
    // Zero-filled, so the names copied in without their terminators still end in one.
    std::vector<uint8_t> level(net::kLevelConfigSize, 0);
    level[0] = net::kLevelConfig;
    std::memcpy(level.data() + 1, c.level, std::strlen(c.level));
    std::memcpy(level.data() + 65, c.folder, std::strlen(c.folder));
    net::PutI32(level.data() + 132, 99);  // clamped to 8
    SendRaw(n[0], dp::DPID(n[1].session->Context().localId), level);
    n.Run(300);
    // A refused configuration must leave levelName different from the name sent, so the comparison
    // has to agree with taken in both directions.
    EXPECT_EQ(std::strcmp(n[1].session->levelName, c.level) == 0, c.taken) << c.level << " " << c.folder;
    if (c.taken) {
      EXPECT_EQ(n[1].session->maxPlayers, 8);
    }
  }
}

TEST(NetSessionSetup, ARepeatedLevelConfigChangesNothingAndDoesNotUnready) {
  SessionNet n;
  Seat(n, 1);
  n[0].session->SetLevel("mpdemo.lfl", "grids");
  // The client has to have the level before it marks ready, or SetLocalReady would be refused.
  ASSERT_TRUE(n.RunUntil([&n] { return n[1].session->levelAvailable; }, 5000));
  n[1].session->SetLocalReady(1);
  // Read after the client is ready, so any further set-up or unready call must come from the
  // repeated configuration.
  const int unreadies = n[1].hooks.unreadies, setups = n[1].hooks.setups;
  n[0].session->SetLevel("mpdemo.lfl", "grids");
  n.Run(1000);
  EXPECT_EQ(n[1].hooks.unreadies, unreadies);
  EXPECT_EQ(n[1].hooks.setups, setups);
  EXPECT_EQ(n[1].seats.Ready(1), 1);
}

TEST(NetSessionSetup, AClientCannotMarkReadyBeforeItsLevelIsAvailable) {
  SessionNet n;
  Seat(n, 1);
  // Makes the SetupLevel hook return false. It has to be set before the host announces the level,
  // since that is when the client tries it.
  n[1].hooks.available = false;
  n[0].session->SetLevel("mpdemo.lfl", "grids");
  n.Run(1000);
  n[1].session->SetLocalReady(1);
  EXPECT_EQ(n[1].seats.Ready(1), 0);
  EXPECT_TRUE(n[1].hooks.Said(0x400D3));
}

TEST(NetSessionSetup, TheHostAloneCannotLaunch) {
  SessionNet n;
  n.Add(4000);
  ASSERT_TRUE(sessiontest::HostSession(n[0]));
  // The host is ready, so the launch is refused for want of another player and not for readiness.
  n[0].session->SetLocalReady(1);
  n.Run(500);
  EXPECT_EQ(n[0].session->BeginLaunch(), 0);
  EXPECT_EQ(n[0].hooks.sounds.back(), net::kSoundFailure);
}

// The id must be looked up before a free slot is: with slot 1 vacated, a search for the first free
// slot alone would move the player from 2 to 1.
TEST(NetSessionSetup, ASeatedIdRejoiningGetsItsSlotBack) {
  SessionNet n;
  Seat(n, 2);
  n.Run(500);
  Machine& c = n[2];
  const int32_t id = c.session->Context().localId;
  // The session layer reports the same player created again (a rejoin).
  std::vector<uint8_t> data(44, 0);
  net::PutI32(data.data(), 22000);
  const auto create = dp::MakeCreatePlayerMessage(dp::DPID(id), 3, 0, {"", "P2"}, data);
  n[0].seats.Vacate(1);  // a free slot before the seated one
  // Sender id 0 marks a DirectPlay system message. The call handles it directly, so the checks
  // below need no Run in between.
  n[0].session->TakeMessage(0, create.data(), uint32_t(create.size()));
  EXPECT_EQ(n[0].session->FindPlayerSlotByNetId(id), 2);
  EXPECT_TRUE(n[0].seats.InUse(2));
  EXPECT_FALSE(n[0].seats.InUse(1));
}

TEST(NetSessionSetup, TheHostLeavingSendsEveryClientToTheMainMenu) {
  SessionNet n;
  Seat(n, 2);
  n.Run(1000);
  n[0].session->DestroySession();
  n[0].idle = nullptr;
  for (int i = 1; i <= 2; ++i) {
    Machine& m = n[size_t(i)];
    // The second client may get the message while the first is being waited for; RunUntil tests
    // the condition before it steps, so that is no problem.
    ASSERT_TRUE(n.RunUntil([&m] { return m.hooks.Said(0x400D2); }, 60000)) << i;
    EXPECT_EQ(m.hooks.LastScreen(), net::kScreenMainMenu);
    EXPECT_EQ(m.session->Object(), nullptr);
    EXPECT_EQ(m.session->gameState, net::kSessionIdle);
  }
}

TEST(NetSessionSetup, ASilentClientLeavesTheRosterOfEveryone) {
  SessionNet n;
  Seat(n, 2);
  n.Run(1000);
  // Client 2 goes silent (its timers stop, its session object stays).
  n[2].idle = nullptr;
  // Takes the machine's number, which counts from 1, not its index: n[2] has number 3.
  n.net().Partition(n[2].number);
  // The host has to notice the silence first, hence the long limit; the other client then gets a
  // shorter one to follow.
  ASSERT_TRUE(n.RunUntil([&n] { return !n[0].seats.InUse(2); }, 200000));
  ASSERT_TRUE(n.RunUntil([&n] { return !n[1].seats.InUse(2); }, 30000));
  EXPECT_TRUE(n[1].seats.InUse(1));
}

TEST(NetSessionSetup, ARosterWithoutTheClientSendsItToTheMainMenu) {
  SessionNet n;
  Seat(n, 1);
  n.Run(500);
  // The bits name slot 0 alone, while this client sits in slot 1. Coming from the host, the roster
  // is believed and ends the client's set-up.
  SendRaw(n[0], dp::DPID(n[1].session->Context().localId), {net::kRoster, 0, 0x01, 0xFF});
  n.Run(300);
  EXPECT_TRUE(n[1].hooks.Said(0x400CF));
  EXPECT_EQ(n[1].hooks.LastScreen(), net::kScreenMainMenu);
  EXPECT_FALSE(n[1].session->setupActive);
}

TEST(NetSessionSetup, AWrongPasswordIsRefused) {
  SessionNet n;
  n.Add(4000);
  // Set before HostSession, which creates the session. The two passwords differ in the case of one
  // letter, which is enough for a refusal.
  net::CopyBounded(n[0].session->password, net::kFieldChars, "secret");
  ASSERT_TRUE(sessiontest::HostSession(n[0]));
  Machine& c = n.Add(8000);
  net::CopyBounded(c.session->password, net::kFieldChars, "Secret");
  // Still succeeds, because the password is judged after the join has started and the refusal
  // arrives through JoinStep.
  ASSERT_TRUE(sessiontest::StartJoin(c, "Guess"));
  ASSERT_TRUE(n.RunUntil([&c] { return c.result != -2; }, 20000));
  EXPECT_EQ(c.result, 0);
  EXPECT_TRUE(c.hooks.Said(0x400C7));
}

TEST(NetSessionSetup, AClientThatHearsNothingGivesUpAfterTwoMinutes) {
  SessionNet n;
  n.Add(4000);
  ASSERT_TRUE(sessiontest::HostSession(n[0]));
  Machine& c = n.Add(8000);
  // The session can still be found and joined, but nobody gives the client a seat.
  n[0].idle = nullptr;  // the host's set-up never runs
  ASSERT_TRUE(sessiontest::StartJoin(c, "Patient"));
  // The limit of 130 s leaves 10 s beyond the two minutes after which the client gives up.
  ASSERT_TRUE(n.RunUntil([&c] { return c.result != -2; }, 130000));
  EXPECT_EQ(c.result, 0);
  EXPECT_TRUE(c.hooks.Said(0x400C3));
}

TEST(NetSessionSetup, EscapeWhileWaitingForTheHostGivesUp) {
  SessionNet n;
  n.Add(4000);
  ASSERT_TRUE(sessiontest::HostSession(n[0]));
  n[0].idle = nullptr;
  Machine& c = n.Add(8000);
  ASSERT_TRUE(sessiontest::StartJoin(c, "Quick"));
  n.Run(100);
  c.hooks.escape = true;
  // One second is far below the two-minute limit, so it must be the key that ends the wait.
  ASSERT_TRUE(n.RunUntil([&c] { return c.result != -2; }, 1000));
  EXPECT_TRUE(c.hooks.Said(0x400C2));
}

}  // namespace

namespace {

// Vacating slot 5 makes its old id 99 unknown, so the search returns -1. Searching for -1 itself
// finds the first record without a player, slot 0, so a caller must not take -1 for a player's id.
TEST(NetSessionSetupSlots, AVacatedRecordIsFoundOnlyByMinusOne) {
  SessionNet n;
  Machine& m = n.Add(1000);
  m.seats.Occupy(3, 77, "Seated");
  m.seats.Occupy(5, 99, "Gone");
  m.seats.Vacate(5);
  const struct {
    int32_t id;
    int slot;
  } cases[] = {{77, 3}, {99, -1}, {-1, 0}, {12345, -1}};
  for (const auto& c : cases) EXPECT_EQ(m.session->FindPlayerSlotByNetId(c.id), c.slot) << c.id;
  EXPECT_EQ(m.session->GetPlayerNetId(3), 77);
  // Slots outside 0 to 7 answer -1, the same as a seat without a network id.
  EXPECT_EQ(m.session->GetPlayerNetId(8), -1);
  EXPECT_EQ(m.session->GetPlayerNetId(-1), -1);
}

}  // namespace
