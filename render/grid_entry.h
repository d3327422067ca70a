#pragma once
// The base of everything kept in the world grid: world objects and effect entities. Its list
// link is the thing's node in a grid cell list (and, while the thing is unused, in its type's
// recycle list). Objects live in MemAlloc memory.

#include <cstdint>

#include "app/memory/list_link.h"
#include "app/memory/memory.h"

class GridEntry : public ListLink, public MemObject {
 public:
  GridEntry() = default;
  GridEntry(const GridEntry&) = default;
  GridEntry& operator=(const GridEntry&) = delete;
  ~GridEntry() override = default;

  virtual int16_t GetYaw() const = 0;
  virtual int16_t GetStateCode() const = 0;
  virtual uint8_t GetObjectType() const = 0;

  // The entry whose grid or recycle link this is.
  static GridEntry* FromLink(ListLink* link) { return static_cast<GridEntry*>(link); }
};
