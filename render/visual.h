#pragma once
// Visual: everything a world object shows. An abstract drawable with a placement matrix, two
// team colour tables and draw flags; its owner positions it and asks it to draw itself each
// frame. The kinds are the model trees (ModelNode), the sprite visuals, the on-the-fly meshes
// of the wreckage banks, the flash visuals and the particle visual.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

// Class types the visual kinds answer through GetType and IsKindOf.
constexpr int kVisualTypeModelNode = 11;
constexpr int kVisualTypeVisual = 23;

// Draw flags (read from the root of a model tree; bit 1 also of sprite visuals).
constexpr uint8_t kDrawNoColourTable = 0x01;  // no colour table and no tint index
constexpr uint8_t kDrawOwnLight = 0x02;       // the root carries its own point light
constexpr uint8_t kDrawUnlit = 0x10;          // polygons flagged unlit instead of depth-writing
// The same bit in the software builds: the node casts a ground shadow of shape (flags >> 2) & 3.
constexpr uint8_t kDrawGroundShadow = 0x10;
constexpr uint8_t kDrawFixedFar = 0x20;  // fixed far distance

class Visual : public MemObject {
 public:
  // Identity matrix, no colour tables, draw flags 0.
  Visual();
  Visual(const Visual&) = delete;
  Visual& operator=(const Visual&) = delete;
  virtual ~Visual();

  // A new visual of the same kind.
  virtual Visual* Clone() const = 0;
  virtual void Draw() = 0;
  // True when the type equals GetType of this visual.
  virtual bool IsKindOf(int type) const;
  virtual int GetType() const;

  // Both colour tables become the owner player's colour record.
  void SetColourTables(const uint8_t* table);

  // Rotation in the first three columns, translation (world position for a root) in the
  // fourth.
  Matrix34 m_matrix;
  // The owner player's team colour record (its four palette indices).
  const uint8_t* m_colourTable1 = nullptr;
  // The record drawing hands to the polygon pipeline as the polygons' colour table.
  const uint8_t* m_colourTable2 = nullptr;
  uint8_t m_drawFlags = 0;
};
