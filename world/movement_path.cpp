/*
 * Takes over a caller's point array, keeps its own terminated copy of the name, and gives both
 * back with MemFree on destruction.
 */
#include "world/movement_path.h"

#include <cstring>

MovementPath::MovementPath(Vector3* points, int count, int32_t flags, const char* name)
    : m_points(points), m_count(count), m_flags(flags) {
  const std::size_t n = std::strlen(name) + 1;
  m_name = static_cast<char*>(MemAlloc(n));
  std::memcpy(m_name, name, n);
}

MovementPath::~MovementPath() {
  MemFree(m_points);
  MemFree(m_name);
}
