// The start of a network level: the host hears a hello from every client, measures each
// client's clock by a ping and its echo, and hands every client the host's level start in the
// client's own clock with one start delay; every machine then begins at the same instant.
// Either side can abort with Escape; an abort is repeated once a second for 15 s.

#include <cstdio>
#include <cstring>

#include "net/pregame_codes.h"
#include "net/session_machine.h"
#include "net/wire_bytes.h"
#include "platform/os/debug.h"

namespace net {

namespace {

constexpr uint32_t kHelloMs = 500;
constexpr uint32_t kConfirmMs = 750;
constexpr uint32_t kAbortLoopMs = 15000;
constexpr uint32_t kAbortRepeatMs = 1000;
constexpr uint32_t kAbortShownMs = 3000;
// The host pings until every client has finished or this long after the level start; under
// loss a fixed count of pings would end many starts that a few more pings would finish.
constexpr uint32_t kStartLimitMs = 30000;
constexpr int kPingNumbers = 256;  // the ping number is one byte: on a fast link the numbers may
                                   // run out before the time limit
constexpr int kLeastEchoes = 3;
constexpr int32_t kMaxStartDelayMs = 60000;
constexpr int32_t kMaxStartDistanceMs = 60000;
constexpr const char* kWaitClients = "Waiting to hear from clients.\nHit \"esc\" to exit";
constexpr const char* kWaitHost = "Waiting to hear from host.\nHit \"esc\" to exit";

}  // namespace

void Session::SendStart(dp::DPID to, uint8_t code, uint8_t number, int32_t value, uint32_t size) {
  uint8_t m[8] = {code, number};
  if (size >= 8) PutI32(m + 4, value);
  Send(to, m, size, code);
}

void Session::BeginAbortLoop(int code) {
  DebugPrintf("Sendwait\n");
  abortCode_ = code;
  abortStart_ = abortLast_ = Now();
  SendStart(dp::DPID_ALLPLAYERS, static_cast<uint8_t>(code), 0, 0, 4);
}

bool Session::AbortLoopStep() {
  const uint32_t now = Now();
  if (now - abortStart_ >= kAbortLoopMs) {
    DebugPrintf("Sendwait done\n");
    return true;
  }
  if (now - abortLast_ > kAbortRepeatMs) {
    SendStart(dp::DPID_ALLPLAYERS, static_cast<uint8_t>(abortCode_), 0, 0, 4);
    abortLast_ = now;
  }
  return false;
}

void Session::SendClockSyncDone(int slot) {
  const int32_t id = GetPlayerNetId(slot);
  if (id == -1) {
    DebugPrintf("Can't match clocksync for pl=%d\n", slot);
    return;
  }
  DebugPrintf("Sending clocksync done to pl=%d\n", slot);
  SendStart(static_cast<dp::DPID>(id), kSyncFinished, 0, 0, 4);
}

void Session::ShowHeard() {
  char text[64];
  std::snprintf(text, sizeof text, "Heard from %d out of %d.", heardCount_, expected_);
  hooks_->ShowImmediate(text);
}

int Session::TakeStartMessage(uint32_t from, const uint8_t* bytes, uint32_t size) {
  Received r;
  r.from = from;
  r.size = size < sizeof r.bytes ? size : uint32_t(sizeof r.bytes);
  if (r.size) std::memcpy(r.bytes, bytes, r.size);
  if (start_ == Start::HostHellos || start_ == Start::HostPings) {
    HostStartMessage(r);
    return kStepRunning;
  }
  return start_ == Start::ClientWait ? ClientStartMessage(r) : kStepRunning;
}

void Session::BeginHostStart() {
  expected_ = heardCount_ = 0;
  for (int i = 0; i < kPeerSlots; ++i) {
    heard_[i] = i == 0 || !seats_->InUse(i);
    if (!heard_[i]) ++expected_;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Heard from %d out of %d", 0, expected_);
  hooks_->ShowImmediate(text);
  start_ = Start::HostHellos;
}

void Session::BeginClientStart() {
  clientPhase_ = 1;
  clientSent_ = false;
  clientHaveDelay_ = clientHaveStart_ = false;
  hooks_->ShowImmediate(kWaitHost);
  start_ = Start::ClientWait;
}

int Session::StartStep() {
  if (!object_ && start_ != Start::None) {
    // No session to start with: nothing could ever arrive.
    start_ = Start::None;
    return 0;
  }
  switch (start_) {
    case Start::HostHellos:
    case Start::HostPings:
      return HostStartStep();
    case Start::ClientWait:
      return ClientStartStep();
    case Start::Abort:
      if (!AbortLoopStep()) return kStepRunning;
      start_ = Start::None;
      return 0;
    case Start::AbortedWait:
      if (Now() - abortedAt_ < kAbortShownMs) return kStepRunning;
      start_ = Start::None;
      return 0;
    case Start::None:
      break;
  }
  return 0;
}

void Session::HostStartMessage(const Received& r) {
  const int32_t sender = static_cast<int32_t>(r.from);
  if (r.size < 1 || sender == 0 || sender == -1) return;
  const int slot = FindPlayerSlotByNetId(sender);
  const uint8_t code = r.bytes[0];
  if (slot < 0 || code < kStartHello || code > kSyncFinished || r.size < PregameMessageSize(code)) return;
  if (code == kAbortByHost || code == kAbortByClient) {
    char text[80];
    if (start_ == Start::HostHellos) std::snprintf(text, sizeof text, "Game aborted by player.");
    else std::snprintf(text, sizeof text, "Game aborted by %s", seats_->Name(slot));
    hooks_->ShowImmediate(text);
    BeginAbortLoop(kAbortByClient);
    start_ = Start::Abort;
    return;
  }
  if (start_ == Start::HostHellos) {
    if (code == kStartHello && !heard_[slot]) {
      heard_[slot] = true;
      ++heardCount_;
      ShowHeard();
    }
    return;
  }
  const uint32_t rel = Now() - levelStartTime;
  if (code == kClockPing) {
    const int number = r.bytes[1];
    if (number >= pingNumber_) return;  // an echo of a ping never sent
    const uint32_t echoed = GetU32(r.bytes + 4);
    const uint32_t mid = static_cast<uint32_t>((uint64_t(pingSent_[number]) + rel) / 2);
    // Of the client's echoes the one with the shortest round trip measured its clock best (the
    // least time for either side to sit on a message); every reply carries that one's result.
    const uint32_t trip = rel - pingSent_[number];
    ++echoes_[slot];
    if (!haveBest_[slot] || trip <= bestTrip_[slot]) {
      haveBest_[slot] = true;
      bestTrip_[slot] = trip;
      bestStart_[slot] = echoed - mid;
    }
    SendStart(r.from, kClockReply, static_cast<uint8_t>(number), static_cast<int32_t>(bestStart_[slot]), 8);
  } else if (code == kSyncFinished && !finished_[slot] && echoes_[slot] >= kLeastEchoes) {
    // A client's completion counts once its clock has been measured a few times (the best of
    // them stands); the pings go on until then.
    finished_[slot] = true;
    ++finishedCount_;
  }
}

int Session::ClientStartMessage(const Received& r) {
  const int32_t sender = static_cast<int32_t>(r.from);
  if (r.size < 1 || sender == 0 || sender == -1 || FindPlayerSlotByNetId(sender) < 0) return kStepRunning;
  const uint8_t code = r.bytes[0];
  if (code < kStartHello || code > kSyncFinished || r.size < PregameMessageSize(code)) return kStepRunning;
  if (HostOnlyCode(code) && !FromHost(r.from)) {
    ++refusedFromNonHost;
    return kStepRunning;
  }
  const uint32_t now = Now();
  switch (code) {
    case kClockPing: {
      const int32_t delay = GetI32(r.bytes + 4);
      if (delay < 0 || delay > kMaxStartDelayMs) break;
      if (clientPhase_ == 1) clientPhase_ = 2;
      startDelay = static_cast<uint32_t>(delay);
      clientHaveDelay_ = true;
      SendStart(r.from, kClockPing, r.bytes[1], static_cast<int32_t>(now), 8);
      hooks_->ShowImmediate(kWaitHost);
      break;
    }
    case kClockReply: {
      const uint32_t start = GetU32(r.bytes + 4);
      const int32_t distance = static_cast<int32_t>(start - now);
      if (distance < -kMaxStartDistanceMs || distance > kMaxStartDistanceMs) break;
      levelStartTime = start;
      clientHaveStart_ = true;
      SendStart(r.from, kSyncFinished, 0, 0, 8);
      clientPhase_ = 3;
      clientLast_ = now;
      break;
    }
    case kAbortByHost:
    case kAbortByClient:
      hooks_->ShowImmediate(code == kAbortByHost ? "Game aborted by host." : "Game aborted by client.");
      abortedAt_ = now;
      start_ = Start::AbortedWait;
      return kStepRunning;
    case kSyncFinished:
      if (!clientHaveStart_) {
        // Finished before a reply came: start from this moment with the delay heard.
        levelStartTime = now;
        if (!clientHaveDelay_) startDelay = 0;
      }
      hooks_->ShowImmediate("Complete.");
      DebugPrintf("Clocked synched\n");
      start_ = Start::None;
      return 1;
    default:
      break;
  }
  return kStepRunning;
}

bool Session::EscapeAborts(int code) {
  if (!hooks_->EscapeHeld()) return false;
  hooks_->ShowImmediate("Game aborted.");
  BeginAbortLoop(code);
  start_ = Start::Abort;
  return true;
}

int Session::HostStartStep() {
  if (EscapeAborts(kAbortByHost)) return kStepRunning;
  Received r;
  while (start_ != Start::Abort && ReceiveOne(&r) == 1) HostStartMessage(r);
  if (start_ == Start::Abort) return kStepRunning;
  const uint32_t now = Now();
  if (start_ == Start::HostHellos) {
    if (heardCount_ < expected_) return kStepRunning;
    levelStartTime = now;
    finishedCount_ = 0;
    for (int i = 0; i < kPeerSlots; ++i) {
      finished_[i] = i == 0 || (!seats_->InUse(i) && i != localSlot_);
      if (finished_[i]) ++finishedCount_;
    }
    startDelay = static_cast<uint32_t>(18 * latency + 2000);
    for (int i = 0; i < kPeerSlots; ++i) {
      haveBest_[i] = false;
      echoes_[i] = 0;
    }
    hooks_->ShowImmediate(kWaitClients);
    pingNumber_ = 0;
    lastPing_ = 0;
    start_ = Start::HostPings;
  }
  if (finishedCount_ >= kPeerSlots) {
    hooks_->ShowImmediate("Complete.");
    SendStart(dp::DPID_ALLPLAYERS, kSyncFinished, 0, 0, 4);
    start_ = Start::None;
    return 1;
  }
  const uint32_t rel = now - levelStartTime;
  if (rel - lastPing_ > static_cast<uint32_t>(3 * latency)) {
    if (rel >= kStartLimitMs || pingNumber_ >= kPingNumbers) {
      // Given up: the clients are told, so that none waits for a start that never comes.
      DebugPrintf("Clock sync: no completion %u ms after the level start (%d pings)\n", rel, pingNumber_);
      hooks_->ShowImmediate("Game aborted.");
      BeginAbortLoop(kAbortByHost);
      start_ = Start::Abort;
      return kStepRunning;
    }
    SendStart(dp::DPID_ALLPLAYERS, kClockPing, static_cast<uint8_t>(pingNumber_), static_cast<int32_t>(startDelay), 8);
    pingSent_[pingNumber_] = rel;
    ++pingNumber_;
    lastPing_ = rel;
  }
  return kStepRunning;
}

int Session::ClientStartStep() {
  if (EscapeAborts(kAbortByClient)) return kStepRunning;
  const dp::DPID host = static_cast<dp::DPID>(seats_->NetId(0));
  uint32_t now = Now();
  if (clientPhase_ == 1 && (!clientSent_ || now - clientLast_ >= kHelloMs)) {
    uint8_t m[4] = {kStartHello, 0};
    PutI16(m + 2, static_cast<int16_t>(localSlot_));
    Send(host, m, sizeof m, kStartHello);
    hooks_->ShowImmediate(kWaitHost);
    clientSent_ = true;
    clientLast_ = now;
  } else if (clientPhase_ == 3 && now - clientLast_ >= kConfirmMs) {
    SendStart(host, kSyncFinished, 0, 0, 8);
    DebugPrintf("confirm_clock_synch\n");
    clientLast_ = now;
  }
  Received r;
  while (ReceiveOne(&r) == 1) {
    const int v = ClientStartMessage(r);
    if (v != kStepRunning || start_ != Start::ClientWait) return v;
  }
  return kStepRunning;
}

}  // namespace net
