// The neutral services that answer for the world's neighbours until they install their own.

#include "world/battle_services.h"
#include "world/net_services.h"
#include "world/player_services.h"
#include "render/render_services.h"

namespace {
// These base-class objects are the fallbacks: their methods draw nothing, spawn nothing and report
// an empty, flat world, so callers need no test for whether a real service is installed.
RenderServices gNeutralRender;
BattleServices gNeutralBattle;
NetServices gNeutralNet;
PlayerServices gNeutralPlayers;

// Starting from the address of a static object, each pointer is set before any constructor runs,
// so the accessors can be called even during start-up without meeting a null pointer.
RenderServices* gRender = &gNeutralRender;
BattleServices* gBattle = &gNeutralBattle;
NetServices* gNet = &gNeutralNet;
PlayerServices* gPlayers = &gNeutralPlayers;
}  // namespace

// Null brings the neutral service back, which keeps the pointer non-null for Render(). Only the
// address is stored: the installed object stays the caller's and must be replaced here before it
// is destroyed. The other three setters follow the same rule.
void SetRenderServices(RenderServices* services) { gRender = services ? services : &gNeutralRender; }
RenderServices& Render() { return *gRender; }
void SetBattleServices(BattleServices* services) { gBattle = services ? services : &gNeutralBattle; }
BattleServices& Battle() { return *gBattle; }
void SetNetServices(NetServices* services) { gNet = services ? services : &gNeutralNet; }
NetServices& Net() { return *gNet; }
void SetPlayerServices(PlayerServices* services) { gPlayers = services ? services : &gNeutralPlayers; }
PlayerServices& Players() { return *gPlayers; }

Model* RenderServices::TakeModelInstance(const char*) { return nullptr; }
void RenderServices::ReturnModelInstance(Model*) {}
// Overwrites the whole description, so a caller reads default values and not what the struct held
// before.
void RenderServices::DescribeModel(Model*, ModelDescription* out) { *out = ModelDescription{}; }
int RenderServices::GunportCount(const Model*) { return 0; }
Vector3 RenderServices::GunportPosition(const Model*, int) { return gZeroVector3; }
// False means the info struct was left unwritten, so the result must be checked before reading it.
bool RenderServices::GetDebrisPiece(const Model*, int, DebrisPieceInfo*) { return false; }
const Matrix34* RenderServices::ModelMatrix(Model*) { return nullptr; }
void RenderServices::DetachFirstPart(Model*) {}
bool RenderServices::IsModelNode(Visual*) { return false; }
void RenderServices::SetOwnLight(Visual*, int) {}
void RenderServices::SetColourTables(Visual*, const uint8_t*) {}
void RenderServices::SetTeamTint(Visual*, int) {}
void RenderServices::SetNodeMatrix(Visual*, const Matrix34&) {}
void RenderServices::DrawNode(Visual*) {}
Visual* RenderServices::CloneVisual(Visual*) { return nullptr; }
void RenderServices::DeleteVisual(Visual*) {}
void RenderServices::SetVisualTransform(Visual*, const Vector3&, bool) {}
void RenderServices::DrawVisual(Visual*) {}
float RenderServices::GroundHeight(float, float) { return 0.0f; }
// Straight up along y, which agrees with the constant height of 0 from GroundHeight.
Vector3 RenderServices::GroundNormal(float, float) { return Vector3{0.0f, 1.0f, 0.0f}; }
bool RenderServices::IsWaterCell(int, int) { return false; }
Vector3 RenderServices::CameraPosition() { return gZeroVector3; }

// A factor of 1 leaves a value it multiplies unchanged.
float BattleServices::LookupDamageFactor(int, int) { return 1.0f; }
void BattleServices::SpawnEffectAndFlash(int, const Vector3&) {}
// Callers must accept null here, as from SpawnMissile and SpawnBomb, since no object is created.
GameObject* BattleServices::LaunchExplosion(int, const Vector3&, UnitAttrib*, int, GameObject*, int) { return nullptr; }
GameObject* BattleServices::SpawnMissile(WeaponAttrib*, GameObject*, const Placement&) { return nullptr; }
void BattleServices::SpawnWreckage(GameObject*, const WreckageSpawn&) {}
void BattleServices::SpawnParticleGroup(const Vector3&, const Vector3&, float, ParticleSpray*, int, int, int) {}
ParticleSpray* BattleServices::TeleporterSpray() { return nullptr; }
void BattleServices::SetSprayYawLimits(ParticleSpray*, float, float) {}
void BattleServices::Extinguish(GridEntry*) {}
void BattleServices::SetWreckBurst(GameObject*, int32_t, const void*, Model*, int, const Vector3&) {}
bool BattleServices::LaunchDebris(const Vector3&, int16_t, int, int, float, const Vector3&, int32_t, int32_t, int) {
  return false;
}
GameObject* BattleServices::SpawnBomb(UnitAttrib*, const Placement&, GameObject*) { return nullptr; }
void BattleServices::FreeExplosionTemplates() {}
void BattleServices::FreeBankResources() {}

bool NetServices::IsNetworkGame() { return false; }
bool NetServices::HasNetManager() { return false; }
void NetServices::SendHitPointsToAll(int32_t, int32_t, int32_t) {}
void NetServices::SendObjectDestroyed(int32_t, int32_t) {}

const uint8_t* PlayerServices::TeamColours(int) { return nullptr; }
void PlayerServices::CountLoss(int, int) {}
void PlayerServices::CountKill(int, int) {}
void PlayerServices::CountKillWith(int, int) {}
// With LocalSlot() at 0, slot 0 and slots from kNumHumanSlots up are local, while the remaining
// human slots and negative values are not.
bool PlayerServices::IsLocalOwner(int slot) {
  // Outside network games this machine runs the local player and the world player.
  return slot == LocalSlot() || slot >= kNumHumanSlots;
}
int PlayerServices::LocalSlot() { return 0; }
int32_t PlayerServices::AllocLocalGUID(int slot) {
  if (slot < 0 || slot >= kNumOwnerSlots) return 0;
  // The slot fills the low six bits and the counter the bits above: slot 3 with counter 5 gives
  // 320 | 3 = 323, and 323 & 0x3F is 3 again, the test WorldGrid::CountObjects makes. Slots must
  // therefore stay below 64. The counter steps after use, so successive identities of one slot lie
  // 64 apart.
  return slot | (m_localCounters[slot]++ << 6);
}
void PlayerServices::AddObject(int, GameObject*) {}
// Leaves the output vector untouched, so it holds no position when false comes back.
bool PlayerServices::TankPosition(int, Vector3*) { return false; }
