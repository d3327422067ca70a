#include "tank/smoke_launch.h"

#include "world/effects/smoke.h"
#include "world/obbank.h"
#include "app/core/object_types.h"

void SpawnSmokePuff(const Vector3& position, int smokeType) {
  if (!(position.x > 0.0f && position.x < 131072.0f && position.z > 0.0f && position.z < 131072.0f)) return;
  EffectEntity* entity = ObBank::CreateEffect(kTypeSmoke);
  // Whatever class the bank's SMOKE makers give; only a puff can be started.
  auto* puff = dynamic_cast<SmokePuff*>(entity);
  if (!puff) {
    if (entity) ObBank::Recycle(entity);
    return;
  }
  if (puff->Start(position, smokeType)) puff->LinkTo(&gEffectEntities);
}
