// The muzzle flash of a projectile weapon: a model part hung on the gun for a few ticks after
// each firing, rolled at random or spinning.

#include "app/core/lookup_tables.h"
#include "render/model.h"
#include "render/model_node.h"
#include "render/model_template.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/weapon_attrib.h"

ModelNode* GunportNodeOf(GameObject* owner, int gunportIndex) {
  if (!owner) return nullptr;
  if (owner->IsKindOf(kClassHumanTank)) {
    // The tank's gunports are its gun parts: each flash rides on its own gun.
    auto* tank = static_cast<HumanTankObject*>(owner);
    if (ModelNode* node = tank->GunPartNode(gunportIndex)) return node;
  }
  if (!owner->m_rootNode || !Render().IsModelNode(owner->m_rootNode)) return nullptr;
  return static_cast<ModelNode*>(owner->m_rootNode);
}

namespace {

// A clone of part 0 of the named template (owned by the caller), or null.
ModelNode* MakeFlashNode(const char* art) {
  if (!art) return nullptr;
  Model* instance = TakeModelInstance(art);
  if (!instance) return nullptr;
  ModelNode* root = instance->GetPart(0);
  ModelNode* node = root ? root->Clone() : nullptr;
  ReturnModelInstance(instance);
  return node;
}

}  // namespace

void ProjectileWeaponSystem::StartMuzzleFlash(const Vector3& point) {
  FireEffect(point);
  if (IntAttrib(kWAMuzzleFlashType) == kMuzzleFlashNone) return;
  const int gunport = m_attrib && m_attrib->Gunport(0) ? m_attrib->Gunport(0)->Index() : 0;
  ModelNode* gunNode = GunportNodeOf(m_owner, gunport);
  if (!m_muzzleFlash) {
    m_muzzleFlash = MakeFlashNode(m_attrib ? m_attrib->StringAttrib(kWAMuzzleFlashArt) : nullptr);
    if (!m_muzzleFlash) return;
    m_muzzleFlash->m_matrix = IdentityMatrix34();
    m_muzzleFlashDistance = (gunNode ? gunNode->Radius() : 0.0f) + m_muzzleFlash->Radius();
  }
  if (!m_muzzleFlashAttached) {
    if (!gunNode) return;
    gunNode->AddChildFront(m_muzzleFlash);
  }
  m_muzzleFlashEndTick = gGameTick + IntAttrib(kWAMuzzleFlashDelay);
  m_muzzleFlashAttached = true;
  UpdateMuzzleFlash();
}

void ProjectileWeaponSystem::UpdateMuzzleFlash() {
  if (!m_muzzleFlash || !m_muzzleFlashAttached) return;
  if (gGameTick > m_muzzleFlashEndTick) {
    StopMuzzleFlash();
    return;
  }
  if (IntAttrib(kWAMuzzleFlashType) == kMuzzleFlashRandom) {
    // Degrees' worth of angle units, not a full turn.
    m_muzzleFlashRoll = int16_t(NextRandom() * 360.0f);
  } else {
    m_muzzleFlashRoll = int16_t(m_muzzleFlashRoll + IntAttrib(kWAMuzzleFlashDeltaAngle));
  }
  Matrix34 m;
  RotationFromAngles(0, 0, m_muzzleFlashRoll, &m);
  m.m[0][3] = 0.0f;
  m.m[1][3] = 0.0f;
  m.m[2][3] = m_muzzleFlashDistance;
  m_muzzleFlash->m_matrix = m;
}

void ProjectileWeaponSystem::StopMuzzleFlash() {
  if (m_muzzleFlash && m_muzzleFlashAttached) m_muzzleFlash->Unlink();
  m_muzzleFlashAttached = false;
  m_muzzleFlashEndTick = 0;
}
