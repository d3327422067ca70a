/*
 * Wraps a SessionEngine and its transport behind one mutex, so callers and the I/O thread take
 * turns. Time and datagrams reach the engine through Step, run either by IoLoop on the object's
 * own thread or by Pump from the owner. Calls that must wait for the network (Open to join, Close,
 * a synchronous EnumSessions) start something in the engine and then sit in WaitUntil, which gives
 * up the lock so that Step can run. Enumeration callbacks get copies taken under the lock and run
 * after it is released.
 */
#include "platform/net/directplay.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/net/compound_address.h"

namespace dp {

struct DirectPlay::State {
  State(std::unique_ptr<Transport> t, const NetSettings& settings, uint64_t seed, Form f)
      : transport(std::move(t)),
        engine(transport.get(), settings, seed, f.secureKeys ? SecureKeySeed() : KeySeedOf(seed), f.secureKeys),
        settings(settings),
        form(std::move(f)) {}
  std::mutex mutex;
  // Declared before engine, which keeps the raw pointer: members are destroyed in reverse order,
  // so the transport outlives the engine.
  std::unique_ptr<Transport> transport;
  SessionEngine engine;
  NetSettings settings;
  // Must stay declared after engine. Members are initialized in declaration order, and the
  // engine's initializer reads f.secureKeys before std::move(f) empties f into this field.
  Form form;
  // The time of the last Pump, which serves as the clock when the form supplies none.
  uint32_t manualNow = 0;
  bool connectionSet = false;
  std::atomic<bool> stop{false};
  std::thread io;
};

DirectPlay::DirectPlay(std::unique_ptr<Transport> transport, const NetSettings& settings,
                       uint64_t seed, Form form)
    : s_(std::make_unique<State>(std::move(transport), settings, seed, std::move(form))) {
  // Started in the body, when s_ is complete, because IoLoop uses it at once.
  if (s_->form.ioThread) s_->io = std::thread([this] { IoLoop(); });
}

DirectPlay::~DirectPlay() {
  // Close comes before stop: in the UDP form the I/O thread has to keep stepping the engine while
  // Close waits out the linger. The join then ensures that IoLoop is finished with s_ before it is
  // freed.
  Close();
  s_->stop = true;
  if (s_->io.joinable()) s_->io.join();
}

// Reads manualNow, which Pump writes, so call it with the mutex held.
uint32_t DirectPlay::Now() { return s_->form.clock ? s_->form.clock() : s_->manualNow; }

void DirectPlay::Step(uint32_t now) {
  Address from;
  std::vector<uint8_t> bytes;
  // Bounded, so a flood cannot keep the object from its timers.
  for (int i = 0; i < 4096 && s_->transport->Next(&from, &bytes); ++i)
    s_->engine.HandleDatagram(from, bytes.data(), bytes.size(), now);
  // Timers run after the waiting datagrams, so a reply that has already arrived counts before a
  // timeout is judged. The transport's flush is last, to let out whatever this step sent that is
  // already due.
  s_->engine.Tick(now);
  s_->transport->Flush(now);
}

void DirectPlay::Pump(uint32_t now) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  // With an I/O thread, IoLoop does the stepping and a pump from outside is ignored.
  if (s_->form.ioThread) return;
  s_->manualNow = now;
  Step(now);
}

void DirectPlay::IoLoop() {
  while (!s_->stop) {
    // Waits without the mutex, so callers can get in during these up to 5 ms; the lock is held
    // just for the step.
    s_->transport->Wait(5);
    std::lock_guard<std::mutex> lock(s_->mutex);
    Step(Now());
  }
}

// Expects the lock held and returns with it held; done is also evaluated under it. Each round
// releases it, since the mutex is not recursive and both IoLoop and a passTime that calls Pump
// need to take it.
void DirectPlay::WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done,
                           uint32_t ms) {
  const uint32_t start = Now();
  // Unsigned subtraction keeps the elapsed time right when the clock wraps: start 0xFFFFFFF0 and
  // now 0x10 give 32 ms.
  while (!done() && Now() - start < ms) {
    lock.unlock();
    if (s_->form.passTime) s_->form.passTime(5);
    else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lock.lock();
    if (!s_->form.passTime && !s_->form.ioThread) break;  // nothing would ever move time
  }
}

uint32_t DirectPlay::Open(const SessionDesc& desc, uint32_t flags) {
  std::unique_lock<std::mutex> lock(s_->mutex);
  if (desc.size != 80) return DPERR_INVALIDPARAMS;
  if (flags == DPOPEN_CREATE) return s_->engine.Create(desc, Now());
  if (flags != DPOPEN_JOIN) return DPERR_INVALIDFLAGS;
  uint32_t result = s_->engine.StartJoin(desc, Now());
  if (result != DP_OK) return result;
  // Waits up to a second beyond joinTimeoutMs for the engine to settle the join itself. One still
  // pending after that is closed and reported as DPERR_NOSESSIONS, so the caller is not left with
  // a half-made join.
  WaitUntil(
      lock, [this] { return !s_->engine.JoinPending(); }, s_->settings.joinTimeoutMs + 1000);
  if (s_->engine.JoinPending()) {
    s_->engine.StartClose(Now());
    return DPERR_NOSESSIONS;
  }
  return s_->engine.JoinResult();
}

uint32_t DirectPlay::Close() {
  std::unique_lock<std::mutex> lock(s_->mutex);
  if (s_->engine.IsIdle()) return DPERR_NOCONNECTION;
  s_->engine.StartClose(Now());
  // The wait is bounded, so Close returns DP_OK even if the engine is still closing when the time
  // is up.
  WaitUntil(
      lock, [this] { return !s_->engine.Closing(); }, s_->settings.lingerMs + 100);
  return DP_OK;
}

uint32_t DirectPlay::EnumSessions(const SessionDesc& desc, uint32_t timeout,
                                  EnumSessionsCallback callback, void* context, uint32_t flags) {
  std::unique_lock<std::mutex> lock(s_->mutex);
  if (flags & ~(DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC |
                DPENUMSESSIONS_STOPASYNC))
    return DPERR_INVALIDFLAGS;
  if (flags & DPENUMSESSIONS_STOPASYNC) {
    s_->engine.SetAsyncAsking(false, desc.application, Now());
    return DP_OK;
  }
  if (!callback || desc.size != 80) return DPERR_INVALIDPARAMS;
  // Without DPENUMSESSIONS_ALL just the available sessions are asked for, also when flags is 0.
  const bool available = !(flags & DPENUMSESSIONS_ALL);
  // Each round reports the sessions found, then a null session with DPESC_TIMEDOUT. If the
  // callback answers true to that one, a synchronous enumeration searches again; an asynchronous
  // one does a single round per call and returns.
  for (;;) {
    std::vector<SessionDesc> found;
    if (flags & DPENUMSESSIONS_ASYNC) {
      s_->engine.SetAsyncAsking(true, desc.application, Now());
      found = s_->engine.Found(desc.application, Now() - s_->settings.asyncFreshMs, available, Now());
    } else {
      const uint32_t wait = timeout ? timeout : s_->settings.enumWaitMs;
      const uint32_t start = Now();
      // Asked twice, so one lost request or reply does not hide a session.
      s_->engine.Ask(desc.application, start);
      // The predicate is never true, so this sleeps through the first half. The second wait
      // measures from start: with wait 101, the first takes about 50 ms and the second ends once
      // 101 ms have passed in total.
      WaitUntil(
          lock, [] { return false; }, wait / 2);
      s_->engine.Ask(desc.application, Now());
      WaitUntil(
          lock, [&] { return Now() - start >= wait; }, wait - wait / 2);
      found = s_->engine.Found(desc.application, start, available, Now());
    }
    // The callback may call back into this object, which would deadlock under the lock. found is a
    // local copy, so it stays valid meanwhile.
    lock.unlock();
    uint32_t t = timeout;
    for (const SessionDesc& session : found)
      if (!callback(&session, &t, 0, context)) return DP_OK;
    // Reset, so what a session callback wrote to t is dropped. The timeout callback alone can
    // choose the length of the next round; writing 0 there selects enumWaitMs.
    t = timeout;
    if (!callback(nullptr, &t, DPESC_TIMEDOUT, context) || (flags & DPENUMSESSIONS_ASYNC))
      return DP_OK;
    timeout = t;
    lock.lock();
  }
}

uint32_t DirectPlay::EnumPlayers(const Guid* instance, EnumPlayersCallback callback, void* context,
                                 uint32_t flags) {
  std::vector<SessionEngine::PlayerInfo> players;
  {
    std::lock_guard<std::mutex> lock(s_->mutex);
    if (!callback) return DPERR_INVALIDPARAMS;
    if (instance) return DPERR_UNSUPPORTED;  // the players of a session not joined
    if (flags & ~(DPENUMPLAYERS_LOCAL | DPENUMPLAYERS_REMOTE | DPENUMPLAYERS_SERVERPLAYER))
      return DPERR_INVALIDFLAGS;
    if (!s_->engine.IsOpen()) return DPERR_NOCONNECTION;
    players = s_->engine.Players();
  }
  // Works on the copy, so a callback may destroy players or send. The filters narrow one another:
  // LOCAL with SERVERPLAYER reports a server player only if it is local.
  for (const auto& p : players) {
    const bool local = p.flags & DPPLAYER_LOCAL;
    if ((flags & DPENUMPLAYERS_LOCAL) && !local) continue;
    if ((flags & DPENUMPLAYERS_REMOTE) && local) continue;
    if ((flags & DPENUMPLAYERS_SERVERPLAYER) && !(p.flags & DPPLAYER_SERVERPLAYER)) continue;
    const uint32_t reported = (local ? DPENUMPLAYERS_LOCAL : DPENUMPLAYERS_REMOTE) |
                              (p.flags & DPPLAYER_SERVERPLAYER ? DPENUMPLAYERS_SERVERPLAYER : 0);
    if (!callback(p.id, DPPLAYERTYPE_PLAYER, p.name, reported, context)) break;
  }
  return DP_OK;
}

uint32_t DirectPlay::GetPlayerFlags(DPID id, uint32_t* flags) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  if (!flags) return DPERR_INVALIDPARAMS;
  if (!s_->engine.IsOpen()) return DPERR_NOCONNECTION;
  for (const auto& p : s_->engine.Players())
    if (p.id == id) {
      *flags = p.flags;
      return DP_OK;
    }
  return DPERR_INVALIDPLAYER;
}

uint32_t DirectPlay::CreatePlayer(DPID* id, const PlayerName* name, void*, const void* data,
                                  uint32_t size, uint32_t flags) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  // A null name becomes an empty one; the event argument is ignored.
  return s_->engine.CreatePlayer(id, name ? *name : PlayerName{}, data, size, flags, Now());
}

uint32_t DirectPlay::DestroyPlayer(DPID id) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  return s_->engine.DestroyPlayer(id, Now());
}

uint32_t DirectPlay::Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  return s_->engine.Send(from, to, flags, data, size, Now());
}

uint32_t DirectPlay::Receive(DPID* from, DPID* to, uint32_t flags, void* data, uint32_t* size) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  return s_->engine.Receive(from, to, flags, data, size);
}

uint32_t DirectPlay::GetCaps(Caps* caps, uint32_t flags) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  if (flags & ~1u) return DPERR_INVALIDFLAGS;  // 1: the guaranteed figures (the same here)
  return s_->engine.GetCaps(caps);
}

uint32_t DirectPlay::GetSessionDesc(SessionDesc* desc) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  return s_->engine.GetSessionDesc(desc);
}

uint32_t DirectPlay::SetSessionDesc(const SessionDesc& desc, uint32_t flags) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  if (flags != 0) return DPERR_INVALIDFLAGS;
  if (desc.size != 80) return DPERR_INVALIDPARAMS;
  return s_->engine.SetSessionDesc(desc);
}

uint32_t DirectPlay::InitializeConnection(const void* address, uint32_t size, uint32_t flags) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  if (flags != 0) return DPERR_INVALIDFLAGS;
  // Works once per object, and just while no session is active. connectionSet is not cleared by
  // Close, but a bad address leaves it unset, so the caller can try again.
  if (s_->connectionSet || !s_->engine.IsIdle()) return DPERR_ALREADYINITIALIZED;
  Address target;
  uint32_t result = ReadConnectionAddress(address, size, &target);
  if (result != DP_OK) return result;
  s_->engine.SetTargets({target});
  s_->connectionSet = true;
  return DP_OK;
}

size_t DirectPlay::MemberCount() {
  std::lock_guard<std::mutex> lock(s_->mutex);
  return s_->engine.MemberCount();
}

void DirectPlay::Identity(uint64_t* token, uint32_t* member) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  s_->engine.Identity(token, member);
}

bool DirectPlay::KeySharedWith(uint32_t member, MemberKey* key) {
  std::lock_guard<std::mutex> lock(s_->mutex);
  return s_->engine.KeySharedWith(member, key);
}

uint32_t DirectPlayEnumerate(EnumProvidersCallback callback, void* context) {
  if (!callback) return DPERR_INVALIDPARAMS;
  // There is one provider to report, so the callback's answer to go on or stop makes no
  // difference.
  callback(DPSPGUID_TCPIP, "TCP/IP", 4, 5, context);
  return DP_OK;
}

}  // namespace dp
