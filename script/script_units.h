#pragma once
// The named units of a mission script: each name the start file or the script gives an object
// is a record, bound to the object and the identity it had when bound. The list starts with a
// sentinel ("dummy") and keeps its records in name order, compared without regard to case; a
// name has at most one record.

#include <cstdint>

#include "app/memory/memory.h"

class GameObject;

class NamedScriptUnit : public MemObject {
 public:
  char* m_name = nullptr;
  GameObject* m_object = nullptr;
  int32_t m_GUID = 0;  // the object's identity when bound; 0 when none ever was
  NamedScriptUnit* m_next = nullptr;
  uint8_t m_flags = 0;  // bit 0: the object left the world in good order
};

// Bit 0 of the flags.
constexpr uint8_t kScriptUnitLeftInOrder = 1;

// The record of the name, made in name order (bound to the object, or none) on first use; an
// existing record is returned unchanged. "NULL" (any case) gives none.
NamedScriptUnit* BindScriptUnit(const char* name, GameObject* object);
// The record of the name (any case), or null.
NamedScriptUnit* FindScriptUnit(const char* name);
// ORs the bits into the flags of every record (the sentinel too) bound to the identity; identity
// 0 (no object's) marks nothing.
void FlagScriptUnit(int32_t guid, uint8_t bits);
// HTANK0 ... HTANK7, each bound to its slot's current tank; a name the list already holds
// keeps its record.
void MakeTankScriptUnits();
// Binds HTANKn of a human slot to the tank (object and identity).
void BindTankScriptUnit(int slot, GameObject* tank);

// The list: the sentinel made (empty) or freed with every record.
void ResetScriptUnits();
void FreeScriptUnits();
// The sentinel, or null while there is no list.
NamedScriptUnit* ScriptUnitList();
