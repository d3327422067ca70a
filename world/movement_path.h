#pragma once
// A movement path of the level's start file that the mission script looks up by name.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

class MovementPath : public MemObject {
 public:
  // Keeps the point array (MemAlloc; freed with the path), the count, the flags and a copy of
  // the name.
  MovementPath(Vector3* points, int count, int32_t flags, const char* name);
  MovementPath(const MovementPath&) = delete;
  MovementPath& operator=(const MovementPath&) = delete;
  virtual ~MovementPath();

  Vector3* m_points = nullptr;
  int32_t m_count = 0;
  int32_t m_flags = 0;
  char* m_name = nullptr;
};
