// The neutral answers of what the players and the save game need of their neighbours (the
// units, the tank and battlefield effects, the mission script, the view and controls, the
// network game), until those install their own. Where the neighbour's own operation lies
// beneath the world (input mode, tank controls, respawn request, the sight, sounds), the
// neutral answer is that operation; so the object under the sight is the sight's own target and
// a centred sound is a 2D sound at pan 0.5.

#include <cstring>

#include "app/files/save_stream.h"
#include "app/input/input.h"
#include "app/memory/memory.h"
#include "app/sound/sound_manager.h"
#include "world/battle_services.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "world/play_services.h"
#include "world/script_services.h"
#include "world/sight.h"
#include "world/tick_instruction.h"
#include "world/unit_services.h"
#include "world/view_services.h"

namespace {
UnitServices gNeutralUnits;
ScriptServices gNeutralScript;
ViewServices gNeutralView;
// The pointers start at the neutral objects, whose addresses are known before any code runs, so
// Units(), Script() and View() have something to return even during start-up.
UnitServices* gUnits = &gNeutralUnits;
ScriptServices* gScript = &gNeutralScript;
ViewServices* gView = &gNeutralView;

// Returns a copy the caller owns and must release with MemFree. Null and "" both give null, so a
// missing text has a single form. The size counts the terminator: "Won" takes 4 bytes.
char* CopyText(const char* text) {
  if (!text || !text[0]) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemAllocOrExit(n, "a debrief text"));
  std::memcpy(copy, text, n);
  return copy;
}
}  // namespace

// Null brings the neutral object back, which keeps the pointer non-null and lets Units() return a
// reference unchecked. The services object is borrowed, so it must outlive its use here; the
// script and view setters work alike.
void SetUnitServices(UnitServices* services) { gUnits = services ? services : &gNeutralUnits; }
UnitServices& Units() { return *gUnits; }
void SetScriptServices(ScriptServices* services) { gScript = services ? services : &gNeutralScript; }
ScriptServices& Script() { return *gScript; }
void SetViewServices(ViewServices* services) { gView = services ? services : &gNeutralView; }
ViewServices& View() { return *gView; }

// --- network game --------------------------------------------------------------------------
bool NetServices::IsHost() { return false; }
// The Send functions have empty bodies: a caller can report an event without asking first whether
// a network game runs, and nothing it passes is read or kept.
void NetServices::SendTankTick(const TickInstruction*) {}
void NetServices::ClearPlayerNetId(int) {}
void NetServices::FreePeerState(int) {}
int NetServices::PlayerLeft() { return 1; }
void NetServices::EndNetworkGame() {}
void NetServices::SendEndMission(int, int, const char*, int, int) {}
int32_t gApplyingNetMessage = 0;
void NetServices::SendObjectCreate(int, int32_t, int, const Placement&) {}
void NetServices::SendUnitOrder(int32_t, int, int, GameObject*, const Vector3&, int, int, int, int, const Vector3&) {}
void NetServices::SendUnitAttack(int32_t, int, int32_t, int) {}
void NetServices::SendUnitTargetObject(int32_t, int, int32_t) {}
void NetServices::SendUnitMovePoint(int32_t, int, const Vector3&) {}
void NetServices::SendUnitAttacked(int32_t, int32_t, int, int) {}
void NetServices::SendUnitOwner(int32_t, int) {}
void NetServices::SendUnitState(int, int32_t, const Vector3&, int, const Placement&, uint16_t) {}
void NetServices::SendHitPoints(int, int32_t, int32_t, int32_t) {}
void NetServices::SendHitPointsUpToAll(int32_t, int32_t) {}
void NetServices::SendAavOrder(int32_t, const Vector3&, int, int32_t) {}
void NetServices::SendCheckpoint(int, int, int32_t) {}
bool NetServices::IsHostHandingOver() { return false; }
// Answers true whatever the peer, unlike IsHost and IsHostHandingOver, so a caller that sends only
// to a free queue holds back.
bool NetServices::IsPeerQueueBusy(int) { return true; }
void NetServices::SendPowerUp(int32_t, int, int, int) {}
void NetServices::SendObjectSpawn(int32_t, const Placement&, int, int, int, int) {}
void NetServices::SendNavPoint(int, const char*, int, int, int32_t, float, float) {}
void NetServices::SendPlayMessage(int, const char*) {}
void NetServices::SendBillboard(int, int, const char*) {}
void NetServices::SendPlaySound(int, int) {}
void NetServices::SendSetMovementPath(const char*, const char*) {}
void NetServices::SendSetGate(const char*, int) {}
void NetServices::SendSetTeleporter(const char*, int) {}
void NetServices::SendRefreshWeapons(int) {}
void NetServices::SendSetTeleporterOwner(const char*, int) {}
void NetServices::SendIntVariable(int32_t, int32_t) {}
void NetServices::SendLocVariable(int32_t, const float*) {}
void NetServices::SendDefaultVictory(int32_t) {}
void NetServices::SendNuke(int, const float*) {}
void NetServices::SendDebrief(int, const char*, int32_t) {}
void NetServices::SetRosterRow(int, Player*, const char*) {}
// -1 cannot be mistaken for a player, since slots count from 0.
int NetServices::GetRosterRowPlayer(int) { return -1; }

// --- tanks, strikes and power-ups ------------------------------------------------------------
void BattleServices::KillTank(GameObject* tank) {
  // Only the hit points change: the tank is neither told to die nor queued for removal, and it
  // stays in its owner's list. That is enough for TankPosition of the player records to report no
  // tank, as it asks for hit points above 0.
  if (tank) tank->m_hitPoints = 0;
}
void BattleServices::RespawnTank(GameObject*, const Vector3&, int16_t) {}
void BattleServices::BeginDeathView(GameObject*) {}
int32_t BattleServices::TankDeathTick(GameObject*) { return 0; }
// A tank comes back where it stands now; without a tank the answer is a default Vector3.
Vector3 BattleServices::TankRespawnPoint(GameObject* tank) { return tank ? tank->m_placement.position : Vector3{}; }
void BattleServices::ResetPrediction(GameObject*) {}
void BattleServices::SetTankTarget(GameObject*, GameObject*, int32_t) {}
// The node is handed over with the call. No tank takes the command here, so it is released at
// once, and the caller must not touch it afterwards.
void BattleServices::QueueTankCommand(GameObject*, TickInstruction* node) { ReleaseTickInstruction(node); }
// The count 0 goes with an array left unwritten, so a caller may read only as many entries as the
// count says.
int BattleServices::SupportStrikeUnits(GameObject*, int, UnitAttrib**, int) { return 0; }
GameObject* BattleServices::CallAirStrike(Player*, UnitAttrib*, GameObject*) { return nullptr; }
GameObject* BattleServices::CreatePowerup(int, const Vector3&, int) { return nullptr; }
GameObject* BattleServices::CallFamStrike(Player*, UnitAttrib*, const Vector3&) { return nullptr; }
GameObject* BattleServices::CallMlrsStrike(Player*, UnitAttrib*, const Vector3&) { return nullptr; }
// Writes nothing, and the load below reads nothing and reports success. The two must change
// together: a stream is read in the order it was written, so a word on one side alone would shift
// every record after it.
void BattleServices::SavePowerupSettings(SaveStream&) {}
bool BattleServices::LoadPowerupSettings(SaveStream&) { return true; }

// --- computer units --------------------------------------------------------------------------
void UnitServices::DispatchOrder(GameObject*) {}
bool UnitServices::OrderAttack(GameObject*, int, GameObject*) { return false; }
void UnitServices::SetFollowTarget(GameObject*, int, GameObject*) {}
void UnitServices::OrderTank(GameObject*, int) {}
// Null and the local player's current tank are refused before the flags count, so that tank is
// refused even when flagged. gLocalPlayer is tested first because it can be null. One bit of the
// mask is enough.
bool UnitServices::IsTargetableNotLocalTank(GameObject* object) {
  if (!object) return false;
  if (gLocalPlayer && object == gLocalPlayer->m_tank) return false;
  return (object->m_flags & OF_TARGETABLE_MASK) != 0;
}
bool UnitServices::HoldsTarget(GameObject*, GameObject*) { return true; }
// The three save and load pairs from here on leave the stream where it was, and each load reports
// success so that the rest of the save is still read.
void UnitServices::SavePathPlanner(SaveStream&) {}
bool UnitServices::LoadPathPlanner(SaveStream&) { return true; }
void UnitServices::SaveGateChains(SaveStream&) {}
bool UnitServices::LoadGateChains(SaveStream&) { return true; }
void UnitServices::SaveCheckpointRoutes(SaveStream&) {}
bool UnitServices::LoadCheckpointRoutes(SaveStream&) { return true; }
void UnitServices::BuildWalkabilityMap() {}
// Null is a usable answer here because the build and delete functions below ignore their
// arguments: creating, building and deleting a chain runs through without a check. The checkpoint
// routes follow the same pattern.
GateChain* UnitServices::NewGateChain() { return nullptr; }
void UnitServices::BuildGateChain(GateChain*, const Vector3*, int, const char*) {}
void UnitServices::DeleteGateChain(GateChain*) {}
CheckpointRoute* UnitServices::NewCheckpointRoute() { return nullptr; }
void UnitServices::BuildCheckpointRoute(CheckpointRoute*, const Vector3*, int, const char*) {}
void UnitServices::DeleteCheckpointRoute(CheckpointRoute*) {}
void UnitServices::SetupTeleporter(GameObject* teleporter, int32_t guid, const Placement& placement, const Vector3&,
                                   GameObject*, UnitAttrib* attrib) {
  // The teleporter still has to enter the world under the given identity, or nothing could find it
  // by that identity later. The second position and the other object are ignored, so no link
  // between teleporters is made.
  if (teleporter) teleporter->AddToWorld(guid, attrib, placement);
}
void UnitServices::SetTeleporterOwner(GameObject*, Player*) {}
void UnitServices::LinkUnits(GameObject*, GameObject*) {}

// --- mission script --------------------------------------------------------------------------
int32_t ScriptServices::DebriefValue(int line) { return line >= 0 && line < kNumDebriefLines ? m_values[line] : 0; }
// The text stays owned by the services: the pointer holds until the line is set again or the
// debrief is freed. Null means either a line out of range or a line without text.
const char* ScriptServices::DebriefText(int line) {
  return line >= 0 && line < kNumDebriefLines ? m_texts[line] : nullptr;
}
const char* ScriptServices::DebriefSummary() { return m_summary; }
void ScriptServices::SetDebriefLine(int line, int32_t value, const char* text) {
  if (line < 0 || line >= kNumDebriefLines) return;
  m_values[line] = value;
  // The copy is made before the old text is freed, because the caller may pass the very pointer
  // DebriefText returned for this line.
  char* copy = CopyText(text);
  MemFree(m_texts[line]);
  m_texts[line] = copy;
}
void ScriptServices::SetDebriefSummary(const char* text) {
  // Copy first, free second, as for the lines: the text may be the current summary itself.
  char* copy = CopyText(text);
  MemFree(m_summary);
  m_summary = copy;
}
void ScriptServices::FreeNeutralDebrief() {
  // Setting a line to null frees its text and leaves null behind, so nothing dangles, a second
  // call is harmless and lines can be set again afterwards.
  for (int i = 0; i < kNumDebriefLines; ++i) SetDebriefLine(i, 0, nullptr);
  SetDebriefSummary(nullptr);
}
// The default-victory flag and the script's three state words are 0 without a script; the
// multiplayer settings are the level's.
void ScriptServices::GetGlobals(int32_t words[kNumScriptGlobals]) {
  for (int i = 0; i < kNumScriptGlobals; ++i) words[i] = 0;
  // Word 0 stays 0 and the settings fill words 1 to kNumMultiplayerSettings; the words behind them
  // keep the 0 from the loop. The array must therefore hold at least kNumMultiplayerSettings + 1
  // words.
  std::memcpy(words + 1, gMultiplayerSettings, sizeof(int32_t) * kNumMultiplayerSettings);
}
// The words are dropped, so gMultiplayerSettings keeps its values even when GetGlobals had
// reported others.
void ScriptServices::SetGlobals(const int32_t*) {}
int ScriptServices::VariableCount(int) { return 0; }
// False comes with the reference left unwritten; a caller that loops up to VariableCount never
// gets this far, as the count is 0.
bool ScriptServices::GetVariable(int, int, ScriptVariableRef*) { return false; }
int ScriptServices::NamedUnitCount() { return 0; }
bool ScriptServices::GetNamedUnit(int, NamedUnitRef*) { return false; }
void ScriptServices::BindNamedUnit(int, GameObject*, uint8_t) {}
// The identity is dropped, so the object must already have been looked up by the caller.
void ScriptServices::RestoreNamedUnit(int index, int32_t, GameObject* object, uint8_t flag) {
  BindNamedUnit(index, object, flag);
}
void ScriptServices::FlagScriptUnit(int32_t, uint8_t) {}
void ScriptServices::BindTankScriptUnit(int, GameObject*) {}
void ScriptServices::DeclareStartFileUnit(const char*) {}
void ScriptServices::BindStartFileUnit(const char*, GameObject*) {}
// 0 is no identity, so no object can be found by it.
int32_t ScriptServices::StartFileUnitGUID(const char*) { return 0; }

// --- view and controls -----------------------------------------------------------------------
GameObject* ViewServices::SightTarget() {
  // There may be no sight, and then nothing is targeted.
  Sight* sight = GetSight();
  return sight ? sight->GetTarget() : nullptr;
}
bool ViewServices::CameraReady() { return true; }
void ViewServices::SelectChaseCamera() {}
void ViewServices::SetOrbitTarget(GameObject*) {}
void ViewServices::StartFlybyCamera() {}
void ViewServices::SetHudCameraMode(int) {}
// The :: reaches the global function; without it the method would call itself without end.
void ViewServices::SetInputMode(int mode) { ::SetInputMode(mode); }
void ViewServices::ReleaseTankControls() { Play().ReleaseTankControls(); }
// The state lives in the global that the setter below writes, so both see changes other code makes
// to it.
int ViewServices::RespawnRequestState() { return gRespawnState; }
void ViewServices::SetRespawnRequestState(int state) { gRespawnState = state; }
void ViewServices::ShowStatusMessage(int, const char*) {}
void ViewServices::PopInGameMenus() {}
void ViewServices::DisablePauseButtons() {}
void ViewServices::PlayCentredSound(int id) {
  // The pan is passed by address and so needs a variable of its own.
  const float centre = 0.5f;
  PlaySoundPanned(id, &centre, 0);
}
void ViewServices::AdvanceMessageSounds() {}
void ViewServices::FlashPowerUpIcon(int) {}
void ViewServices::FlashMissionBoundary(int) {}
