// The game's start handshake wrappers: a fixed-step clock is refused, and a handshake with
// no session object ends at once instead of waiting for messages that cannot come.

#include <gtest/gtest.h>

#include "app/core/app_globals.h"
#include "net/handshake.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/os/clock.h"
#include "session_fixture.h"

namespace {

TEST(NetSessionStartGlue, AFixedStepClockIsRefusedForANetworkLevel) {
  os::UseVirtualClock(true);
  SetLevelEndMessage("");
  EXPECT_EQ(HostWaitForClients(), 0);
  EXPECT_STREQ(GetLevelEndMessage(), "A network level runs on the real clock.");
  EXPECT_EQ(ClientWaitForHost(), 0);
  os::UseVirtualClock(false);
  SetLevelEndMessage("");
}

TEST(NetSessionStartGlue, WithoutASessionObjectTheHandshakeEndsAtOnce) {
  sessiontest::SessionNet n;
  net::Session& s = *n.Add(1000).session;
  s.BeginClientStart();
  EXPECT_EQ(s.StartStep(), 0);
  s.BeginHostStart();
  EXPECT_EQ(s.StartStep(), 0);
}

}  // namespace
