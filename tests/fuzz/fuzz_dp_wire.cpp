// Datagrams from the network into a session's host and into a member, on the in-memory
// network. The first input byte chooses what the rest may borrow from the live session (its
// token, a member's id, the players' ids, a member's own address and, from that address unless
// bit 16 is set, the authenticator under the key the two share; with bit 32 the pair key of a
// new-member message is encrypted under that key as the host does it), so the fuzzer reaches
// the member-to-member paths as well as the strangers' ones.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/net/memory_network.h"
#include "platform/net/sealed_keys.h"
#include "platform/net/wire.h"

using namespace dp;

namespace {

struct Session {
  std::unique_ptr<MemoryNetwork> net;
  std::unique_ptr<DirectPlay> host, member;
  DPID hostPlayer = 0, memberPlayer = 0;
  uint64_t token = 0;
  uint32_t memberId = 0;
  Address hostAddress, memberAddress;
  MemberKey key{};  // the two share
  int inputs = 0;
};

const Guid kApp = {0x5A524E53, 0x4655, 0x5A5A, {1, 1, 2, 3, 5, 8, 13, 21}};

std::unique_ptr<Session> Start() {
  auto s = std::make_unique<Session>();
  NetSettings settings;
  settings.portBase = 24600;
  s->net = std::make_unique<MemoryNetwork>(1, Impairment{}, settings);
  s->host = s->net->Create(1);
  s->member = s->net->Create(2);
  SessionDesc d;
  d.application = kApp;
  d.maxPlayers = 8;
  d.sessionName = "fuzz";
  s->host->Open(d, DPOPEN_CREATE);
  struct Pick {
    Guid instance;
  } pick;
  s->member->EnumSessions(
      d, 0, [](const SessionDesc* f, uint32_t*, uint32_t flags, void* c) {
        if (!(flags & DPESC_TIMEDOUT)) static_cast<Pick*>(c)->instance = f->instance;
        return false;
      },
      &pick, 0);
  d.instance = pick.instance;
  s->member->Open(d, DPOPEN_JOIN);
  std::vector<uint8_t> data(44, 1);
  PlayerName name{"", "p"};
  s->host->CreatePlayer(&s->hostPlayer, &name, nullptr, data.data(), 44, DPPLAYER_SERVERPLAYER);
  s->member->CreatePlayer(&s->memberPlayer, &name, nullptr, data.data(), 44, 0);
  s->net->Advance(50);
  if (s->member->MemberCount() != 2 || s->hostPlayer == 0 || s->memberPlayer == 0) {
    std::fprintf(stderr, "fuzz_dp_wire: the session did not form\n");
    std::abort();
  }
  uint32_t unused;
  s->member->Identity(&s->token, &s->memberId);
  s->host->Identity(&s->token, &unused);
  s->host->KeySharedWith(s->memberId, &s->key);
  s->hostAddress = Address{MemoryNetwork::MachineIp(1), settings.portBase};
  s->memberAddress = Address{MemoryNetwork::MachineIp(2), 50001};
  return s;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() >= at + 4) std::memcpy(b.data() + at, &v, 4);
}

// A reliable new-member message (header, sequence, kind, id, ip, port, nonce, key) whose key
// bytes are taken as the plain key and encrypted as the host would.
void WrapNewMemberKey(std::vector<uint8_t>& d, const MemberKey& shared) {
  constexpr size_t kFields = wire::kHeaderSize + 4;
  constexpr size_t kNonce = kFields + 11;
  constexpr size_t kKey = kNonce + kWrapNonceSize;
  if (d.size() < kKey + kWrappedKeySize || d[5] != wire::kReliable || d[kFields] != wire::kNewMember) return;
  WrapNonce nonce;
  MemberKey key;
  std::memcpy(nonce.data(), d.data() + kNonce, nonce.size());
  std::memcpy(key.data(), d.data() + kKey, key.size());
  const WrappedKey wrapped = WrapKey(shared, nonce, d.data() + kFields, kNonce - kFields, key);
  std::memcpy(d.data() + kKey, wrapped.data(), wrapped.size());
}

void Drain(DirectPlay& object) {
  uint8_t buffer[2048];
  for (int i = 0; i < 10000; ++i) {
    DPID from, to;
    uint32_t size = (i & 1) ? 8 : sizeof buffer;  // some into a too-small buffer
    uint32_t r = object.Receive(&from, &to, DPRECEIVE_ALL, buffer, &size);
    if (r == DPERR_NOMESSAGES) break;
  }
}

std::unique_ptr<Session> gSession;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (!gSession || ++gSession->inputs > 256) gSession = Start();
  Session& s = *gSession;
  const uint8_t mode = data[0];
  std::vector<uint8_t> datagram(data + 1, data + size);
  // Into the host, claiming to be the member; into the member, claiming to be the host.
  for (int target = 0; target < 2; ++target) {
    std::vector<uint8_t> d = datagram;
    if (mode & 1) {
      Put32(d, 8, static_cast<uint32_t>(s.token));
      Put32(d, 12, static_cast<uint32_t>(s.token >> 32));
    }
    if (mode & 2) Put32(d, 16, target == 0 ? s.memberId : 1);
    if (mode & 4) {
      Put32(d, 20, target == 0 ? s.memberPlayer : s.hostPlayer);
      Put32(d, 24, target == 0 ? s.hostPlayer : s.memberPlayer);
    }
    const Address from = (mode & 8) ? (target == 0 ? s.memberAddress : s.hostAddress)
                                    : Address{MemoryNetwork::MachineIp(77), 4242};
    if (mode & 32) WrapNewMemberKey(d, s.key);
    if ((mode & 8) && !(mode & 16)) AppendTag(&d, s.key);
    s.net->Inject(from, target == 0 ? s.hostAddress : s.memberAddress, d);
  }
  s.net->Advance(10);
  Drain(*s.host);
  Drain(*s.member);
  return 0;
}
