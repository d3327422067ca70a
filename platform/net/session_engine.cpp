/*
 * Runs one machine's end of a session over datagrams: it finds sessions, hosts or joins one,
 * tracks members and players, and queues messages for the local players. HandleDatagram drives it
 * on arrivals and Tick on time, both with the caller's millisecond clock. The state goes from
 * idle, through joining for a joiner, to open, then closing, and ResetSession brings it back to
 * idle. The host admits members and hands out pair keys, after which members talk directly.
 * SendReliable, HandleReliable and HandleInner carry control messages and guaranteed data in
 * order; pings, acks and plain data go out once.
 */
#include "platform/net/session_engine.h"

#include <algorithm>
#include <cstring>

#include "platform/net/system_messages.h"
#include "platform/os/debug.h"

namespace dp {

using namespace wire;

namespace {

constexpr uint32_t kJoinResendMs = 250;
constexpr uint32_t kResendMs = 200;
// Limits the datagrams sent again to one member in one Tick, so a long backlog does not go out in
// a single burst.
constexpr size_t kResendBurst = 32;
constexpr size_t kMaxInbox = 8192;
// How far ahead of the last message in order a reliable one may be and still be kept; this bounds
// the memory a member can take up with gaps.
constexpr uint32_t kMaxEarly = 256;
// Players a session keeps track of at the most (a hostile member cannot grow the table).
constexpr size_t kMaxKnownPlayers = 4 * kMaxSessionPlayers;
constexpr size_t kMaxMembers = 64;
constexpr size_t kMaxFoundSessions = 256;

// Time a is at or after time b on the wrapping millisecond clock.
bool NotBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

// A bijection of 32-bit values under a key: distinct inputs give distinct ids.
uint32_t Scramble(uint32_t x, uint64_t key) {
  // Each step can be undone (XOR with a fixed value, multiplication by an odd number, XOR with a
  // right shift of itself), which is what keeps distinct inputs distinct. Changing a multiplier to
  // an even number would break that.
  x ^= static_cast<uint32_t>(key);
  x *= 0x9E3779B1u;
  x ^= x >> 15;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x ^= static_cast<uint32_t>(key >> 32);
  return x;
}

bool Available(const SessionDesc& d) {
  return !(d.flags & DPSESSION_JOINDISABLED) && d.currentPlayers < d.maxPlayers;
}

uint32_t PlayerLimit(uint32_t requested) {
  // Zero means no limit was asked for and gets the maximum, as does a request above it.
  return requested == 0 || requested > kMaxSessionPlayers ? kMaxSessionPlayers : requested;
}

std::string Cut(const std::string& s) { return s.substr(0, kMaxNameLength); }

void KeyField(Writer& w, const MemberKey& key) { w.Bytes(key.data(), key.size()); }
bool KeyField(Reader& r, MemberKey* key) {
  const uint8_t* p;
  if (!r.Bytes(key->size(), &p)) return false;
  std::memcpy(key->data(), p, key->size());
  return true;
}

bool IsMemberTraffic(uint8_t type) {
  return type == kReliable || type == kAck || type == kData || type == kPing;
}

}  // namespace

uint64_t SeededRandom::Next() {
  // The splitmix64 generator: the state advances by a fixed odd step and the shifts and
  // multiplications mix a copy of it, so equal seeds give equal sequences.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

SessionEngine::SessionEngine(Link* link, const NetSettings& settings, uint64_t seed,
                             const MemberKey& keySeed, bool secureKeys)
    : link_(link),
      settings_(settings),
      random_(seed),
      keys_(keySeed),
      secureKeys_(secureKeys),
      targets_(settings.targets) {}

void SessionEngine::SendRaw(const Address& to, const std::vector<uint8_t>& bytes) {
  link_->SendTo(to, bytes.data(), bytes.size());
}

void SessionEngine::SendToMember(const Member& member, Writer& datagram) {
  // The tag covers what is in the writer at this moment, so the datagram must be complete; nothing
  // may be added after it.
  AppendTag(&datagram.bytes(), member.key);
  SendRaw(member.address, datagram.bytes());
}

MemberKey SessionEngine::KeyBetween(uint32_t a, uint32_t b) const {
  // Ordering the ids makes the key the same from either side: (3, 2) and (2, 3) both derive from 2
  // in the high half and 3 in the low half.
  if (a > b) std::swap(a, b);
  return DeriveKey(sessionSecret_, (static_cast<uint64_t>(a) << 32) | b);
}

const MemberKey* SessionEngine::OneOffSeed(MemberKey* storage) {
  // Null tells MakeJoinPair and SealTo to use the system's random source. Otherwise the seed is
  // put in the caller's storage, which must outlive the use of the pointer and is wiped by the
  // caller.
  if (secureKeys_) return nullptr;
  *storage = keys_.Next();
  return storage;
}

// ---------------------------------------------------------------- enumeration

void SessionEngine::Ask(const Guid& application, uint32_t now) {
  Writer w = Start(kEnumRequest, 0, 0);
  w.GuidField(application);
  for (const Address& target : targets_) {
    // A target with a port is asked there alone. Port 0 means the port is not known, so each port
    // that a host may have bound in Create is tried.
    if (target.port != 0) {
      SendRaw(target, w.bytes());
      continue;
    }
    for (int i = 0; i < kHostPortCount; ++i)
      SendRaw(Address{target.ip, static_cast<uint16_t>(settings_.portBase + i)}, w.bytes());
  }
  lastAsk_ = now;
}

void SessionEngine::SetAsyncAsking(bool on, const Guid& application, uint32_t now) {
  // Asks at once only when asking starts or the application changes; repeated calls with the same
  // one leave the pace to Tick.
  if (on && (!asyncAsking_ || !(application == asyncApplication_))) Ask(application, now);
  asyncAsking_ = on;
  asyncApplication_ = application;
}

std::vector<SessionDesc> SessionEngine::Found(const Guid& application, uint32_t since,
                                              bool availableOnly, uint32_t now) const {
  std::vector<std::pair<uint32_t, SessionDesc>> list;
  for (const auto& [instance, found] : found_) {
    // Keeps what was heard between since and now, both included. The second test drops times that
    // lie after now on the wrapping clock.
    if (!NotBefore(found.heardAt, since) || !NotBefore(now, found.heardAt)) continue;
    if (!application.IsZero() && !(found.desc.application == application)) continue;
    if (availableOnly && !Available(found.desc)) continue;
    list.push_back({found.heardAt, found.desc});
  }
  // In the order the sessions were first heard of in this round.
  std::stable_sort(list.begin(), list.end(), [since](const auto& a, const auto& b) {
    // Comparing distances from since keeps the order right when the clock wraps: with since at
    // 0xFFFFFFF0, a time of 0xFFFFFFF8 is 8 away and a time of 4 is 20 away, so the latter sorts
    // second.
    return a.first - since < b.first - since;
  });
  std::vector<SessionDesc> out;
  for (auto& entry : list) out.push_back(entry.second);
  return out;
}

bool SessionEngine::WasHeardSince(uint32_t since, uint32_t now) const {
  return heardAny_ && NotBefore(lastHeard_, since) && NotBefore(now, lastHeard_);
}

void SessionEngine::HandleEnumRequest(const Address& from, Reader& r) {
  Guid application;
  if (!r.GuidField(&application)) return;
  // Only a host answers, and a zero application in the request matches whatever session it runs.
  if (!IsHost()) return;
  if (!application.IsZero() && !(application == desc_.application)) return;
  Writer w = Start(kEnumReply, token_, 0);
  w.GuidField(desc_.instance);
  w.GuidField(desc_.application);
  w.U32(desc_.flags);
  w.U32(desc_.maxPlayers);
  // The count is taken from the player table at this moment, not from the stored description.
  w.U32(CurrentPlayers());
  w.Name(desc_.sessionName);
  SendRaw(from, w.bytes());
}

void SessionEngine::HandleEnumReply(const Address& from, uint64_t token, Reader& r, uint32_t now) {
  SessionDesc d;
  if (!r.GuidField(&d.instance) || !r.GuidField(&d.application) || !r.U32(&d.flags) ||
      !r.U32(&d.maxPlayers) || !r.U32(&d.currentPlayers) || !r.Name(&d.sessionName))
    return;
  // A zero instance or token marks a reply as unusable; Create makes sure that neither is ever
  // zero in a real session.
  if (d.instance.IsZero() || token == 0) return;
  auto it = found_.find(d.instance);
  // Another machine claiming a session already heard from elsewhere is not believed.
  if (it != found_.end() && !(it->second.host == from) &&
      NotBefore(it->second.heardAt + settings_.asyncFreshMs, now))
    return;
  // Replies from a flood of made-up sessions cannot grow the list without bound.
  if (it == found_.end() && found_.size() >= kMaxFoundSessions) {
    // When the table is full, entries older than the freshness time go first; if none is that old,
    // the newcomer is ignored rather than a live entry pushed out.
    std::erase_if(found_, [&](const auto& f) {
      return NotBefore(now, f.second.heardAt + settings_.asyncFreshMs);
    });
    if (found_.size() >= kMaxFoundSessions) return;
  }
  // A reply already heard in this round keeps its place in the order.
  uint32_t heardAt = now;
  if (it != found_.end() && it->second.host == from && NotBefore(it->second.heardAt, lastAsk_))
    heardAt = it->second.heardAt;
  // Host address and token are kept with the description, since StartJoin takes both from here and
  // not from its caller.
  found_[d.instance] = FoundSession{d, from, token, heardAt};
  lastHeard_ = now;
  heardAny_ = true;
}

// ---------------------------------------------------------------- create and join

uint32_t SessionEngine::Create(const SessionDesc& desc, uint32_t now) {
  if (state_ != State::kIdle) return DPERR_ALREADYINITIALIZED;
  // The port is bound before anything is changed, so a failure leaves the engine idle as it was.
  // The range is the one that Ask probes.
  if (!link_->BindHostPort(settings_.portBase, kHostPortCount)) return DPERR_CANNOTCREATESERVER;
  ResetSession();
  desc_ = desc;
  desc_.size = 80;
  desc_.sessionName = Cut(desc.sessionName);
  desc_.maxPlayers = PlayerLimit(desc.maxPlayers);
  uint64_t a = random_.Next(), b = random_.Next();
  // The first random number fills the first three fields (32, 16 and 16 bits) and the second fills
  // the remaining 8 bytes.
  desc_.instance.data1 = static_cast<uint32_t>(a);
  desc_.instance.data2 = static_cast<uint16_t>(a >> 32);
  desc_.instance.data3 = static_cast<uint16_t>(a >> 48);
  std::memcpy(desc_.instance.data4, &b, 8);
  if (desc_.instance.IsZero()) desc_.instance.data1 = 1;
  // The low bit is forced on so the token cannot be zero, which HandleEnumReply rejects.
  token_ = random_.Next() | 1;
  idKey_ = random_.Next();
  sessionSecret_ = keys_.Next();
  myId_ = kHostMember;
  state_ = State::kOpen;
  lastPingRound_ = now;
  return DP_OK;
}

uint32_t SessionEngine::StartJoin(const SessionDesc& desc, uint32_t now) {
  if (state_ != State::kIdle) return DPERR_ALREADYINITIALIZED;
  // Only a session that has answered an enumeration can be joined, because its address and token
  // are known from that answer alone.
  auto it = found_.find(desc.instance);
  if (it == found_.end()) return DPERR_NOSESSIONS;
  if (!desc.application.IsZero() && !(desc.application == it->second.desc.application))
    return DPERR_UNKNOWNAPPLICATION;
  // Must come before the fields below are set, as it clears the token and wipes the join pair. It
  // leaves found_ alone, so the iterator stays valid.
  ResetSession();
  joinHost_ = it->second.host;
  token_ = it->second.token;
  // The host echoes this number in its answer, so an answer to an earlier attempt does not match
  // the present one.
  joinNonce_ = static_cast<uint32_t>(random_.Next()) | 1;
  MemberKey seed;
  joinPair_ = MakeJoinPair(OneOffSeed(&seed));
  WipeKey(&seed);
  Writer w = Start(kJoinRequest, token_, 0);
  w.GuidField(desc.instance);
  w.GuidField(desc.application);
  w.U32(joinNonce_);
  w.Bytes(joinPair_.publicKey.data(), joinPair_.publicKey.size());
  // Kept whole because Tick sends the very same bytes again; a repeat with another public key
  // would be ignored by the host once it had admitted this address.
  joinRequest_ = w.bytes();
  joinStarted_ = lastJoinSend_ = now;
  joinResult_ = DP_OK;
  state_ = State::kJoining;
  SendRaw(joinHost_, joinRequest_);
  return DP_OK;
}

void SessionEngine::HandleJoinRequest(const Address& from, uint64_t token, Reader& r,
                                      uint32_t now) {
  Guid instance, application;
  uint32_t nonce;
  const uint8_t* asked;
  if (!r.GuidField(&instance) || !r.GuidField(&application) || !r.U32(&nonce) ||
      !r.Bytes(sizeof(BoxKey), &asked))
    return;
  BoxKey joinKey;
  std::memcpy(joinKey.data(), asked, joinKey.size());
  if (!IsHost() || token != token_) return;
  auto refuse = [&](uint32_t result) {
    Writer w = Start(kJoinRefuse, token, 0);
    w.U32(nonce);
    w.U32(result);
    SendRaw(from, w.bytes());
  };
  uint32_t joiner = 0;
  // The source address identifies a joiner that was admitted before, so a repeated request gets
  // its old member id instead of taking a second place.
  for (const auto& [id, member] : members_)
    if (member.address == from) joiner = id;
  // A repeated request (its accept was lost) gets the same answer again, sealed to the same
  // key: a request in a member's name with a key of its own learns nothing.
  if (joiner != 0 && !(members_[joiner].joinKey == joinKey)) return;
  // These checks apply to newcomers only. A member whose accept was lost still gets its answer,
  // even if the session has filled up or closed to joins since.
  if (joiner == 0) {
    if (!(instance == desc_.instance)) return refuse(DPERR_NOSESSIONS);
    if (!application.IsZero() && !(application == desc_.application))
      return refuse(DPERR_UNKNOWNAPPLICATION);
    if (desc_.flags & DPSESSION_JOINDISABLED) return refuse(DPERR_NONEWPLAYERS);
    // members_ does not hold the local machine, hence the extra one when it is compared with the
    // limit.
    if (CurrentPlayers() >= desc_.maxPlayers || members_.size() + 1 >= kMaxMembers)
      return refuse(DPERR_CANTADDPLAYER);
    joiner = nextMemberId_++;
    // The others learn the newcomer's address before it can reach them.
    AnnounceNewMember(joiner, from, now);
    Member& m = members_[joiner];
    m.address = from;
    m.key = KeyBetween(kHostMember, joiner);
    m.joinKey = joinKey;
    m.lastHeard = m.lastPing = m.admittedAt = now;
  }
  SendJoinAccept(from, nonce, joiner, joinKey);
}

void SessionEngine::AnnounceNewMember(uint32_t joiner, const Address& at, uint32_t now) {
  for (const auto& [id, member] : members_) {
    Writer inner;
    inner.U8(kNewMember);
    inner.U32(joiner);
    inner.U32(at.ip);
    inner.U16(at.port);
    // The pair key, encrypted under the key this member shares with us; the fields before
    // it are bound to it.
    const WrapNonce nonce = WrapNonceOf(++wrapCounter_);
    MemberKey pairKey = KeyBetween(id, joiner);
    const WrappedKey wrapped = WrapKey(member.key, nonce, inner.bytes().data(), inner.bytes().size(), pairKey);
    WipeKey(&pairKey);
    // The nonce travels in the clear after the bound fields; the receiver has to read it before it
    // can unwrap the key.
    inner.Bytes(nonce.data(), nonce.size());
    inner.Bytes(wrapped.data(), wrapped.size());
    SendReliable(id, inner.bytes(), now);
  }
}

void SessionEngine::SendJoinAccept(const Address& to, uint32_t nonce, uint32_t joiner,
                                   const BoxKey& joinKey) {
  // Everything after the nonce is sealed to the joiner's one-off key.
  SecretBytes body;
  {
    Writer b;
    // Room for the whole body at once, so no copy of it is left behind unwiped.
    b.bytes().reserve(64 + kMaxNameLength + members_.size() * (10 + sizeof(MemberKey)) +
                      players_.size() * (14 + 2 * kMaxNameLength));
    // The order of the fields from here on is the one HandleJoinAccept reads; the two must change
    // together.
    b.U32(joiner);
    b.U64(idKey_);
    MemberKey key = KeyBetween(kHostMember, joiner);
    KeyField(b, key);
    b.U32(desc_.flags);
    b.U32(desc_.maxPlayers);
    b.Name(desc_.sessionName);
    b.U8(static_cast<uint8_t>(members_.size()));
    for (const auto& [id, member] : members_) {
      b.U32(id);
      b.U32(member.address.ip);
      b.U16(member.address.port);
      // The joiner needs no key with itself. Its own entry carries zeros to keep all entries the
      // same length, and the receiver skips it.
      key = id == joiner ? MemberKey{} : KeyBetween(id, joiner);
      KeyField(b, key);
    }
    WipeKey(&key);
    b.U16(static_cast<uint16_t>(players_.size()));
    for (const auto& [id, player] : players_) {
      b.U32(id);
      b.U32(player.owner);
      b.U32(player.flags);
      b.Name(player.name.shortName);
      b.Name(player.name.longName);
    }
    // Swapping hands the buffer over without a copy, and SecretBytes wipes it on the way out of
    // this method.
    body.bytes.swap(b.bytes());
  }
  MemberKey seed;
  std::vector<uint8_t> sealed = SealTo(joinKey, body.bytes.data(), body.bytes.size(), OneOffSeed(&seed));
  WipeKey(&seed);
  // Sealing failed, so nothing is sent; the joiner's next repeat of its request tries again.
  if (sealed.empty()) return;
  Writer w = Start(kJoinAccept, token_, kHostMember);
  w.U32(nonce);
  w.Bytes(sealed.data(), sealed.size());
  SendRaw(to, w.bytes());
}

void SessionEngine::HandleJoinRefuse(const Address& from, uint64_t token, Reader& r) {
  uint32_t nonce, result;
  if (!r.U32(&nonce) || !r.U32(&result)) return;
  // The address, the token and the number of this attempt must all match, so a stray or late
  // refusal cannot end the join.
  if (state_ != State::kJoining || !(from == joinHost_) || token != token_ || nonce != joinNonce_)
    return;
  // Only the refusals a host gives are taken; anything else counts as no session.
  switch (result) {
    case DPERR_NONEWPLAYERS:
    case DPERR_CANTADDPLAYER:
    case DPERR_UNKNOWNAPPLICATION:
    case DPERR_NOSESSIONS:
      joinResult_ = result;
      break;
    default:
      joinResult_ = DPERR_NOSESSIONS;
  }
  // The reset clears the session but not joinResult_, so the reason set above can still be read
  // afterwards.
  ResetSession();
}

void SessionEngine::HandleJoinAccept(const Address& from, uint64_t token, Reader& r,
                                     uint32_t now) {
  if (state_ != State::kJoining || !(from == joinHost_) || token != token_) return;
  uint32_t nonce;
  if (!r.U32(&nonce) || nonce != joinNonce_) return;
  // A reply that does not open with this attempt's pair is dropped like any bad datagram;
  // the request goes on being sent until a good one comes or the join times out.
  SecretBytes body;
  if (!OpenSealed(joinPair_, r.rest(), r.left(), &body.bytes)) return;
  Reader b(body.bytes.data(), body.bytes.size());
  uint32_t memberId, flags, maxPlayers;
  uint64_t key;
  MemberKey ownKey;
  std::string name;
  uint8_t memberCount;
  if (!b.U32(&memberId) || !b.U64(&key) || !KeyField(b, &ownKey) || !b.U32(&flags) ||
      !b.U32(&maxPlayers) || !b.Name(&name) || !b.U8(&memberCount))
    return;
  if (memberId <= kHostMember) return;
  // Members and players are gathered in local tables and moved into place at the end. A body that
  // is cut short or inconsistent returns before that and leaves the join running.
  std::map<uint32_t, Member> members;
  members[kHostMember].address = from;
  members[kHostMember].key = ownKey;
  WipeKey(&ownKey);
  for (int i = 0; i < memberCount; ++i) {
    uint32_t id, ip;
    uint16_t port;
    const uint8_t* pairKey;
    if (!b.U32(&id) || !b.U32(&ip) || !b.U16(&port) || !b.Bytes(sizeof(MemberKey), &pairKey)) return;
    // Skipped only after all its fields have been read, so the reader stands at the next entry.
    if (id == memberId) continue;
    if (id == kHostMember) return;
    members[id].address = Address{ip, port};
    std::memcpy(members[id].key.data(), pairKey, sizeof(MemberKey));
  }
  uint16_t playerCount;
  if (!b.U16(&playerCount)) return;
  std::map<DPID, Player> players;
  for (int i = 0; i < playerCount; ++i) {
    DPID id;
    Player p;
    if (!b.U32(&id) || !b.U32(&p.owner) || !b.U32(&p.flags) || !b.Name(&p.name.shortName) ||
        !b.Name(&p.name.longName))
      return;
    // Zero and all ones are ids that NextPlayerId does not give out, and each player must belong
    // to a member in the list just read.
    if (id == 0 || id == 0xFFFFFFFFu || !members.count(p.owner)) return;
    p.flags &= DPPLAYER_SERVERPLAYER;
    players[id] = std::move(p);
  }
  // Silence is counted from the join on; left at their defaults, these times could make Tick drop
  // members straight away.
  for (auto& [id, member] : members) member.lastHeard = member.lastPing = now;
  auto it = std::find_if(found_.begin(), found_.end(),
                         [&](const auto& f) { return f.second.host == from && f.second.token == token; });
  // The accept does not carry the instance and application, so they come from the enumeration
  // entry. The flags, limit and name below are newer and replace the entry's.
  desc_ = it != found_.end() ? it->second.desc : SessionDesc{};
  desc_.flags = flags;
  desc_.maxPlayers = PlayerLimit(maxPlayers);
  desc_.sessionName = name;
  members_ = std::move(members);
  players_ = std::move(players);
  myId_ = memberId;
  idKey_ = key;
  // The pair has served its purpose. A repeated accept no longer reaches it, because the state is
  // open from here on.
  joinPair_.Wipe();
  state_ = State::kOpen;
  joinResult_ = DP_OK;
  lastPingRound_ = now;
  // Announce ourselves at once, so members that already know us count us as heard.
  for (auto& [id, member] : members_) {
    Writer ping = Start(kPing, token_, myId_);
    SendToMember(member, ping);
    member.lastPing = now;
  }
}

void SessionEngine::StartClose(uint32_t now) {
  // A join under way has no members to tell, so it is simply dropped.
  if (state_ == State::kJoining) {
    ResetSession();
    return;
  }
  if (state_ != State::kOpen) return;
  for (auto& [id, member] : members_) {
    Writer inner;
    inner.U8(kLeave);
    // The leave message needs its ack, so the session is kept in the closing state, where Tick
    // sends again and decides when to reset.
    SendReliable(id, inner.bytes(), now);
  }
  state_ = State::kClosing;
  closeStarted_ = now;
}

void SessionEngine::ResetSession() {
  // Ends in the idle state that Create and StartJoin require. The found sessions, the asynchronous
  // asking and the join result belong to no single session and are kept.
  state_ = State::kIdle;
  members_.clear();
  players_.clear();
  inbox_.clear();
  myId_ = 0;
  token_ = 0;
  WipeKey(&sessionSecret_);
  joinPair_.Wipe();
  // Ids after the host's are for joiners. They only go up during a session, so the id of a member
  // that left is not given to another.
  nextMemberId_ = kHostMember + 1;
  playerCounter_ = 0;
  hostGone_ = false;
  desc_ = SessionDesc{};
}

uint32_t SessionEngine::GetSessionDesc(SessionDesc* out) const {
  if (!out) return DPERR_INVALIDPARAMS;
  if (state_ != State::kOpen) return DPERR_NOCONNECTION;
  *out = desc_;
  // The stored count is not kept up to date; the caller gets one computed from the player table.
  out->currentPlayers = CurrentPlayers();
  return DP_OK;
}

uint32_t SessionEngine::SetSessionDesc(const SessionDesc& desc) {
  if (state_ != State::kOpen) return DPERR_NOCONNECTION;
  if (!IsHost()) return DPERR_ACCESSDENIED;
  // Only the flags, limit and name can change; the instance and application identify the session
  // and stay. Nothing is sent from here: later enumeration replies and join accepts carry the new
  // values.
  desc_.flags = desc.flags;
  desc_.maxPlayers = PlayerLimit(desc.maxPlayers);
  desc_.sessionName = Cut(desc.sessionName);
  return DP_OK;
}

uint32_t SessionEngine::GetCaps(Caps* caps) const {
  // The caller must fill in the size beforehand; any value but 40 is refused.
  if (!caps || caps->size != 40) return DPERR_INVALIDPARAMS;
  if (state_ != State::kOpen) return DPERR_NOCONNECTION;
  *caps = Caps{};
  caps->flags = (IsHost() ? DPCAPS_ISHOST : 0) | DPCAPS_GUARANTEEDSUPPORTED;
  caps->maxBufferSize = kMaxMessageSize;
  caps->maxQueueSize = static_cast<uint32_t>(kMaxInbox);
  caps->maxPlayers = desc_.maxPlayers;
  caps->hundredBaud = 100000;
  caps->latency = 0;
  caps->maxLocalPlayers = desc_.maxPlayers;
  caps->headerLength = static_cast<uint32_t>(kHeaderSize + 8);
  caps->timeout = settings_.silenceMs;
  return DP_OK;
}

// ---------------------------------------------------------------- players and messages

DPID SessionEngine::NextPlayerId() {
  for (;;) {
    ++playerCounter_;
    // The member's id goes in the upper half and its own count in the lower, so members pick ids
    // without asking each other: member 2's third player starts as 0x20003. As all members share
    // idKey_, scrambling keeps these distinct.
    DPID id = Scramble((myId_ << 16) | (playerCounter_ & 0xFFFF), idKey_);
    if (id != 0 && id != 0xFFFFFFFFu && !players_.count(id)) return id;
  }
}

void SessionEngine::SendPlayerCreate(uint32_t member, DPID id, const Player& player, uint32_t now) {
  Writer inner;
  inner.U8(kPlayerCreate);
  inner.U32(id);
  // Other flags, such as the one that marks a local player, mean something on this machine only
  // and are not sent.
  inner.U32(player.flags & DPPLAYER_SERVERPLAYER);
  inner.Name(player.name.shortName);
  inner.Name(player.name.longName);
  // The player data (it carries the password) go to the session's host alone.
  if (member == kHostMember) {
    inner.U16(static_cast<uint16_t>(player.data.size()));
    inner.Bytes(player.data.data(), player.data.size());
  } else {
    // The length is written even when no data follows, because the receiver reads it in either
    // case.
    inner.U16(0);
  }
  SendReliable(member, inner.bytes(), now);
}

uint32_t SessionEngine::CreatePlayer(DPID* id, const PlayerName& name, const void* data,
                                     uint32_t size, uint32_t flags, uint32_t now) {
  if (!id || (size > 0 && !data) || size > kMaxPlayerData) return DPERR_INVALIDPARAMS;
  if (flags & ~DPPLAYER_SERVERPLAYER) return DPERR_INVALIDFLAGS;
  if (state_ != State::kOpen) return DPERR_NOCONNECTION;
  if (flags & DPPLAYER_SERVERPLAYER) {
    if (!IsHost()) return DPERR_ACCESSDENIED;
    // A session has at most one server player, and only the host may make it.
    for (const auto& [pid, player] : players_)
      if (player.flags & DPPLAYER_SERVERPLAYER) return DPERR_CANTCREATEPLAYER;
  }
  if (CurrentPlayers() >= desc_.maxPlayers) return DPERR_CANTADDPLAYER;
  // Only 16 bits of the counter go into an id, so counting further would produce the same ids
  // again.
  if (playerCounter_ >= 0xFFFF) return DPERR_CANTCREATEPLAYER;
  Player p;
  p.owner = myId_;
  p.flags = flags;
  p.name = PlayerName{Cut(name.shortName), Cut(name.longName)};
  if (size > 0) p.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  DPID newId = NextPlayerId();
  // Sent before the move below, which empties p.
  for (const auto& [member, m] : members_) SendPlayerCreate(member, newId, p, now);
  players_[newId] = std::move(p);
  *id = newId;
  return DP_OK;
}

uint32_t SessionEngine::DestroyPlayer(DPID id, uint32_t now) {
  if (state_ != State::kOpen) return DPERR_NOCONNECTION;
  auto it = players_.find(id);
  // Only the member that owns a player may destroy it; the receivers check the same when the
  // message arrives.
  if (it == players_.end() || it->second.owner != myId_) return DPERR_INVALIDPLAYER;
  players_.erase(it);
  for (const auto& [member, m] : members_) {
    Writer inner;
    inner.U8(kPlayerDestroy);
    inner.U32(id);
    SendReliable(member, inner.bytes(), now);
  }
  // What was still queued for it goes with it.
  std::erase_if(inbox_, [id](const Message& m) { return m.to == id; });
  return DP_OK;
}

std::vector<SessionEngine::PlayerInfo> SessionEngine::Players() const {
  std::vector<PlayerInfo> out;
  if (state_ != State::kOpen) return out;
  for (const auto& [id, player] : players_)
    out.push_back({id, player.name, player.flags | (player.owner == myId_ ? DPPLAYER_LOCAL : 0)});
  return out;
}

void SessionEngine::Push(Message message) {
  // A full queue drops the newest message and keeps the older ones. This holds for guaranteed
  // messages too, since the channel may already have acknowledged them.
  if (inbox_.size() >= kMaxInbox) {
    DebugPrintf("net: receive queue full, a message from %x dropped\n", message.from);
    return;
  }
  inbox_.push_back(std::move(message));
}

void SessionEngine::Deliver(DPID from, DPID to, const uint8_t* data, size_t size) {
  if (to != DPID_ALLPLAYERS) {
    auto it = players_.find(to);
    // Handles local recipients only; Send takes care of the members that own the others. A player
    // gets no message from itself.
    if (it == players_.end() || it->second.owner != myId_ || to == from) return;
    Push(Message{from, to, std::vector<uint8_t>(data, data + size)});
    return;
  }
  // Each local player gets a copy of its own with its own id as the recipient, so Receive can
  // filter by player and DestroyPlayer can clear one player's messages.
  for (const auto& [id, player] : players_)
    if (player.owner == myId_ && id != from)
      Push(Message{from, id, std::vector<uint8_t>(data, data + size)});
}

uint32_t SessionEngine::Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size,
                             uint32_t now) {
  if ((size > 0 && !data)) return DPERR_INVALIDPARAMS;
  if (flags & ~DPSEND_GUARANTEED) return DPERR_INVALIDFLAGS;
  if (state_ != State::kOpen) return DPERR_NOCONNECTION;
  if (size > kMaxMessageSize) return DPERR_SENDTOOBIG;
  auto sender = players_.find(from);
  // A caller can only send in the name of a player made on this machine.
  if (sender == players_.end() || sender->second.owner != myId_) return DPERR_INVALIDPLAYER;
  if (to == from) return DPERR_INVALIDPLAYER;
  std::vector<uint32_t> recipients;  // members
  if (to == DPID_ALLPLAYERS) {
    for (const auto& [member, m] : members_)
      for (const auto& [id, player] : players_)
        if (player.owner == member) {
          recipients.push_back(member);
          // One player is enough to list a member, and it is listed once: a member with three
          // players gets a single datagram, which its own Deliver copies to each of them. Members
          // without players get none.
          break;
        }
  } else {
    auto target = players_.find(to);
    if (target == players_.end()) return DPERR_INVALIDPLAYER;
    // A local target adds no member, so the message goes through Deliver below and never reaches
    // the wire.
    if (target->second.owner != myId_) recipients.push_back(target->second.owner);
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  Deliver(from, to, bytes, size);  // to the other local players, if any
  for (uint32_t member : recipients) {
    if (flags & DPSEND_GUARANTEED) {
      Writer inner;
      inner.U8(kAppData);
      inner.U32(from);
      inner.U32(to);
      inner.Bytes(bytes, size);
      // The kind byte, the two ids and the payload form one channel message, which HandleInner
      // takes apart again at the other end.
      SendReliable(member, inner.bytes(), now);
    } else {
      Writer w = Start(kData, token_, myId_);
      w.U32(from);
      w.U32(to);
      w.Bytes(bytes, size);
      // Sent once and not stored, so it may be lost or arrive out of order.
      SendToMember(members_[member], w);
    }
  }
  return DP_OK;
}

uint32_t SessionEngine::Receive(DPID* from, DPID* to, uint32_t flags, void* data, uint32_t* size) {
  if (!from || !to || !size) return DPERR_INVALIDPARAMS;
  if (flags & ~(DPRECEIVE_ALL | DPRECEIVE_TOPLAYER | DPRECEIVE_FROMPLAYER | DPRECEIVE_PEEK))
    return DPERR_INVALIDFLAGS;
  // Without a filter flag the first message matches, just as when all are asked for.
  const bool all = (flags & DPRECEIVE_ALL) || !(flags & (DPRECEIVE_TOPLAYER | DPRECEIVE_FROMPLAYER));
  auto it = std::find_if(inbox_.begin(), inbox_.end(), [&](const Message& m) {
    // With both filters set a message must pass both. The queue is searched from the front, so the
    // oldest match is taken.
    if (all) return true;
    if ((flags & DPRECEIVE_TOPLAYER) && m.to != *to) return false;
    if ((flags & DPRECEIVE_FROMPLAYER) && m.from != *from) return false;
    return true;
  });
  if (it == inbox_.end()) return DPERR_NOMESSAGES;
  const uint32_t length = static_cast<uint32_t>(it->bytes.size());
  // A null buffer or one too small gets the needed length back in *size; a caller that wants to
  // ask first and read afterwards must peek.
  if (!data || *size < length) {
    // The message is dropped (unless only peeked at), so a receive loop never stalls on it.
    *size = length;
    if (!(flags & DPRECEIVE_PEEK)) inbox_.erase(it);
    return DPERR_BUFFERTOOSMALL;
  }
  if (length > 0) std::memcpy(data, it->bytes.data(), length);
  *size = length;
  *from = it->from;
  *to = it->to;
  // Comes last, because the bytes and ids above are still read from the entry.
  if (!(flags & DPRECEIVE_PEEK)) inbox_.erase(it);
  return DP_OK;
}

// ---------------------------------------------------------------- reliable channels

void SessionEngine::SendReliable(uint32_t member, const std::vector<uint8_t>& inner, uint32_t now) {
  // A member that has been removed is passed over silently, so callers need not check first.
  auto it = members_.find(member);
  if (it == members_.end()) return;
  Channel& ch = it->second.channel;
  Writer w = Start(kReliable, token_, myId_);
  w.U32(ch.nextSeq);
  w.Bytes(inner.data(), inner.size());
  AppendTag(&w.bytes(), it->second.key);
  // The finished datagram is stored with its tag and sequence number, so Tick can send it again
  // unchanged until HandleAck drops it.
  ch.unacked.push_back(Outgoing{ch.nextSeq++, w.bytes(), now});
  SendRaw(it->second.address, ch.unacked.back().datagram);
}

void SessionEngine::HandleReliable(uint32_t member, Reader& r, uint32_t now) {
  uint32_t seq;
  // The extra 64 bytes leave room for the kind and id fields in front of a payload of full size.
  if (!r.U32(&seq) || r.left() == 0 || r.left() > kMaxMessageSize + 64) return;
  Member& m = members_[member];
  Channel& ch = m.channel;
  std::vector<std::vector<uint8_t>> ready;
  // The next message in order also releases those waiting behind it. With 4 delivered and 6 and 7
  // held early, the arrival of 5 makes 5, 6 and 7 ready in that order and moves delivered to 7.
  if (seq == ch.delivered + 1) {
    ready.emplace_back(r.rest(), r.rest() + r.left());
    ++ch.delivered;
    for (auto e = ch.early.find(ch.delivered + 1); e != ch.early.end();
         e = ch.early.find(ch.delivered + 1)) {
      ready.push_back(std::move(e->second));
      ch.early.erase(e);
      ++ch.delivered;
    }
  } else if (seq > ch.delivered && seq - ch.delivered <= kMaxEarly) {
    // A message that arrives early a second time changes nothing, since emplace keeps the first
    // copy. Anything older than the window's start or beyond its end is not stored.
    ch.early.emplace(seq, std::vector<uint8_t>(r.rest(), r.rest() + r.left()));
  }
  // Duplicates and early messages are acknowledged as well: the sender may be repeating because an
  // ack was lost. This must come before the messages are handled, since a leave among them removes
  // the member that m refers to.
  Writer ack = Start(kAck, token_, myId_);
  ack.U32(ch.delivered);
  SendToMember(m, ack);
  for (const std::vector<uint8_t>& inner : ready) {
    if (!members_.count(member)) break;  // it left
    HandleInner(member, inner.data(), inner.size(), now);
  }
}

void SessionEngine::HandleAck(uint32_t member, Reader& r) {
  uint32_t upTo;
  if (!r.U32(&upTo)) return;
  Channel& ch = members_[member].channel;
  // An ack covers everything up to its number, so one that gets through makes up for lost earlier
  // ones: an ack of 7 clears 5, 6 and 7.
  while (!ch.unacked.empty() && static_cast<int32_t>(upTo - ch.unacked.front().seq) >= 0)
    ch.unacked.pop_front();
}

void SessionEngine::HandleInner(uint32_t member, const uint8_t* data, size_t size, uint32_t now) {
  Reader r(data, size);
  uint8_t kind;
  if (!r.U8(&kind)) return;
  switch (kind) {
    case kNewMember: {
      uint32_t id, ip;
      uint16_t port;
      const uint8_t *nonceBytes, *wrapped;
      if (!r.U32(&id) || !r.U32(&ip) || !r.U16(&port)) return;
      // The length of the kind, id, address and port read so far. AnnounceNewMember bound exactly
      // these bytes to the key, so UnwrapKey must be given the same ones.
      const size_t fieldsSize = size - r.left();
      if (!r.Bytes(kWrapNonceSize, &nonceBytes) || !r.Bytes(kWrappedKeySize, &wrapped) || r.left() != 0)
        return;
      // Only the host admits members.
      if (member != kHostMember || id <= kHostMember || id == myId_ || members_.count(id)) return;
      if (members_.size() + 1 >= kMaxMembers) return;
      // The pair key opens only with the key we share with the host, for these fields.
      WrapNonce nonce;
      std::memcpy(nonce.data(), nonceBytes, nonce.size());
      MemberKey pairKey;
      // Opened before the member is entered, so a key that fails leaves no half-made entry in the
      // table.
      if (!UnwrapKey(members_[kHostMember].key, nonce, data, fieldsSize, wrapped, &pairKey)) return;
      Member& m = members_[id];
      m.address = Address{ip, port};
      m.key = pairKey;
      WipeKey(&pairKey);
      m.lastHeard = m.lastPing = now;
      // The newcomer knows the players of the host's list; what changed among ours since
      // then it learns here: the players it lacks, then the list of those we have.
      Writer list;
      list.U8(kPlayerList);
      std::vector<DPID> own;
      for (const auto& [pid, player] : players_)
        if (player.owner == myId_) {
          SendPlayerCreate(id, pid, player, now);
          own.push_back(pid);
        }
      list.U16(static_cast<uint16_t>(own.size()));
      for (DPID pid : own) list.U32(pid);
      // The list goes over the same channel after the creates, so the newcomer has the players
      // before it compares them with the list.
      SendReliable(id, list.bytes(), now);
      return;
    }
    case kPlayerList: {
      uint16_t count;
      if (!r.U16(&count)) return;
      std::vector<DPID> listed(count);
      for (DPID& pid : listed)
        if (!r.U32(&pid)) return;
      // A player of the sender that is not listed was destroyed before it knew us.
      for (auto p = players_.begin(); p != players_.end();) {
        // Only the sender's own players are compared; its list says nothing about those of other
        // members.
        if (p->second.owner == member && std::find(listed.begin(), listed.end(), p->first) == listed.end()) {
          Push(Message{DPID_SYSMSG, DPID_ALLPLAYERS, MakeDestroyPlayerMessage(p->first, p->second.flags)});
          p = players_.erase(p);
        } else {
          ++p;
        }
      }
      return;
    }
    case kPlayerCreate: {
      DPID id;
      Player p;
      uint16_t dataSize;
      const uint8_t* bytes;
      if (!r.U32(&id) || !r.U32(&p.flags) || !r.Name(&p.name.shortName) ||
          !r.Name(&p.name.longName) || !r.U16(&dataSize) || !r.Bytes(dataSize, &bytes))
        return;
      // A player already known is ignored without an event. That is the normal case when a
      // newcomer got the player in the join accept and hears of it again from its owner.
      if (id == 0 || id == 0xFFFFFFFFu || players_.count(id)) return;
      if (players_.size() >= kMaxKnownPlayers) return;
      // The owner is the member whose key verified the datagram, not a field that the sender could
      // fill in.
      p.owner = member;
      p.flags &= DPPLAYER_SERVERPLAYER;
      // Only the host's player may be the server player; from another member the player is
      // accepted without the flag.
      if (p.flags && member != kHostMember) p.flags = 0;
      p.data.assign(bytes, bytes + dataSize);
      players_[id] = p;
      // Keeps the host's DropPlayerless from removing this member, even if the player is destroyed
      // later.
      members_[member].madePlayer = true;
      Push(Message{DPID_SYSMSG, DPID_ALLPLAYERS,
                   MakeCreatePlayerMessage(id, CurrentPlayers(), p.flags, p.name, p.data)});
      return;
    }
    case kPlayerDestroy: {
      DPID id;
      if (!r.U32(&id)) return;
      auto it = players_.find(id);
      if (it == players_.end() || it->second.owner != member) return;
      // Copied out before the erase, because the message to the local players still needs it.
      uint32_t flags = it->second.flags;
      players_.erase(it);
      Push(Message{DPID_SYSMSG, DPID_ALLPLAYERS, MakeDestroyPlayerMessage(id, flags)});
      return;
    }
    case kAppData: {
      DPID from, to;
      if (!r.U32(&from) || !r.U32(&to)) return;
      auto it = players_.find(from);
      // A member can speak only for its own players.
      if (it == players_.end() || it->second.owner != member) return;
      Deliver(from, to, r.rest(), r.left());
      return;
    }
    case kLeave:
      RemoveMember(member);
      return;
    case kMemberGone: {
      uint32_t id;
      if (!r.U32(&id)) return;
      // Only the host may report another member as gone, and never itself or the receiver.
      if (member == kHostMember && id != kHostMember && id != myId_) RemoveMember(id);
      return;
    }
    default:
      return;
  }
}

void SessionEngine::HandleData(uint32_t member, const uint8_t* data, size_t size) {
  Reader r(data, size);
  DPID from, to;
  // The same ownership rule as for guaranteed data, on the path that has no sequence number and no
  // ack.
  if (!r.U32(&from) || !r.U32(&to) || r.left() > kMaxMessageSize) return;
  auto it = players_.find(from);
  if (it == players_.end() || it->second.owner != member) return;
  Deliver(from, to, r.rest(), r.left());
}

// A joiner that makes no player holds a member's place for nothing: a flood of them would keep
// every real player out. The host drops it and tells the others.
void SessionEngine::DropPlayerless(uint32_t now) {
  // The ids are collected first, because RemoveMember erases from the map that this loop walks.
  std::vector<uint32_t> idle;
  for (const auto& [id, member] : members_)
    if (!member.madePlayer && NotBefore(now, member.admittedAt + settings_.playerlessMs))
      idle.push_back(id);
  for (uint32_t id : idle) {
    DebugPrintf("net: member %u made no player in %u ms, dropped\n", id, settings_.playerlessMs);
    RemoveMember(id);
    // The dropped member is no longer in the table, so only the remaining ones are told. Its
    // players need no message of their own: each receiver's RemoveMember clears them.
    for (const auto& [other, m] : members_) {
      Writer inner;
      inner.U8(kMemberGone);
      inner.U32(id);
      SendReliable(other, inner.bytes(), now);
    }
  }
}

void SessionEngine::RemoveMember(uint32_t member) {
  auto it = members_.find(member);
  if (it == members_.end()) return;
  // Takes the channel along with the member, so what it had not acknowledged is not sent again.
  members_.erase(it);
  if (member == kHostMember) hostGone_ = true;
  for (auto p = players_.begin(); p != players_.end();) {
    if (p->second.owner == member) {
      // The local players hear of each lost player as if its owner had destroyed it.
      Push(Message{DPID_SYSMSG, DPID_ALLPLAYERS, MakeDestroyPlayerMessage(p->first, p->second.flags)});
      p = players_.erase(p);
    } else {
      ++p;
    }
  }
}

// ---------------------------------------------------------------- datagrams and time

void SessionEngine::HandleDatagram(const Address& from, const uint8_t* data, size_t size,
                                   uint32_t now) {
  if (!data || size < kHeaderSize || size > kMaxDatagram) return;
  Reader r(data, size);
  Header h;
  if (!ReadHeader(r, &h)) return;
  // These five types come from machines that share no key with us yet, so they carry no tag and
  // each handler makes its own checks.
  switch (h.type) {
    case kEnumRequest:
      return HandleEnumRequest(from, r);
    case kEnumReply:
      return HandleEnumReply(from, h.token, r, now);
    case kJoinRequest:
      return HandleJoinRequest(from, h.token, r, now);
    case kJoinRefuse:
      return HandleJoinRefuse(from, h.token, r);
    case kJoinAccept:
      return HandleJoinAccept(from, h.token, r, now);
    default:
      break;
  }
  // Member traffic: the token must be the session's, the claimed sender the member that sits
  // at the datagram's source address, and the authenticator the one of the key we share with
  // it; nothing of the body is read before that.
  if (!IsMemberTraffic(h.type) || size < kHeaderSize + kTagSize) return;
  if (state_ != State::kOpen && state_ != State::kClosing) return;
  if (h.token != token_ || h.sender == myId_) return;
  auto it = members_.find(h.sender);
  if (it == members_.end() || !(it->second.address == from)) return;
  if (!TagValid(data, size, it->second.key)) return;
  // Set only once the tag is verified, so forged datagrams cannot keep a silent member in the
  // session.
  it->second.lastHeard = now;
  // Starts the reader again on the body alone, without the header in front and the tag at the end;
  // otherwise the tag would be taken for part of the message.
  r = Reader(data + kHeaderSize, size - kHeaderSize - kTagSize);
  switch (h.type) {
    case kReliable:
      return HandleReliable(h.sender, r, now);
    case kAck:
      return HandleAck(h.sender, r);
    case kData:
      // Plain data is dropped while closing, but reliable messages and acks are still handled, as
      // the close waits for them.
      if (state_ == State::kOpen) HandleData(h.sender, r.rest(), r.left());
      return;
    case kPing:
    // A ping has no body to act on; updating lastHeard above was its whole effect.
    default:
      return;
  }
}

void SessionEngine::Tick(uint32_t now) {
  if (asyncAsking_ && NotBefore(now, lastAsk_ + settings_.askIntervalMs))
    Ask(asyncApplication_, now);
  if (state_ == State::kJoining) {
    // The deadline counts from the first request and is checked before sending again, so repeats
    // do not extend it.
    if (NotBefore(now, joinStarted_ + settings_.joinTimeoutMs)) {
      ResetSession();
      joinResult_ = DPERR_NOSESSIONS;
      return;
    }
    if (NotBefore(now, lastJoinSend_ + kJoinResendMs)) {
      SendRaw(joinHost_, joinRequest_);
      lastJoinSend_ = now;
    }
    return;
  }
  if (state_ != State::kOpen && state_ != State::kClosing) return;
  std::vector<uint32_t> silent;
  for (auto& [id, member] : members_) {
    size_t resent = 0;
    for (Outgoing& out : member.channel.unacked) {
      // The queue is in sequence order, so the burst goes to the oldest messages, the ones that
      // hold up delivery at the receiver.
      if (resent == kResendBurst) break;
      if (NotBefore(now, out.sentAt + kResendMs)) {
        SendRaw(member.address, out.datagram);
        // Restarts the wait for this datagram alone; with a wait of 200 ms, one sent at 1000 is
        // due again at 1200.
        out.sentAt = now;
        ++resent;
      }
    }
    // While closing only the repeats matter: no pings go out and silence is not judged, since the
    // linger time ends the wait anyway.
    if (state_ != State::kOpen) continue;
    if (NotBefore(now, member.lastPing + settings_.pingIntervalMs)) {
      Writer ping = Start(kPing, token_, myId_);
      SendToMember(member, ping);
      member.lastPing = now;
    }
    // Removal waits until the loop is over, as erasing here would invalidate the iteration.
    if (NotBefore(now, member.lastHeard + settings_.silenceMs)) silent.push_back(id);
  }
  for (uint32_t id : silent) {
    DebugPrintf("net: member %u silent for %u ms, removed\n", id, settings_.silenceMs);
    RemoveMember(id);
  }
  if (IsHost()) DropPlayerless(now);
  if (state_ == State::kClosing) {
    // Also true without any members, so a session with nobody else in it ends on the first Tick
    // after StartClose.
    bool acked = std::all_of(members_.begin(), members_.end(),
                             [](const auto& m) { return m.second.channel.unacked.empty(); });
    // The linger time limits the wait for a member that has vanished and will never acknowledge
    // the leave message.
    if (acked || NotBefore(now, closeStarted_ + settings_.lingerMs)) ResetSession();
  }
}

}  // namespace dp
