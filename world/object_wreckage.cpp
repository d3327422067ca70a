// GameObject: a destroyed object's model breaks into WRECKAGE objects.

#include <cmath>
#include <cstring>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"

namespace {

constexpr uint32_t kWreckBase = 0x6;
constexpr uint32_t kWreckThrown = 0x1;
constexpr uint32_t kWreckBuildingPiece = 0x80;
constexpr uint32_t kWreckNotBuilding = 0x800;
constexpr uint32_t kWreckNotAITank = 0x10;

// The piece's own rotation and offset as a transform.
Matrix34 PieceTransform(const DebrisPieceInfo& piece) {
  Matrix34 m;
  RotationFromAngles(piece.yaw, piece.pitch, piece.roll, &m);
  // Column 3 holds the translation, which the caller reads back as the piece's position.
  m.m[0][3] = piece.offset.x;
  m.m[1][3] = piece.offset.y;
  m.m[2][3] = piece.offset.z;
  return m;
}

}  // namespace

// Turns each debris piece of the model into a wreckage object owned by this object's slot. Without
// pieces or a model nothing happens.
void GameObject::BurstIntoWreckage(const Vector3& offset, uint32_t wreckFlags) {
  if (m_debrisCount <= 0 || !m_model) return;
  const float r = NextRandom();
  // Rolled once per burst, so all pieces share one speed range: r = 0.5 gives 232.5 to 310.
  const float high = r * 380.0f + 120.0f;
  const float low = 0.75f * high;
  const bool mobile = IsKindOf(kClassMobileObject);
  const char* extra = m_attrib ? m_attrib->StringAttrib(kUAExtraInfo) : nullptr;
  const bool buildingWreckage = extra && std::strstr(extra, "BUILDING_WRECKAGE");
  const Matrix34* objectMatrix = ObjectMatrix();
  const Matrix34 base = objectMatrix ? *objectMatrix : IdentityMatrix34();
  const int slot = OwnerSlot();

  for (int i = 0; i < m_debrisCount; ++i) {
    DebrisPieceInfo piece;
    // A skipped piece keeps its index, so the test for piece 0 below still means the model's first
    // piece.
    if (!Render().GetDebrisPiece(m_model, i, &piece)) continue;
    uint32_t flags = wreckFlags | kWreckBase;

    Matrix34 world;
    // The piece's transform is applied within the object's, which gives its place in the world.
    MultiplyTransforms(&world, base, PieceTransform(piece));
    WreckageSpawn spawn;
    spawn.placement.position = Vector3{world.m[0][3], world.m[1][3], world.m[2][3]};
    MatrixToYawPitchRoll(world, &spawn.placement.yaw, &spawn.placement.pitch, &spawn.placement.roll);

    if (piece.thrown) {
      flags |= kWreckThrown;
      // Points outward from the object's centre. It is taken before the offset is added, so the
      // offset moves the piece without bending its throw.
      Vector3 dir = Sub(spawn.placement.position, m_placement.position);
      const float length = std::sqrt(LengthSquared(dir));
      // A piece exactly at the centre has no direction; straight up avoids a division by zero.
      dir = length > 0.0f ? Scale(dir, 1.0f / length) : Vector3{0.0f, 1.0f, 0.0f};
      const float speed = (high - low) * NextRandom() + low;
      // Only part of the speed is used. For a mobile object, direction (0.6, 0.8, 0) at speed 300
      // gives x = 36 and y = 72; other objects' pieces get no upward speed.
      spawn.placement.velocity.x = dir.x * speed * 0.2f;
      spawn.placement.velocity.z = dir.z * speed * 0.2f;
      spawn.placement.velocity.y = mobile ? dir.y * 0.3f * speed : 0.0f;
    }
    spawn.placement.position = Add(spawn.placement.position, offset);
    if (buildingWreckage) {
      if (i == 0) flags |= kWreckBuildingPiece;
    } else {
      flags |= kWreckNotBuilding;
    }
    if (m_type != kTypeAITank) flags |= kWreckNotAITank;
    if (m_type == kTypeHumanTank) flags |= kWreckPlayerTank;

    GameObject* wreck = ObBank::CreateObject(kTypeWreckage);
    // The other pieces are still tried, and no GUID is spent on the missing one.
    if (!wreck) continue;
    // Player tank wrecks last far longer: a roll of 0.5 gives 1200 ticks against 235 for others.
    spawn.lifeTicks = (flags & kWreckPlayerTank) ? RandomInt(1600) + 400 : RandomInt(10) + 230;
    spawn.guid = Players().AllocLocalGUID(slot);
    spawn.variant = RandomInt(3);
    spawn.flags = flags;
    spawn.sourceGUID = m_GUID;
    spawn.wreckModel = piece.wreckModel;
    Battle().SpawnWreckage(wreck, spawn);
    Players().AddObject(slot, wreck);
  }
}
