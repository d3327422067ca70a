// Over real UDP sockets on 127.0.0.1: a member whose process is killed is removed at the
// survivors with a destroy message.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "net_world.h"
#include "platform/net/system_messages.h"
#include "platform/net/udp_socket.h"

using namespace dp;
using namespace nettest;

namespace {

TEST(NetDpUdp, AKilledMemberIsRemovedWithADestroyMessage) {
  NetSettings settings = TestSettings();
  settings.silenceMs = 1500;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The member process: joins, makes its player, says so, and waits to be killed. It is
    // forked before the host opens, so that it holds no copy of the host's socket (a copy
    // read by the member's own receiver would take the host's messages away from it), and
    // asks for sessions until the host answers (up to 10 s).
    close(ready[0]);
    UdpWorld own(settings);
    auto member = own.Make();
    std::vector<SessionDesc> found;
    for (int i = 0; i < 30 && found.empty(); ++i) found = Enumerate(*member, DPENUMSESSIONS_AVAILABLE);
    if (found.empty()) _exit(2);
    SessionDesc d = Desc("K");
    d.instance = found[0].instance;
    DPID id;
    PlayerName name{"", "doomed"};
    if (member->Open(d, DPOPEN_JOIN) != DP_OK || member->CreatePlayer(&id, &name, nullptr, nullptr, 0, 0) != DP_OK)
      _exit(3);
    if (write(ready[1], &id, sizeof id) != sizeof id) _exit(4);
    for (int i = 0; i < 600; ++i) usleep(50000);  // at most 30 s
    _exit(0);
  }
  close(ready[1]);
  UdpWorld world(settings);
  auto host = world.Make();
  ASSERT_EQ(host->Open(Desc("K"), DPOPEN_CREATE), DP_OK);
  DPID hostPlayer;
  PlayerName hostName{"", "host"};
  ASSERT_EQ(host->CreatePlayer(&hostPlayer, &hostName, nullptr, nullptr, 0, DPPLAYER_SERVERPLAYER), DP_OK);
  DPID doomed = 0;
  ASSERT_EQ(read(ready[0], &doomed, sizeof doomed), static_cast<ssize_t>(sizeof doomed));
  close(ready[0]);
  Got created{};
  world.RunUntil([&] { return (created = ReceiveOne(*host)).result == DP_OK; }, 10000);
  ASSERT_EQ(created.result, DP_OK);
  EXPECT_EQ(SystemMessageType(created.bytes.data(), static_cast<uint32_t>(created.bytes.size())), DPSYS_CREATEPLAYERORGROUP);
  kill(child, SIGKILL);
  int status;
  waitpid(child, &status, 0);
  Got destroyed{};
  world.RunUntil([&] { return (destroyed = ReceiveOne(*host)).result == DP_OK; }, 10000);
  ASSERT_EQ(destroyed.result, DP_OK);
  EXPECT_EQ(SystemMessageType(destroyed.bytes.data(), static_cast<uint32_t>(destroyed.bytes.size())), DPSYS_DESTROYPLAYERORGROUP);
  uint32_t id;
  std::memcpy(&id, destroyed.bytes.data() + 8, 4);
  EXPECT_EQ(id, doomed);
  EXPECT_EQ(host->MemberCount(), 1u);
}

TEST(NetDpUdp, OnlyTheTcpIpProviderIsOffered) {
  struct Seen {
    Guid guid;
    std::string name;
  };
  std::vector<Seen> seen;
  EXPECT_EQ(DirectPlayEnumerate(
                [](const Guid& g, const char* name, uint32_t, uint32_t, void* c) {
                  static_cast<std::vector<Seen>*>(c)->push_back({g, name});
                  return true;
                },
                &seen),
            DP_OK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].guid, DPSPGUID_TCPIP);
  EXPECT_EQ(seen[0].name, "TCP/IP");
  for (const Guid* other : {&DPSPGUID_IPX, &DPSPGUID_MODEM, &DPSPGUID_SERIAL}) {
    std::unique_ptr<DirectPlay> object;
    EXPECT_EQ(DirectPlayCreate(*other, TestSettings(), &object), DPERR_UNAVAILABLE);
    EXPECT_FALSE(object);
  }
}

}  // namespace

namespace {

TEST(NetDpUdp, ThePlainSocketSendsAndReceivesOnLoopback) {
  UdpSocket a, b;
  ASSERT_TRUE(a.Open(0));
  ASSERT_TRUE(b.Open(0));
  EXPECT_NE(b.LocalPort(), 0);
  char buffer[16];
  size_t size = sizeof buffer;
  Address from;
  EXPECT_EQ(b.ReceiveFrom(&from, buffer, &size), UdpSocket::Result::kWouldBlock);
  EXPECT_EQ(a.SendTo(Address{kLoopbackIp, b.LocalPort()}, "lobby", 6), UdpSocket::Result::kDone);
  ASSERT_TRUE(b.WaitReadable(2000));
  size = sizeof buffer;
  ASSERT_EQ(b.ReceiveFrom(&from, buffer, &size), UdpSocket::Result::kDone);
  EXPECT_EQ(size, 6u);
  EXPECT_STREQ(buffer, "lobby");
  EXPECT_EQ(from, (Address{kLoopbackIp, a.LocalPort()}));
  UdpSocket taken;
  EXPECT_FALSE(taken.Open(b.LocalPort()));  // the port is in use
  EXPECT_EQ(taken.SendTo(Address{kLoopbackIp, 9}, "x", 1), UdpSocket::Result::kFailed);
}

}  // namespace
