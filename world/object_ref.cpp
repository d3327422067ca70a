/*
 * Compares a kept object pointer with the GUID noted by Bind; identity 0 means nothing bound,
 * which is neither valid nor stale.
 */
#include "world/object_ref.h"

#include "world/game_object.h"
#include "world/net_services.h"

void ObjectRef::Bind(GameObject* target) {
  object = target;
  identity = target ? target->m_GUID : 0;
}

bool ObjectRef::IsValid() const {
  if (!object || identity == 0 || object->m_GUID != identity) return false;
  return !Net().IsNetworkGame() || object->m_hitPoints > 0;
}

bool ObjectRef::IsStale() const { return identity != 0 && (!object || object->m_GUID != identity); }
