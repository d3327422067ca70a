// The network game's services to the world, the units, the tank, the script and the HUD: every
// sender builds its message kind and hands it to the game's network context; without a network
// manager (single play, or after the last peer left) nothing is sent.

#include "net/game_net.h"

#include <cstdio>
#include <cstring>

#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "net/roster_panel.h"
#include "net/session.h"
#include "platform/os/debug.h"
#include "world/game_object.h"
#include "world/level_state.h"
#include "world/player.h"
#include "world/tick_instruction.h"

namespace {

// Tied to the manager as well as to the context, so the senders fall silent once gNetManager is
// null, even if a context is still set. Queries about the session itself call GameNetContext
// directly instead.
net::NetContext* Context() { return gNetManager ? GameNetContext() : nullptr; }

// The cast is not checked at run time: whatever is stored in gNetManager must be a UdpNetManager.
UdpNetManager* Manager() { return gNetManager ? static_cast<UdpNetManager*>(gNetManager) : nullptr; }

// Starts a message with only its kind set. A sender fills the fields its kind uses; the others
// keep what KindMessage starts with.
net::KindMessage Kind(int kind) {
  net::KindMessage m;
  m.kind = static_cast<uint8_t>(kind);
  return m;
}

// The destination is a player slot or net::kToAll. Without a context the message is dropped and
// the caller is not told.
void Send(const net::KindMessage& m, int destination) {
  if (net::NetContext* c = Context()) net::SendKind(*c, m, destination);
}

// Kinds 3, 4 and 5 take -1 for every player.
int PlayerDestination(int player) { return player < 0 ? net::kToAll : player; }

// Null text goes out as an empty string. Longer text is cut to size - 1 characters and still ends
// with a terminator, so a size of 33 keeps 32 characters.
void CopyText(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

void PutPlacement(net::KindMessage& m, const Placement& p) {
  m.position[0] = p.position.x;
  m.position[1] = p.position.y;
  m.position[2] = p.position.z;
  m.angles[0] = p.yaw;
  m.angles[1] = p.pitch;
  m.angles[2] = p.roll;
}

void PutVector(float* out, const Vector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// An item of the tick stream (kinds 15 and 30): echo-suppressed, never for a negative identity
// or a position the peers would refuse.
void SendTickItem(const net::KindMessage& m) {
  UdpNetManager* manager = Manager();
  if (!manager || !Context() || gApplyingNetMessage || m.guid < 0) return;
  // Each kind sent through here must encode into 64 bytes.
  uint8_t bytes[64];
  const int length = net::EncodeKind(m, bytes);
  net::KindMessage check;
  // The item is decoded again as a trial run of what a peer will do. An item that cannot be
  // encoded, or that the decoder refuses, never enters the stream; the decoded copy is thrown
  // away.
  if (length == 0 || !net::DecodeKind(m.kind, bytes, length, &check)) return;
  // The bytes join the tank tick and do not go out as a message of their own, so SendUnitOrder and
  // SendAavOrder have no destination to choose.
  manager->AppendTankTick(bytes, length);
}

}  // namespace

bool GameNetServices::IsNetworkGame() { return gNetworkGame != 0; }
// Needs the flag and the manager, so it can be false while IsNetworkGame is still true.
bool GameNetServices::HasNetManager() { return gNetworkGame != 0 && gNetManager != nullptr; }
bool GameNetServices::IsHost() {
  net::NetContext* c = GameNetContext();
  // Every role but kClient counts as host; without a context the answer is no. The manager plays
  // no part in it.
  return c && c->hostFlag != net::kClient;
}

void GameNetServices::SendTankTick(const TickInstruction* node) {
  if (gNetManager) gNetManager->SendTankTick(node);
}

void GameNetServices::ClearPlayerNetId(int slot) {
  // Works on the bare context, so a slot can still be cleared after the manager is gone;
  // FreePeerState does the same.
  if (net::NetContext* c = GameNetContext()) c->ClearPlayerNetId(slot);
}

void GameNetServices::FreePeerState(int slot) {
  if (net::NetContext* c = GameNetContext()) c->FreePeerState(slot);
}

int GameNetServices::PlayerLeft() {
  // The count stops at 0: with 2 players it returns 1, with 0 it returns 0 again.
  if (gNumHumanPlayers > 0) --gNumHumanPlayers;
  return gNumHumanPlayers;
}

void GameNetServices::EndNetworkGame() {
  // The manager is taken down while gNetworkGame still has its old value; the flag is cleared
  // last.
  DestroyLevelNetManager();
  gNetworkGame = 0;
}

void GameNetServices::SendEndMission(int slot, int objective, const char* text, int delayTicks, int left) {
  net::KindMessage m = Kind(net::kEndMission);
  // The slot is both written into the message and used as its destination, so only that player is
  // told.
  m.slot = slot;
  m.values[0] = objective;
  m.values[1] = delayTicks;
  m.values[2] = left;
  CopyText(m.text, sizeof m.text, text);
  Send(m, slot);
}

void GameNetServices::SendHitPointsToAll(int32_t victimGUID, int32_t attackerGUID, int32_t hitPoints) {
  // The hit point senders use their own net functions in place of Send, so each must test the
  // context itself.
  if (net::NetContext* c = Context()) net::SendHitPoints(*c, net::kToAll, victimGUID, attackerGUID, hitPoints);
}

void GameNetServices::SendObjectDestroyed(int32_t victimGUID, int32_t attackerGUID) {
  net::KindMessage m = Kind(net::kObjectDestroyed);
  m.guid = victimGUID;
  m.other = attackerGUID;
  Send(m, net::kToAll);
}

void GameNetServices::SendObjectCreate(int objectType, int32_t guid, int attribIndex, const Placement& placement) {
  net::KindMessage m = Kind(net::kObjectCreate);
  m.guid = guid;
  // The object type travels in shortValue and the attribute index in values[0]; the type is
  // narrowed to 16 bits.
  m.shortValue = static_cast<int16_t>(objectType);
  m.values[0] = attribIndex;
  PutPlacement(m, placement);
  Send(m, net::kToAll);
}

void GameNetServices::SendUnitOrder(int32_t guid, int priority, int kind, GameObject* target, const Vector3& point,
                                    int pathStep, int value, int loop, int objectType, const Vector3& position) {
  net::KindMessage m = Kind(net::kUnitOrder);
  m.guid = guid;
  m.code = static_cast<uint8_t>(priority);
  m.values[0] = kind;
  // An order without a target carries identity 0.
  m.other = target ? target->m_GUID : 0;
  PutVector(m.position, point);
  m.values[1] = pathStep;
  m.values[2] = value;
  m.values[3] = loop;
  m.byte2 = static_cast<uint8_t>(objectType);
  // Here position is the order's point and position2 the position passed in for the unit;
  // SendUnitState uses the two the other way round.
  PutVector(m.position2, position);
  SendTickItem(m);
}

void GameNetServices::SendUnitAttack(int32_t guid, int priority, int32_t targetGUID, int controllerSlot) {
  net::KindMessage m = Kind(net::kUnitAttack);
  m.guid = guid;
  m.code = static_cast<uint8_t>(priority);
  // The target's identity goes in values[0] here, while SendUnitTargetObject puts its object in
  // other. The two kinds also differ in reach: this one goes to the controller's slot alone, that
  // one to every peer.
  m.values[0] = targetGUID;
  Send(m, controllerSlot);
}

void GameNetServices::SendUnitTargetObject(int32_t guid, int priority, int32_t objectGUID) {
  net::KindMessage m = Kind(net::kUnitTargetObject);
  m.guid = guid;
  m.code = static_cast<uint8_t>(priority);
  m.other = objectGUID;
  Send(m, net::kToAll);
}

void GameNetServices::SendUnitMovePoint(int32_t guid, int priority, const Vector3& point) {
  net::KindMessage m = Kind(net::kUnitMovePoint);
  m.guid = guid;
  m.code = static_cast<uint8_t>(priority);
  PutVector(m.position, point);
  Send(m, net::kToAll);
}

void GameNetServices::SendUnitAttacked(int32_t guid, int32_t attackerGUID, int damage, int controllerSlot) {
  net::KindMessage m = Kind(net::kUnitAttacked);
  m.guid = guid;
  m.other = attackerGUID;
  m.values[0] = damage;
  Send(m, controllerSlot);
}

void GameNetServices::SendUnitOwner(int32_t guid, int controllerSlot) {
  net::KindMessage m = Kind(net::kUnitOwner);
  m.guid = guid;
  // The slot names the unit's controller and is not the destination; every peer gets the message.
  m.slot = controllerSlot;
  Send(m, net::kToAll);
}

void GameNetServices::SendUnitState(int slot, int32_t guid, const Vector3& destination, int moveState,
                                    const Placement& placement, uint16_t randomIndex) {
  net::KindMessage m = Kind(net::kUnitState);
  m.guid = guid;
  PutPlacement(m, placement);
  PutVector(m.position2, destination);
  m.values[0] = moveState;
  // The unsigned index keeps its 16 bits but may look negative: 40000 is held as -25536, and a
  // cast back to uint16_t gives 40000 again.
  m.shortValue = static_cast<int16_t>(randomIndex);
  Send(m, slot);
}

void GameNetServices::SendHitPoints(int slot, int32_t guid, int32_t attackerGUID, int32_t hitPoints) {
  if (net::NetContext* c = Context()) net::SendHitPoints(*c, slot, guid, attackerGUID, hitPoints);
}

void GameNetServices::SendHitPointsUpToAll(int32_t guid, int32_t hitPoints) {
  // Carries no attacker, unlike the two senders for ordinary hit points.
  if (net::NetContext* c = Context()) net::SendHitPointsUp(*c, net::kToAll, guid, hitPoints);
}

void GameNetServices::SendAavOrder(int32_t guid, const Vector3& destination, int moveState, int32_t targetGUID) {
  // A target order needs a target.
  if (moveState == 4 && targetGUID <= 0) return;
  net::KindMessage m = Kind(net::kAavOrder);
  m.guid = guid;
  m.values[0] = moveState;
  PutVector(m.position, destination);
  m.other = targetGUID;
  SendTickItem(m);
}

void GameNetServices::SendCheckpoint(int slot, int route, int32_t tick) {
  DebugPrintf("sendcheckpoint %d,%d\n", route, tick);
  net::KindMessage m = Kind(net::kCheckpoint);
  m.values[0] = route;
  m.values[1] = tick;
  // The slot tells whose checkpoint it is; the message itself goes to everyone.
  m.slot = slot;
  Send(m, net::kToAll);
}

bool GameNetServices::IsHostHandingOver() {
  net::NetContext* c = GameNetContext();
  return c && c->hostHandover;
}

bool GameNetServices::IsPeerQueueBusy(int slot) {
  net::NetContext* c = Context();
  // Without a context the queue counts as busy, the opposite default to IsHostHandingOver, which
  // then answers false.
  return !c || c->IsPeerQueueBusy(slot) != 0;
}

void GameNetServices::SendPowerUp(int32_t netId, int kind, int amount, int indexByte) {
  net::NetContext* c = Context();
  if (!c) return;
  // The message carries a slot, not a network id, so the id is looked up first. An id that belongs
  // to no player gives a negative slot and nothing is sent.
  const int slot = c->FindPlayerSlotByNetId(netId);
  if (slot < 0) return;
  net::KindMessage m = Kind(net::kPowerUp);
  m.slot = slot;
  m.values[0] = kind;
  m.values[1] = amount;
  m.code = static_cast<uint8_t>(indexByte);
  Send(m, net::kToAll);
}

void GameNetServices::SendObjectSpawn(int32_t guid, const Placement& placement, int attribIndex, int kind, int amount,
                                      int stateBits) {
  net::KindMessage m = Kind(net::kObjectSpawn);
  m.guid = guid;
  PutPlacement(m, placement);
  m.values[0] = kind;
  m.values[1] = amount;
  m.code = static_cast<uint8_t>(stateBits);
  m.byte2 = static_cast<uint8_t>(attribIndex);
  // The low six bits of an identity are its owner's slot: 130 & 63 = 2.
  const int owner = guid & 63;
  // Objects of a local owner or of the world player are announced to everyone. One owned by
  // another machine's player goes to that player alone, so identity 130 goes only to slot 2 when
  // slot 2 is not local.
  Send(m, IsLocalOwner(owner) || owner >= kWorldPlayerSlot ? net::kToAll : owner);
}

// The name is not sent; the point is known by its index and identity. Only x and z are filled in,
// so no height is passed on.
void GameNetServices::SendNavPoint(int index, const char*, int style, int add, int32_t guid, float x, float z) {
  net::KindMessage m = Kind(net::kNavPoint);
  m.values[0] = add;
  m.values[1] = index;
  m.guid = guid;
  m.code = static_cast<uint8_t>(style);
  m.position[0] = x;
  m.position[2] = z;
  Send(m, net::kToAll);
}

void GameNetServices::SendPlayMessage(int player, const char* text) {
  net::KindMessage m = Kind(net::kPlayMessage);
  CopyText(m.text, sizeof m.text, text);
  // A negative player reaches everyone; SendBillboard and SendPlaySound choose their destination
  // the same way.
  Send(m, PlayerDestination(player));
}

void GameNetServices::SendBillboard(int player, int seconds, const char* text) {
  net::KindMessage m = Kind(net::kBillboard);
  m.values[0] = seconds;
  // The limit is given as a number, not as the size of the field: at most 255 characters go out.
  CopyText(m.text, 256, text);
  Send(m, PlayerDestination(player));
}

void GameNetServices::SendPlaySound(int player, int sound) {
  net::KindMessage m = Kind(net::kPlaySound);
  m.values[0] = sound;
  Send(m, PlayerDestination(player));
}

void GameNetServices::SendSetMovementPath(const char* unitName, const char* pathName) {
  net::KindMessage m = Kind(net::kSetMovementPath);
  // Names in text are held to 32 characters and a terminator, while the path name may fill the
  // whole of text2.
  CopyText(m.text, 33, unitName);
  CopyText(m.text2, sizeof m.text2, pathName);
  Send(m, net::kToAll);
}

void GameNetServices::SendSetGate(const char* chainName, int value) {
  net::KindMessage m = Kind(net::kSetGate);
  // Any nonzero value is sent as 1; SendSetTeleporter passes its value on unchanged.
  m.values[0] = value != 0 ? 1 : 0;
  CopyText(m.text, 33, chainName);
  Send(m, net::kToAll);
}

void GameNetServices::SendSetTeleporter(const char* name, int value) {
  net::KindMessage m = Kind(net::kSetTeleporter);
  CopyText(m.text, 33, name);
  m.values[0] = value;
  Send(m, net::kToAll);
}

void GameNetServices::SendRefreshWeapons(int player) {
  net::KindMessage m = Kind(net::kRefreshWeapons);
  // The player is data here, so even a negative one is sent as it stands and not turned into a
  // destination.
  m.slot = player;
  Send(m, net::kToAll);
}

void GameNetServices::SendSetTeleporterOwner(const char* name, int ownerSlot) {
  // The wire carries a seat; an owner taken away has none to send.
  if (ownerSlot < 0 || ownerSlot >= kWorldPlayerSlot) return;
  net::KindMessage m = Kind(net::kSetTeleporterOwner);
  m.slot = ownerSlot;
  CopyText(m.text, 33, name);
  Send(m, net::kToAll);
}

void GameNetServices::SendIntVariable(int32_t id, int32_t value) {
  // Id 0 is not sent, here or in SendLocVariable.
  if (id == 0) return;
  net::KindMessage m = Kind(net::kIntVariable);
  m.values[0] = id;
  m.values[1] = value;
  Send(m, net::kToAll);
}

void GameNetServices::SendLocVariable(int32_t id, const float* xyz) {
  if (id == 0 || !xyz) return;
  net::KindMessage m = Kind(net::kLocVariable);
  m.values[0] = id;
  for (int i = 0; i < 3; ++i) m.position[i] = xyz[i];
  Send(m, net::kToAll);
}

void GameNetServices::SendDefaultVictory(int32_t value) {
  net::KindMessage m = Kind(net::kDefaultVictory);
  m.values[0] = value;
  Send(m, net::kToAll);
}

void GameNetServices::SendNuke(int player, const float* xyz) {
  // The firing player must hold a seat below the world player's slot.
  if (!xyz || player < 0 || player >= kWorldPlayerSlot) return;
  DebugPrintf("sendsendnuke %d\n", player);
  net::KindMessage m = Kind(net::kNuke);
  m.slot = player;
  for (int i = 0; i < 3; ++i) m.position[i] = xyz[i];
  Send(m, net::kToAll);
}

void GameNetServices::SendDebrief(int slot, const char* text, int32_t value) {
  net::KindMessage m = Kind(net::kDebrief);
  // The slot goes in values[0], not in the slot field, and the message goes to everyone.
  m.values[0] = slot;
  m.values[1] = value;
  CopyText(m.text, 512, text);
  Send(m, net::kToAll);
}

void GameNetServices::SetRosterRow(int row, Player* player, const char* text) {
  // A null player leaves the row as it was. The leading :: reaches the roster panel's function,
  // which this method's name hides.
  if (player) ::SetRosterRow(row, player->Slot(), text);
}

// Without the :: this method would call itself without end.
int GameNetServices::GetRosterRowPlayer(int row) { return ::GetRosterRowPlayer(row); }

void InstallGameNetServices() {
  // Static, so the address given to SetNetServices outlives this call; installing again hands over
  // the same object.
  static GameNetServices services;
  SetNetServices(&services);
}
