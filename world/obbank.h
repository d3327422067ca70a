#pragma once
// ObBank: makes every world object and effect entity of the 29 object types and takes them
// back when they leave the world. Each type has one prototype, made once, whose list link is
// the head of the type's recycle list of finished objects; a new object is a recycled one
// when there is one and otherwise a fresh clone of the prototype. Objects are never freed
// during play; DestroyAll frees them at level end.
//
// The classes of the types belong to the units, the tank and weapons, and the effects: each
// of those subsystems registers the makers of its types with SetMakers. A type without
// makers (KILLER_SAT_ATTACK always) gives no object.

#include <new>

#include "app/memory/memory.h"
#include "render/grid_entry.h"
#include "app/core/object_types.h"

class EffectEntity;
class GameObject;

// A new prototype (default constructor), or null.
using PrototypeMaker = GridEntry* (*)();
// A new object copied from the type's prototype (copy constructor), or null.
using CloneMaker = GridEntry* (*)(int type);

class ObBank {
 public:
  // An object of the type, unlinked and not in the world; null for a type above 28, a type
  // without makers, or when no object can be allocated.
  static GridEntry* Create(int type);
  // Create, for the types whose class is a GameObject (null for the effect types).
  static GameObject* CreateObject(int type);
  // Create, for the effect-entity types (null for the others).
  static EffectEntity* CreateEffect(int type);
  // Links a finished object at the front of its type's recycle list.
  static void Recycle(GridEntry* entry);
  // Makes every missing prototype (level start).
  static void MakePrototypes();
  // Level end: the effect resources, then every recycled object and every prototype.
  static void DestroyAll();
  // The shared prototype maker of the effect types (the makers their subsystem registered).
  static GridEntry* MakeEffectPrototype(int type);

  // Installs the makers of a type (KILLER_SAT_ATTACK keeps none).
  static void SetMakers(int type, PrototypeMaker prototype, CloneMaker clone);
  // Whether a type has makers installed.
  static bool HasMakers(int type);
  // The class that implements a type, for diagnostics ("none" for KILLER_SAT_ATTACK).
  static const char* ClassName(int type);
  // Number of objects waiting in a type's recycle list.
  static int RecycledCount(int type);
};

// Makers for a class T of the type's family: allocated through MemAlloc, null when the
// allocation fails (the bank then does without the object).
template <class T>
GridEntry* MakePrototypeOf() {
  void* block = MemAlloc(sizeof(T));
  return block ? ::new (block) T() : nullptr;
}

template <class T>
GridEntry* MakeCloneOf(int type) {
  GridEntry* prototype = gObjectTypes[type].prototype;
  if (!prototype) return nullptr;
  void* block = MemAlloc(sizeof(T));
  return block ? ::new (block) T(*static_cast<T*>(prototype)) : nullptr;
}
