// Stand-ins for the units' operations that start-up and process exit call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "units/ai_object.h"
#include "world/class_ids.h"

AAVObject::AAVObject(const AAVObject& prototype) : AIObject(prototype) {}
bool AAVObject::IsKindOf(const int& id) const { return id == kClassAAV || AIObject::IsKindOf(id); }
int AAVObject::ClassId() const { return kClassAAV; }
