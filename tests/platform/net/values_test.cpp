// The settings' forms, compound addresses, system message layouts and result names.

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/dx_result.h"
#include "net_world.h"
#include "platform/net/compound_address.h"
#include "platform/net/system_messages.h"

using namespace dp;

namespace {

// The loop only shows that a code has some name other than "unknown"; the two exact comparisons
// after it show that a name is the constant's own spelling. The list is kept by hand, so a new
// result code has to be added here to be checked.
TEST(NetDpValues, EveryResultTheLayerReturnsHasAName) {
  for (uint32_t code : {DP_OK, DPERR_UNSUPPORTED, DPERR_GENERIC, DPERR_OUTOFMEMORY, DPERR_INVALIDPARAMS,
                        DPERR_ALREADYINITIALIZED, DPERR_ACCESSDENIED, DPERR_BUFFERTOOSMALL,
                        DPERR_CANTADDPLAYER, DPERR_CANTCREATEPLAYER, DPERR_INVALIDFLAGS,
                        DPERR_INVALIDOBJECT, DPERR_INVALIDPLAYER, DPERR_NOCONNECTION, DPERR_NOMESSAGES,
                        DPERR_NOSESSIONS, DPERR_SENDTOOBIG, DPERR_TIMEOUT, DPERR_UNAVAILABLE,
                        DPERR_CANNOTCREATESERVER, DPERR_NONEWPLAYERS, DPERR_UNKNOWNAPPLICATION,
                        DPERR_NOTLOBBIED})
    EXPECT_STRNE(DirectPlayErrorName(code), "unknown") << std::hex << code;
  EXPECT_STREQ(DirectPlayErrorName(DPERR_NOMESSAGES), "DPERR_NOMESSAGES");
  EXPECT_STREQ(DirectPlayErrorName(DP_OK), "DP_OK");
}

TEST(NetDpValues, ImpairmentItemsAreReadOrRefused) {
  struct Case {
    const char* text;
    bool ok;
    double loss;
    uint32_t delay, jitter;
    double dup;
  };
  // Items left out stay 0, a trailing percent sign is taken, and empty text is valid and means no
  // impairment. The long delay has more digits than 32 bits can hold and must be refused, not
  // wrapped. In the refused rows the numbers are filler and are not compared.
  const Case cases[] = {
      {"loss=5,delay=40,jitter=10,dup=1,seed=9", true, 5, 40, 10, 1},
      {"loss=20%", true, 20, 0, 0, 0},
      {"", true, 0, 0, 0, 0},
      {"loss=101", false, 0, 0, 0, 0},
      {"loss=-1", false, 0, 0, 0, 0},
      {"delay=abc", false, 0, 0, 0, 0},
      {"speed=3", false, 0, 0, 0, 0},
      {"delay=99999999999999999999999", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so that values read from an earlier row cannot pass for this one's.
    Impairment imp;
    std::string error;
    ASSERT_EQ(ParseImpairment(c.text, &imp, &error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(imp.lossPercent, c.loss);
    EXPECT_EQ(imp.delayMs, c.delay);
    EXPECT_EQ(imp.jitterMs, c.jitter);
    EXPECT_EQ(imp.dupPercent, c.dup);
  }
}

TEST(NetDpValues, TargetsAreDottedQuadsWithAnOptionalPort) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t ip;
    uint16_t port;
  };
  const Case cases[] = {{"127.0.0.1", true, 0x7F000001, 0}, {"10.1.2.3:2400", true, 0x0A010203, 2400}, {"256.0.0.1", false, 0, 0}, {"1.2.3", false, 0, 0}, {"1.2.3.4:0", false, 0, 0}, {"1.2.3.4:70000", false, 0, 0}, {"a.b.c.d", false, 0, 0}, {"1.2.3.4:", false, 0, 0}};
  for (const Case& c : cases) {
    Address a;
    ASSERT_EQ(ParseTarget(c.text, &a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a, (Address{c.ip, c.port})) << c.text;
    }
  }
}

TEST(NetDpValues, CompoundAddressesCarryTheProviderAndTheHost) {
  const char host[] = "127.0.0.1:3456";
  // sizeof host counts the terminating zero, so the text element is 15 bytes long.
  AddressElement elements[] = {{DPAID_ServiceProvider, 16, &DPSPGUID_TCPIP}, {DPAID_INet, sizeof host, host}};
  uint32_t size = 0;
  // Called without a buffer, the writer fails but sets size to the bytes needed; the second call
  // then fills a buffer of just that size.
  EXPECT_EQ(WriteCompoundAddress(elements, 2, nullptr, &size), DPERR_BUFFERTOOSMALL);
  std::vector<uint8_t> buffer(size);
  EXPECT_EQ(WriteCompoundAddress(elements, 2, buffer.data(), &size), DP_OK);
  Address target;
  EXPECT_EQ(ReadConnectionAddress(buffer.data(), size, &target), DP_OK);
  EXPECT_EQ(target, (Address{kLoopbackIp, 3456}));
  // Each shorter prefix, the empty one included, must be refused, so a cut-off address is never
  // taken for a whole one.
  for (uint32_t cut = 0; cut < size; ++cut)
    EXPECT_EQ(ReadConnectionAddress(buffer.data(), cut, &target), DPERR_INVALIDPARAMS) << cut;
  AddressElement ipx[] = {{DPAID_ServiceProvider, 16, &DPSPGUID_IPX}, {DPAID_INet, sizeof host, host}};
  // size is both input and output, so it is set back to the buffer's capacity. The elements are as
  // long as before, so the same buffer is large enough.
  size = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(WriteCompoundAddress(ipx, 2, buffer.data(), &size), DP_OK);
  // The address is well formed but names another provider, which gives a different error from
  // damaged bytes.
  EXPECT_EQ(ReadConnectionAddress(buffer.data(), size, &target), DPERR_UNAVAILABLE);
}

TEST(NetDpValues, CreateMessagesReadBackAndBadOnesAreRefused) {
  std::vector<uint8_t> data(44, 7);
  std::vector<uint8_t> m = MakeCreatePlayerMessage(0x1234, 3, DPPLAYER_SERVERPLAYER, {"s", "Long"}, data);
  CreatePlayerMessage out;
  ASSERT_TRUE(ReadCreatePlayerMessage(m.data(), static_cast<uint32_t>(m.size()), &out));
  EXPECT_EQ(out.id, 0x1234u);
  EXPECT_EQ(out.currentPlayers, 3u);
  EXPECT_EQ(out.flags, DPPLAYER_SERVERPLAYER);
  EXPECT_EQ(out.name.shortName, "s");
  EXPECT_EQ(out.name.longName, "Long");
  EXPECT_EQ(out.data, data);
  // Fields by offset, as documented.
  uint32_t dataOffset, dataSize;
  // Read by raw offset and not through the reader, so that a mistake made alike in writer and
  // reader would still show. The data begins right after the fixed header.
  std::memcpy(&dataOffset, m.data() + 16, 4);
  std::memcpy(&dataSize, m.data() + 20, 4);
  EXPECT_EQ(dataOffset, kCreateMessageHeader);
  EXPECT_EQ(dataSize, 44u);
  for (uint32_t cut = 0; cut < m.size(); ++cut)
    EXPECT_FALSE(ReadCreatePlayerMessage(m.data(), cut, &out)) << cut;
  std::vector<uint8_t> wild = m;
  // Byte 20 is the low byte of the data size, which turns 44 into 255, more than the whole rest of
  // the message.
  wild[20] = 0xFF;  // data running past the end
  EXPECT_FALSE(ReadCreatePlayerMessage(wild.data(), static_cast<uint32_t>(wild.size()), &out));
}

}  // namespace

namespace {

TEST(NetDpValues, SettingsComeFromTheEnvironmentAndBadOnesKeepTheDefaults) {
  setenv("SARNHOLD_NET_PORT", "31000", 1);
  setenv("SARNHOLD_NET_HOSTS", "10.0.0.5:4000, 127.0.0.1", 1);
  setenv("SARNHOLD_NETSIM", "loss=20,seed=4", 1);
  NetSettings s = NetSettings::FromEnvironment();
  EXPECT_EQ(s.portBase, 31000);
  ASSERT_EQ(s.targets.size(), 2u);
  EXPECT_EQ(s.targets[0], (Address{0x0A000005, 4000}));
  EXPECT_EQ(s.targets[1], (Address{kLoopbackIp, 0}));
  EXPECT_EQ(s.impairment.lossPercent, 20);
  EXPECT_TRUE(s.impairment.seeded);
  // Each of the three is bad in its own way: a port above 65535, a host that is not a dotted quad,
  // and a loss that is not a number.
  setenv("SARNHOLD_NET_PORT", "99999", 1);
  setenv("SARNHOLD_NET_HOSTS", "nowhere", 1);
  setenv("SARNHOLD_NETSIM", "loss=lots", 1);
  s = NetSettings::FromEnvironment();
  EXPECT_EQ(s.portBase, NetSettings{}.portBase);
  ASSERT_EQ(s.targets.size(), 2u);  // the LAN broadcast and 127.0.0.1
  EXPECT_EQ(s.targets[0], (Address{kBroadcastIp, 0}));
  EXPECT_FALSE(s.impairment.Active());
  // The environment belongs to the whole process, so values left here would reach later tests that
  // read the settings.
  unsetenv("SARNHOLD_NET_PORT");
  unsetenv("SARNHOLD_NET_HOSTS");
  unsetenv("SARNHOLD_NETSIM");
}

}  // namespace
