/*
 * Holds the geometry of convex hulls and sphere sets and moves it into world space. The array
 * templates build, copy and free both copies of a shape, and the two classes differ mainly in what
 * they transform. A shape is built from loaded items, its matrix is set or extended with
 * ConcatTransform, and Transform then rewrites the world copy from the model copy. Since each
 * Transform starts from the model copy, rounding errors do not pile up in the world copy. Clones
 * point at their source's model copy without counting references, so the owning shape must outlive
 * them.
 */
#include "render/collision_shape.h"

#include <cstring>
#include <new>

#include "app/core/transform.h"
#include "app/core/class_ids.h"
#include "app/core/vec_math.h"

namespace {

// Null for n <= 0 as well as for a failed allocation. The items are constructed in place, so that
// assigning to a ConvexFace afterwards finds null array pointers instead of stray bytes.
template <class T>
T* NewArray(int32_t n) {
  if (n <= 0) return nullptr;
  void* block = MemAlloc(sizeof(T) * std::size_t(n));
  if (!block) return nullptr;
  T* items = static_cast<T*>(block);
  for (int32_t i = 0; i < n; ++i) ::new (&items[i]) T();
  return items;
}

// The block does not record its length, so n must be the count given to NewArray, or the wrong
// number of destructors runs.
template <class T>
void DeleteArray(T* items, int32_t n) {
  if (!items) return;
  for (int32_t i = 0; i < n; ++i) items[i].~T();
  MemFree(items);
}

template <class T>
T* CopyArray(const T* source, int32_t n) {
  T* items = NewArray<T>(n);
  if (items && source) {
    for (int32_t i = 0; i < n; ++i) items[i] = source[i];
  }
  return items;
}

}  // namespace

// --- ConvexFace ------------------------------------------------------------------------------

ConvexFace::ConvexFace() = default;

// The member initialisers run first, so the assignment starts from count 0 and null arrays.
ConvexFace::ConvexFace(const ConvexFace& other) { *this = other; }

ConvexFace& ConvexFace::operator=(const ConvexFace& other) {
  if (this == &other) return *this;
  SetVertexCount(other.vertexCount);
  normal = other.normal;
  d = other.d;
  // After a failed allocation in SetVertexCount the count is 0, so the face keeps its normal and d
  // but has no vertices.
  if (vertexCount > 0 && vertices && other.vertices) {
    std::memcpy(vertices, other.vertices, sizeof(Vector3) * std::size_t(vertexCount));
    std::memcpy(edgeNormals, other.edgeNormals, sizeof(Vector3) * std::size_t(vertexCount));
  }
  return *this;
}

ConvexFace::~ConvexFace() {
  MemFree(vertices);
  MemFree(edgeNormals);
}

// An unchanged count keeps the arrays and their contents; a changed one discards the old vertices
// and leaves the new ones zeroed.
void ConvexFace::SetVertexCount(int32_t n) {
  if (n == vertexCount) return;
  MemFree(vertices);
  MemFree(edgeNormals);
  vertices = nullptr;
  edgeNormals = nullptr;
  vertexCount = 0;
  if (n <= 0) return;
  vertices = static_cast<Vector3*>(MemAlloc(sizeof(Vector3) * std::size_t(n)));
  edgeNormals = static_cast<Vector3*>(MemAlloc(sizeof(Vector3) * std::size_t(n)));
  // Both arrays exist or neither does: if one allocation fails the other is given back and
  // vertexCount stays 0, which is what the loops over a face rely on.
  if (!vertices || !edgeNormals) {
    MemFree(vertices);
    MemFree(edgeNormals);
    vertices = nullptr;
    edgeNormals = nullptr;
    return;
  }
  std::memset(static_cast<void*>(vertices), 0, sizeof(Vector3) * std::size_t(n));
  std::memset(static_cast<void*>(edgeNormals), 0, sizeof(Vector3) * std::size_t(n));
  vertexCount = n;
}

// For example, normal (0, 1, 0) and first vertex (5, 2, 3) give d = -2, so the plane is y - 2 = 0.
void ConvexFace::UpdatePlaneDistance() {
  d = vertexCount > 0 ? -Dot(normal, vertices[0]) : 0.0f;
}

// --- CollisionShape --------------------------------------------------------------------------

CollisionShape::CollisionShape() : m_matrix(IdentityMatrix34()) {}

bool CollisionShape::IsKindOf(int id) const { return id == kClassCollisionShape; }

// Changes the matrix alone; the world copy keeps its old position until Transform is called.
void CollisionShape::ConcatTransform(const Matrix34& m) { MultiplyTransforms(&m_matrix, m, m_matrix); }

// --- Model and world copies ------------------------------------------------------------------

namespace {

// Both copies from the given items; nothing (count 0) when either cannot be allocated.
template <class T>
void MakeCopies(const T* items, int32_t n, int32_t& count, T*& model, T*& world) {
  if (n <= 0 || !items) return;
  model = CopyArray(items, n);
  world = CopyArray(items, n);
  // The count is set last and only with both copies present, so a count above 0 guarantees that
  // neither pointer is null.
  if (model && world) {
    count = n;
    return;
  }
  DeleteArray(model, n);
  DeleteArray(world, n);
  model = world = nullptr;
}

// A clone's copies: the source's model copy shared, its world copy copied.
template <class T>
void ShareCopies(int32_t sourceCount, T* sourceModel, const T* sourceWorld, int32_t& count, T*& model, T*& world) {
  // Without a world copy the clone also gets a null model and count 0, so its loops run over
  // nothing.
  world = CopyArray(sourceWorld, sourceCount);
  model = world ? sourceModel : nullptr;
  count = world ? sourceCount : 0;
}

// The model copy is freed only by the shape that made it; a clone has m_ownsModel 0 and frees just
// its world copy.
template <class T>
void FreeCopies(int32_t count, T* model, T* world, bool ownsModel) {
  DeleteArray(world, count);
  if (ownsModel) DeleteArray(model, count);
}

}  // namespace

// --- ConvexHullShape -------------------------------------------------------------------------

ConvexHullShape::ConvexHullShape(const ConvexFace* faces, int32_t count) {
  MakeCopies(faces, count, m_faceCount, m_modelFaces, m_worldFaces);
}

ConvexHullShape::ConvexHullShape(const ConvexHullShape& source) {
  m_ownsModel = 0;
  ShareCopies(source.m_faceCount, source.m_modelFaces, source.m_worldFaces, m_faceCount, m_modelFaces, m_worldFaces);
}

ConvexHullShape::~ConvexHullShape() { FreeCopies(m_faceCount, m_modelFaces, m_worldFaces, m_ownsModel != 0); }

CollisionShape* ConvexHullShape::Clone() const {
  void* block = MemAlloc(sizeof(ConvexHullShape));
  return block ? ::new (block) ConvexHullShape(*this) : nullptr;
}

void ConvexHullShape::Transform() {
  for (int32_t f = 0; f < m_faceCount; ++f) {
    const ConvexFace& model = m_modelFaces[f];
    ConvexFace& world = m_worldFaces[f];
    // Directions go through Rotate and positions through Apply, since a translation must not
    // change a normal.
    world.normal = Rotate(m_matrix, model.normal);
    // A face whose arrays could not be allocated has count 0, so the smaller count keeps the loop
    // off null pointers.
    const int32_t n = model.vertexCount < world.vertexCount ? model.vertexCount : world.vertexCount;
    for (int32_t i = 0; i < n; ++i) {
      world.vertices[i] = Apply(m_matrix, model.vertices[i]);
      world.edgeNormals[i] = Rotate(m_matrix, model.edgeNormals[i]);
    }
    // Comes after the vertices are written, as d is derived from the world normal and the first
    // world vertex.
    world.UpdatePlaneDistance();
  }
}

void ConvexHullShape::Reset() {
  // Face assignment reuses the world arrays when the vertex counts match, so a reset normally
  // allocates nothing.
  for (int32_t f = 0; f < m_faceCount; ++f) m_worldFaces[f] = m_modelFaces[f];
  m_matrix = IdentityMatrix34();
}

bool ConvexHullShape::IsKindOf(int id) const { return id == kClassConvexHullShape || CollisionShape::IsKindOf(id); }

int ConvexHullShape::GetType() const { return kClassConvexHullShape; }

// --- SphereSetShape --------------------------------------------------------------------------

SphereSetShape::SphereSetShape(const CollisionSphere* spheres, int32_t count) {
  MakeCopies(spheres, count, m_sphereCount, m_modelSpheres, m_worldSpheres);
}

SphereSetShape::SphereSetShape(const SphereSetShape& source) {
  m_ownsModel = 0;
  ShareCopies(source.m_sphereCount, source.m_modelSpheres, source.m_worldSpheres, m_sphereCount, m_modelSpheres,
              m_worldSpheres);
}

SphereSetShape::~SphereSetShape() { FreeCopies(m_sphereCount, m_modelSpheres, m_worldSpheres, m_ownsModel != 0); }

CollisionShape* SphereSetShape::Clone() const {
  void* block = MemAlloc(sizeof(SphereSetShape));
  return block ? ::new (block) SphereSetShape(*this) : nullptr;
}

void SphereSetShape::Transform() {
  for (int32_t i = 0; i < m_sphereCount; ++i) {
    // The radius is left as copied, so a scale in the matrix would move the centres without
    // resizing the spheres.
    m_worldSpheres[i].centre = Apply(m_matrix, m_modelSpheres[i].centre);
  }
}

void SphereSetShape::Reset() {
  for (int32_t i = 0; i < m_sphereCount; ++i) m_worldSpheres[i] = m_modelSpheres[i];
  m_matrix = IdentityMatrix34();
}

bool SphereSetShape::IsKindOf(int id) const { return id == kClassSphereSetShape || CollisionShape::IsKindOf(id); }

int SphereSetShape::GetType() const { return kClassSphereSetShape; }
