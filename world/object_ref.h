#pragma once
// ObjectRef: a reference to a GameObject that survives the object's recycling: the object and
// the identity it had when bound. A recycled object carries another identity, so the
// reference no longer holds.

#include <cstdint>

class GameObject;

struct ObjectRef {
  GameObject* object = nullptr;
  int32_t identity = 0;

  // Remembers the object (or none) and its current identity.
  void Bind(GameObject* target);
  void Clear() { object = nullptr, identity = 0; }
  // The object is set and still carries the remembered identity; in a network game it must
  // also have hit points above 0.
  bool IsValid() const;
  // An identity was remembered and the object is missing or carries another one now.
  bool IsStale() const;
  // The object while the reference is valid, else null.
  GameObject* Get() const { return IsValid() ? object : nullptr; }
};
