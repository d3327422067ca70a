#pragma once
// The session protocol of one DirectPlay object, without threads or clocks of its own: the
// object feeds it received datagrams and the time, and it sends through its link. Members of a
// session know each other's addresses and talk peer to peer; the creator answers enumeration
// and admits joiners; a member's players, their removal and guaranteed sends travel on
// per-member reliable channels; keep-alive pings find members that went silent. Every member
// datagram carries an authenticator under the key its two ends share (member_keys.h); the
// host makes those keys and hands each member its own in the join's reply, sealed to the
// one-off key the joiner asked with, and each pair key to a member already there encrypted
// under the key that member shares with it (sealed_keys.h): no key crosses the wire in the
// clear.

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/net/dp_types.h"
#include "platform/net/member_keys.h"
#include "platform/net/sealed_keys.h"
#include "platform/net/settings.h"
#include "platform/net/wire.h"

namespace dp {

// Where the engine's datagrams go.
class Link {
 public:
  virtual ~Link() = default;
  virtual void SendTo(const Address& to, const uint8_t* data, size_t size) = 0;
  // Moves the link to the first free port of [base, base + count); false when none is free.
  virtual bool BindHostPort(uint16_t base, int count) = 0;
};

// splitmix64: the engine's source of tokens, GUIDs and id keys.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();

 private:
  uint64_t state_;
};

class SessionEngine {
 public:
  // keySeed: where the session keys come from (a secure seed outside tests). secureKeys: the
  // one-off keys of joins come from the system's secure source too; without it they follow
  // keySeed, so one seed gives one run.
  SessionEngine(Link* link, const NetSettings& settings, uint64_t seed, const MemberKey& keySeed,
                bool secureKeys);

  // Datagrams and time.
  void HandleDatagram(const Address& from, const uint8_t* data, size_t size, uint32_t now);
  void Tick(uint32_t now);

  // Enumeration. Ask sends a request to every target; Found lists the replies heard at or
  // after `since` for the application (zero: any).
  void SetTargets(const std::vector<Address>& targets) { targets_ = targets; }
  void Ask(const Guid& application, uint32_t now);
  void SetAsyncAsking(bool on, const Guid& application, uint32_t now);
  std::vector<SessionDesc> Found(const Guid& application, uint32_t since, bool availableOnly,
                                 uint32_t now) const;
  bool WasHeardSince(uint32_t since, uint32_t now) const;

  // Sessions.
  uint32_t Create(const SessionDesc& desc, uint32_t now);
  // Starts a join; DP_OK means under way (JoinPending until accepted or refused).
  uint32_t StartJoin(const SessionDesc& desc, uint32_t now);
  bool JoinPending() const { return state_ == State::kJoining; }
  uint32_t JoinResult() const { return joinResult_; }
  void StartClose(uint32_t now);
  bool Closing() const { return state_ == State::kClosing; }
  bool IsOpen() const { return state_ == State::kOpen; }
  bool IsIdle() const { return state_ == State::kIdle; }
  bool IsHost() const { return state_ == State::kOpen && myId_ == kHostMember; }

  uint32_t GetSessionDesc(SessionDesc* out) const;
  uint32_t SetSessionDesc(const SessionDesc& desc);
  uint32_t GetCaps(Caps* caps) const;

  // Players and messages.
  uint32_t CreatePlayer(DPID* id, const PlayerName& name, const void* data, uint32_t size,
                        uint32_t flags, uint32_t now);
  uint32_t DestroyPlayer(DPID id, uint32_t now);
  struct PlayerInfo {
    DPID id;
    PlayerName name;
    uint32_t flags;  // DPPLAYER_SERVERPLAYER, DPPLAYER_LOCAL
  };
  std::vector<PlayerInfo> Players() const;
  uint32_t Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size, uint32_t now);
  uint32_t Receive(DPID* from, DPID* to, uint32_t flags, void* data, uint32_t* size);

  // For tests and tools: members this one knows (itself included).
  size_t MemberCount() const { return state_ == State::kOpen ? members_.size() + 1 : 0; }
  void Identity(uint64_t* token, uint32_t* member) const {
    *token = IsOpen() ? token_ : 0;
    *member = IsOpen() ? myId_ : 0;
  }
  bool KeySharedWith(uint32_t member, MemberKey* key) const {
    auto it = members_.find(member);
    if (!IsOpen() || it == members_.end()) return false;
    *key = it->second.key;
    return true;
  }

 private:
  static constexpr uint32_t kHostMember = 1;
  enum class State { kIdle,
                     kJoining,
                     kOpen,
                     kClosing };

  struct Outgoing {
    uint32_t seq;
    std::vector<uint8_t> datagram;
    uint32_t sentAt;
  };
  struct Channel {
    uint32_t nextSeq = 1;
    std::deque<Outgoing> unacked;
    uint32_t delivered = 0;
    std::map<uint32_t, std::vector<uint8_t>> early;
  };
  struct Member {
    Address address;
    MemberKey key{};  // shared with this member: it signs both directions
    BoxKey joinKey{};  // the host's: the public key the member joined with
    uint32_t lastHeard = 0;
    uint32_t lastPing = 0;
    uint32_t admittedAt = 0;  // the host's time of its join
    bool madePlayer = false;
    Channel channel;
  };
  struct Player {
    uint32_t owner;
    uint32_t flags;
    PlayerName name;
    std::vector<uint8_t> data;
  };
  struct Message {
    DPID from, to;
    std::vector<uint8_t> bytes;
  };
  struct FoundSession {
    SessionDesc desc;
    Address host;
    uint64_t token;
    uint32_t heardAt;
  };

  void SendRaw(const Address& to, const std::vector<uint8_t>& bytes);
  // Signs a member datagram with the key shared with the member and sends it there.
  void SendToMember(const Member& member, wire::Writer& datagram);
  // The host's key between two members (the host itself is member 1).
  MemberKey KeyBetween(uint32_t a, uint32_t b) const;
  // The seed of a one-off key pair: null for the secure source, else the next of keys_.
  const MemberKey* OneOffSeed(MemberKey* storage);
  void SendJoinAccept(const Address& to, uint32_t nonce, uint32_t joiner, const BoxKey& joinKey);
  void AnnounceNewMember(uint32_t joiner, const Address& at, uint32_t now);
  void DropPlayerless(uint32_t now);
  void SendReliable(uint32_t member, const std::vector<uint8_t>& inner, uint32_t now);
  void SendPlayerCreate(uint32_t member, DPID id, const Player& player, uint32_t now);
  void HandleEnumRequest(const Address& from, wire::Reader& r);
  void HandleEnumReply(const Address& from, uint64_t token, wire::Reader& r, uint32_t now);
  void HandleJoinRequest(const Address& from, uint64_t token, wire::Reader& r, uint32_t now);
  void HandleJoinRefuse(const Address& from, uint64_t token, wire::Reader& r);
  void HandleJoinAccept(const Address& from, uint64_t token, wire::Reader& r, uint32_t now);
  void HandleReliable(uint32_t member, wire::Reader& r, uint32_t now);
  void HandleInner(uint32_t member, const uint8_t* data, size_t size, uint32_t now);
  void HandleAck(uint32_t member, wire::Reader& r);
  void HandleData(uint32_t member, const uint8_t* data, size_t size);
  void Deliver(DPID from, DPID to, const uint8_t* data, size_t size);
  void RemoveMember(uint32_t member);
  void ResetSession();
  uint32_t CurrentPlayers() const { return static_cast<uint32_t>(players_.size()); }
  DPID NextPlayerId();
  void Push(Message message);

  Link* link_;
  NetSettings settings_;
  SeededRandom random_;
  KeyMaker keys_;
  bool secureKeys_;
  uint64_t wrapCounter_ = 0;  // the nonces of wrapped keys: never one twice
  std::vector<Address> targets_;

  std::map<Guid, FoundSession> found_;
  bool asyncAsking_ = false;
  Guid asyncApplication_;
  uint32_t lastAsk_ = 0;
  uint32_t lastHeard_ = 0;
  bool heardAny_ = false;

  State state_ = State::kIdle;
  SessionDesc desc_;
  uint64_t token_ = 0;
  uint64_t idKey_ = 0;
  MemberKey sessionSecret_{};  // the host's: every member key derives from it
  uint32_t myId_ = 0;
  uint32_t nextMemberId_ = kHostMember + 1;
  uint32_t playerCounter_ = 0;
  bool hostGone_ = false;
  std::map<uint32_t, Member> members_;  // every other member
  std::map<DPID, Player> players_;      // every player, local ones too
  std::deque<Message> inbox_;
  uint32_t lastPingRound_ = 0;

  // Joining.
  Address joinHost_;
  uint32_t joinNonce_ = 0;
  uint32_t joinStarted_ = 0;
  uint32_t lastJoinSend_ = 0;
  uint32_t joinResult_ = DP_OK;
  std::vector<uint8_t> joinRequest_;
  JoinPair joinPair_;  // this attempt's: the host seals its reply to the public half
  // Closing.
  uint32_t closeStarted_ = 0;
};

}  // namespace dp
