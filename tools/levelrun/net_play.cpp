/*
 * Drives the local tank from a fixed table, logs the tick stream and reports on a running network
 * level. DriveAt is fed rising tick numbers and turns the span since its previous call into
 * injected input. Logging runs through two observer hooks: StartNetLog opens the files and then
 * installs them, the network code calls them for each packet or kind, and StopNetLog unhooks them
 * before closing. The remaining functions read the live game and network state, and
 * QuitNetworkLevel keeps the network serviced after the quit goes out. State lives in file-level
 * variables, so there is one drive and one log at a time.
 */
#include "tools/levelrun/net_play.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/core/window_proc.h"
#include "app/input/input.h"
#include "game/input_poll.h"
#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "platform/input/device.h"
#include "platform/os/clock.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/player.h"
#include "world/tick_instruction.h"

namespace levelrun {

namespace {

constexpr uint32_t kKeyForward = 200, kKeyLeft = 203, kKeyRight = 205, kKeyTurretFollow = 211;
constexpr int32_t kFireEveryTicks = 62;  // 2 s
constexpr int32_t kStandStillTick = 450;
constexpr uint32_t kLeaveDrainMs = 3000;

struct DriveStep {
  int32_t tick;
  uint32_t key;
  bool down;
};
const DriveStep kDriveSteps[] = {
    // Full throttle, the turret no longer steering: the turn keys steer the hull (from tick 10:
    // the game drops input that comes before its first frames).
    {10, kKeyForward, true},
    {10, kKeyTurretFollow, true},
    {11, kKeyTurretFollow, false},
    {100, kKeyLeft, true},
    {130, kKeyLeft, false},
    {250, kKeyRight, true},
    {280, kKeyRight, false},
    {kStandStillTick, kKeyForward, false},
};

// The last tick already handled; steps at or before it are not played again.
int32_t gDrivenTo = 0;
bool gFireDown = false;

std::string gLogDir;
FILE* gSent = nullptr;
FILE* gKinds = nullptr;
std::map<int, FILE*> gReceived;

void WriteItems(FILE* out, const uint8_t* packet, int used) {
  if (!out) return;
  // Items start after the packet's first byte, which is not logged.
  int at = 1;
  while (at < used) {
    const int length = net::TickItemLength(packet, at, used);
    // A length of zero or less ends the walk, since the next item's start is then unknown and the
    // loop could not advance.
    if (length <= 0) break;
    std::fprintf(out, "%d ", packet[at]);
    for (int i = 1; i < length; ++i) std::fprintf(out, "%02x", packet[at + i]);
    std::fputc('\n', out);
    at += length;
  }
  std::fflush(out);
}

void Observe(int slot, const uint8_t* packet, int used) {
  if (slot < 0) {
    WriteItems(gSent, packet, used);
    return;
  }
  // The reference is to the map's own entry, so the file opened on a slot's first packet is kept
  // for later ones. After a failed open it stays null and the next packet tries again.
  FILE*& out = gReceived[slot];
  if (!out) out = std::fopen((gLogDir + "/recv-" + std::to_string(slot) + ".txt").c_str(), "w");
  WriteItems(out, packet, used);
}

void ObserveKind(int slot, const net::KindMessage& m) {
  if (!gKinds) return;
  std::fprintf(gKinds, "%d %d %s\n", slot, m.kind, net::KindName(m.kind));
  std::fflush(gKinds);
}

// -2 means that no host slot has been noted yet.
int gLastHost = -2;

}  // namespace

void DriveAt(int32_t tick) {
  bool played = false;
  for (const DriveStep& s : kDriveSteps) {
    // Skipped ticks lose no step: going from 9 to 11 plays all three steps of ticks 10 and 11, in
    // table order.
    if (s.tick > gDrivenTo && s.tick <= tick) {
      input::InjectKey(s.key, s.down);
      played = true;
    }
  }
  // The buttons go down at every 62nd tick and up at the next frame, until the stand-still.
  const bool fire = tick < kStandStillTick && tick / kFireEveryTicks != gDrivenTo / kFireEveryTicks;
  // Release comes first and ignores the tick, so a button pressed at 434, the last multiple of 62
  // before 450, still comes up.
  if (gFireDown) {
    input::InjectMouseButton(0, false);
    gFireDown = false;
    played = true;
  } else if (fire) {
    input::InjectMouseButton(0, true);
    gFireDown = true;
    played = true;
  }
  // Moved only now, because the step and fire tests above both compare with the old value.
  gDrivenTo = tick;
  if (played) PollInput(GetMainWindow());
}

bool StartNetLog(const std::string& dir) {
  // A folder that is not there yet is made (with the folders above it); one that cannot be
  // made fails at the first file below.
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  gLogDir = dir;
  gSent = std::fopen((dir + "/sent.txt").c_str(), "w");
  if (!gSent) return false;
  gKinds = std::fopen((dir + "/recv-kinds.txt").c_str(), "w");
  gTickPacketObserver = &Observe;
  net::gKindMessageObserver = &ObserveKind;
  return true;
}

void StopNetLog() {
  // Unhooked first, so that no packet is written to a closed file.
  gTickPacketObserver = nullptr;
  net::gKindMessageObserver = nullptr;
  if (gSent) std::fclose(gSent);
  gSent = nullptr;
  if (gKinds) std::fclose(gKinds);
  gKinds = nullptr;
  for (auto& [slot, f] : gReceived)
    if (f) std::fclose(f);
  gReceived.clear();
}

void PrintNetTanks() {
  for (int slot = 0; slot < kWorldPlayerSlot; ++slot) {
    Player* p = gPlayerArray[slot];
    // A player who left is no longer in the game, whatever its tank still does.
    if (!p || !p->IsHuman() || !p->IsActive() || !static_cast<HumanPlayer*>(p)->InUse()) continue;
    GameObject* tank = static_cast<HumanPlayer*>(p)->m_tank;
    if (!tank) continue;
    std::printf("net tank %d %.1f %.1f\n", slot, double(tank->m_placement.position.x),
                double(tank->m_placement.position.z));
  }
  std::fflush(stdout);
}

void ReportHostChange() {
  net::NetContext* c = GameNetContext();
  if (!c) return;
  const int host = c->hostSlot;
  if (gLastHost != -2 && host != gLastHost) {
    std::printf("net host %d\n", host);
    std::fflush(stdout);
  }
  gLastHost = host;
}

void QuitNetworkLevel() {
  net::NetContext* c = GameNetContext();
  if (!c || !gNetManager || !gLocalPlayer) return;
  if (c->hostFlag != net::kClient) c->SendHostQuitting();
  gLocalPlayer->SendTickInstruction(PLAYER_QUIT);
  const uint32_t start = os::GetTimeMs();
  // The unsigned difference stays right when the millisecond clock wraps.
  while (gNetManager && os::GetTimeMs() - start < kLeaveDrainMs) {
    bool pending = false;
    for (int slot = 0; slot < net::kPeerSlots; ++slot) {
      net::UdpPeerState* peer = c->PeerState(slot);
      // Only connected peers count, so one that has already left cannot hold up the exit with a
      // full queue.
      if (peer && c->peerLeaveState[slot] == net::kPeerConnected && !peer->queue.empty()) pending = true;
    }
    if (!pending) break;
    gNetManager->ReceiveMsgs();
    os::SleepMs(2);
  }
}

}  // namespace levelrun
