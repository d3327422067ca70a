#pragma once
// The named units of a mission script: each name the start file or the script gives an object
// is an entry, bound to the object and the identity it had when bound.

#include <cstdint>

#include "app/memory.h"

class GameObject;

class NamedScriptUnit : public MemObject {
 public:
  char* m_name = nullptr;
  GameObject* m_object = nullptr;
  int32_t m_GUID = 0;
  NamedScriptUnit* m_next = nullptr;
  uint8_t m_flags = 0;
};

// The entry of the name (created, in name order, on first use), bound to the object when one
// is given; "NULL" gives none.
NamedScriptUnit* BindScriptUnit(const char* name, GameObject* object);
// The entry of the name (compared without regard to case), or null.
NamedScriptUnit* FindScriptUnit(const char* name);
