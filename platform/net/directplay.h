#pragma once
// Our DirectPlay-style session object: providers, sessions (create, enumerate, join), players,
// sends and receives with system messages, caps and session records. Two forms:
// - the UDP form (DirectPlayCreate): one UDP socket and an I/O thread per object, which keeps
//   answering peers while the caller is busy (a level loading);
// - the manual-pump form (MemoryNetwork::Create): no thread; the owner calls Pump(now) with
//   the object's own clock, so an in-memory network runs deterministically.
// Every call is safe from any thread; callbacks run on the caller's thread with no lock held.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/dp_types.h"
#include "platform/net/session_engine.h"
#include "platform/net/settings.h"

namespace dp {

// What an object sends through and receives from.
class Transport : public Link {
 public:
  // The next received datagram; false when there is none.
  virtual bool Next(Address* from, std::vector<uint8_t>* bytes) = 0;
  // Sends what the impairment held back and is due by now.
  virtual void Flush(uint32_t) {}
  // Blocks up to ms for a datagram to arrive (the UDP form's I/O thread).
  virtual void Wait(int ms) { (void)ms; }
};

class DirectPlay {
 public:
  struct Form {
    bool ioThread = false;                      // the UDP form
    std::function<uint32_t()> clock;            // the object's milliseconds (UDP form)
    std::function<void(uint32_t ms)> passTime;  // lets time pass while a call waits
    bool secureKeys = false;                    // session keys from the system's secure source, not the seed
  };
  DirectPlay(std::unique_ptr<Transport> transport, const NetSettings& settings, uint64_t seed,
             Form form);
  // Release: a session still open is closed (leave notices, linger), the thread stopped.
  ~DirectPlay();
  DirectPlay(const DirectPlay&) = delete;
  DirectPlay& operator=(const DirectPlay&) = delete;

  uint32_t Open(const SessionDesc& desc, uint32_t flags);
  uint32_t Close();
  uint32_t EnumSessions(const SessionDesc& desc, uint32_t timeout, EnumSessionsCallback callback,
                        void* context, uint32_t flags);
  uint32_t EnumPlayers(const Guid* instance, EnumPlayersCallback callback, void* context,
                       uint32_t flags);
  // DPPLAYER_SERVERPLAYER and DPPLAYER_LOCAL of a player of the session.
  uint32_t GetPlayerFlags(DPID id, uint32_t* flags);
  uint32_t CreatePlayer(DPID* id, const PlayerName* name, void* event, const void* data,
                        uint32_t size, uint32_t flags);
  uint32_t DestroyPlayer(DPID id);
  uint32_t Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size);
  // A message too big for the buffer answers DPERR_BUFFERTOOSMALL with its size in *size and
  // is dropped (unless DPRECEIVE_PEEK), so a receive loop goes on with the next one.
  uint32_t Receive(DPID* from, DPID* to, uint32_t flags, void* data, uint32_t* size);
  uint32_t GetCaps(Caps* caps, uint32_t flags);
  uint32_t GetSessionDesc(SessionDesc* desc);
  uint32_t SetSessionDesc(const SessionDesc& desc, uint32_t flags);
  // Points enumeration at the one host of a compound address (its DPAID_INet text
  // "a.b.c.d[:port]"; without a port every port of the host range is asked).
  uint32_t InitializeConnection(const void* address, uint32_t size, uint32_t flags);

  // Manual-pump form: processes what arrived and what is due at now (the object's clock).
  void Pump(uint32_t now);
  // Members of the open session, itself included (0 without a session).
  size_t MemberCount();
  // For tests and tools: the session's token and this object's member id (0 without one).
  void Identity(uint64_t* token, uint32_t* member);
  // For tests and tools: the key this object shares with a member of its session (false
  // without one), so a test can sign what it puts on the wire in the member's name.
  bool KeySharedWith(uint32_t member, MemberKey* key);

 private:
  uint32_t Now();
  // Lets time pass, with the lock released, until done() or ms have passed.
  void WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, uint32_t ms);
  void Step(uint32_t now);
  void IoLoop();

  struct State;
  std::unique_ptr<State> s_;
};

uint32_t DirectPlayEnumerate(EnumProvidersCallback callback, void* context);
// The UDP form, with the settings from the environment or the ones given. Providers other
// than DPSPGUID_TCPIP answer DPERR_UNAVAILABLE.
uint32_t DirectPlayCreate(const Guid& provider, std::unique_ptr<DirectPlay>* out);
uint32_t DirectPlayCreate(const Guid& provider, const NetSettings& settings,
                          std::unique_ptr<DirectPlay>* out);

}  // namespace dp
