#pragma once
// Collision shapes of models: a set of spheres or a convex hull given by its faces. A shape
// keeps its geometry twice: the model copy as loaded, and the world copy that its owner
// recomputes through the shape's 3 x 4 matrix whenever the object moves. Clones (one per
// object of a type) share the model copy of their source and own only their world copy.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

// One face of a convex hull. Points p of its plane satisfy normal . p + d = 0; edge i's
// normal lies in the plane and points into the face, so a point P of the plane is inside
// when (vertex i - P) . edge normal i < 0 for every i.
struct ConvexFace {
  ConvexFace();
  ConvexFace(const ConvexFace& other);
  ConvexFace& operator=(const ConvexFace& other);
  ~ConvexFace();

  // Reallocates both vertex arrays when the count changes.
  void SetVertexCount(int32_t n);
  // d = -(normal . first vertex).
  void UpdatePlaneDistance();

  int32_t vertexCount = 0;
  Vector3 normal{1.0f, 0.0f, 0.0f};
  float d = 0.0f;
  Vector3* vertices = nullptr;
  Vector3* edgeNormals = nullptr;
};

struct CollisionSphere {
  float radius = 0.0f;
  Vector3 centre;
};

class CollisionShape : public MemObject {
 public:
  CollisionShape();
  CollisionShape(const CollisionShape&) = delete;
  CollisionShape& operator=(const CollisionShape&) = delete;
  virtual ~CollisionShape() = default;

  // A new shape of the same class sharing the model copy, with its own world copy; null when
  // it cannot be allocated.
  virtual CollisionShape* Clone() const = 0;
  // Recomputes the world copy from the model copy and the matrix.
  virtual void Transform() = 0;
  // World copy = model copy, matrix = identity.
  virtual void Reset() = 0;
  virtual bool IsKindOf(int id) const;
  virtual int GetType() const = 0;

  // matrix = m x matrix (m applied after the current transform).
  void ConcatTransform(const Matrix34& m);

  int32_t m_ownsModel = 1;
  Matrix34 m_matrix;
};

class ConvexHullShape : public CollisionShape {
 public:
  ConvexHullShape(const ConvexFace* faces, int32_t count);
  // A clone: shares the source's model faces, copies its world faces.
  ConvexHullShape(const ConvexHullShape& source);
  ~ConvexHullShape() override;

  CollisionShape* Clone() const override;
  void Transform() override;
  void Reset() override;
  bool IsKindOf(int id) const override;
  int GetType() const override;

  int32_t m_faceCount = 0;
  ConvexFace* m_modelFaces = nullptr;
  ConvexFace* m_worldFaces = nullptr;
};

class SphereSetShape : public CollisionShape {
 public:
  SphereSetShape(const CollisionSphere* spheres, int32_t count);
  SphereSetShape(const SphereSetShape& source);
  ~SphereSetShape() override;

  CollisionShape* Clone() const override;
  void Transform() override;
  void Reset() override;
  bool IsKindOf(int id) const override;
  int GetType() const override;

  int32_t m_sphereCount = 0;
  CollisionSphere* m_modelSpheres = nullptr;
  CollisionSphere* m_worldSpheres = nullptr;
};
