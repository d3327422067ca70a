#pragma once
// OtfCharMesh: a model node with fixed capacities that is refilled on the fly from another
// mesh. The wreckage banks make them in three size classes and fill one whenever a wreck
// takes a visual, so a wreck draws its piece without allocating.

#include <cstdint>

#include "render/model_node.h"

class OtfCharMesh : public ModelNode {
 public:
  // Named "otfChar", with a mesh "aa" owning the polygons, camera-space vertices, vertex
  // pointers and both coordinate arrays for the capacities; every polygon a triangle on its
  // own three pointers and working pairs. Empty and not filled.
  OtfCharMesh(int16_t vertexCapacity, int16_t faceCapacity);

  // A new mesh of the same capacities and draw flags, empty.
  OtfCharMesh* Clone() const override;

  // Takes the source's triangles: its vertex array borrowed, as many vertices and faces as
  // the capacities hold (faces naming a vertex beyond them are left out), their textures,
  // flags and coordinates, the bounds; filled.
  void CopyFrom(const MeshData& source);
  // Not filled, no vertices, no faces.
  void Clear();

  int16_t m_vertexCapacity;
  int16_t m_faceCapacity;
  int32_t m_filled = 0;
};
