/*
 * Builds a model from its file, copies it for instances and finds points and parts in it. Load
 * fills the members through the file reader, then picks gun ports, shots and fires out of the
 * named points by substring. An instance borrows the name, points, wreckage and gun ports of its
 * source but clones the parts and shapes, so the source has to outlive it. The ownership flag
 * tells the destructor whether the borrowed data is its to free.
 */
#include "render/model.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/os/debug.h"
#include "render/model_arrays.h"
#include "render/model_loader.h"
#include "render/model_node.h"
#include "render/collision_shape.h"

// Tries each start position and compares letter by letter in lower case. The strict 1 or 0 lets
// callers add results up as a count.
int NameContains(const char* text, const char* part) {
  if (!text || !part) return 0;
  const std::size_t n = std::strlen(text);
  const std::size_t m = std::strlen(part);
  if (n == 0 || m == 0 || n > 128 || m > 128 || m > n) return 0;
  for (std::size_t i = 0; i + m <= n; ++i) {
    std::size_t k = 0;
    while (k < m && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                        std::tolower(static_cast<unsigned char>(part[k]))) {
      ++k;
    }
    if (k == m) return 1;
  }
  return 0;
}

Model::Model() = default;

// Copies the pointers of the shared data as they are and clears m_ownsData, so the destructor
// leaves them to the source.
Model::Model(const Model& source)
    : m_name(source.m_name),
      m_pointCount(source.m_pointCount),
      m_pointPositions(source.m_pointPositions),
      m_pointNames(source.m_pointNames),
      m_radius(source.m_radius),
      m_halfExtents(source.m_halfExtents),
      m_wreckCount(source.m_wreckCount),
      m_wreckPieces(source.m_wreckPieces),
      m_gunportCount(source.m_gunportCount),
      m_gunports(source.m_gunports),
      m_ownsData(0) {
  if (source.m_partCount > 0) {
    m_parts = NewModelArray<ModelNode*>(source.m_partCount);
    if (m_parts) {
      // The count is set only once the array exists, so after a failed allocation the model has 0
      // parts.
      m_partCount = source.m_partCount;
      for (int32_t i = 0; i < m_partCount; ++i) {
        // A null slot stays null, so part indices mean the same in the instance as in its source.
        m_parts[i] = source.m_parts[i] ? source.m_parts[i]->Clone() : nullptr;
      }
    }
  }
  if (source.m_shapeCount > 0) {
    m_shapes = NewModelArray<CollisionShape*>(source.m_shapeCount);
    if (m_shapes) {
      m_shapeCount = source.m_shapeCount;
      for (int32_t i = 0; i < m_shapeCount; ++i) {
        m_shapes[i] = source.m_shapes[i] ? source.m_shapes[i]->Clone() : nullptr;
      }
    }
  }
  m_shots = CopyModelArray(source.m_shots, source.m_shotCount);
  m_shotCount = m_shots ? source.m_shotCount : 0;
  m_fires = CopyModelArray(source.m_fires, source.m_fireCount);
  m_fireCount = m_fires ? source.m_fireCount : 0;
}

Model::~Model() {
  if (m_ownsData) {
    MemFree(m_wreckPieces);
    for (int32_t i = 0; m_pointNames && i < m_pointCount; ++i) MemFree(m_pointNames[i]);
    MemFree(m_pointNames);
    MemFree(m_pointPositions);
    MemFree(m_gunports);
    MemFree(m_name);
  }
  // Parts, shapes, shots and fires belong to this object in an instance as well, so they are freed
  // whatever m_ownsData says.
  for (int32_t i = 0; m_parts && i < m_partCount; ++i) delete m_parts[i];
  for (int32_t i = 0; m_shapes && i < m_shapeCount; ++i) delete m_shapes[i];
  MemFree(m_parts);
  MemFree(m_shapes);
  MemFree(m_shots);
  MemFree(m_fires);
}

ModelNode* Model::GetPart(int index) const {
  return (m_parts && index >= 0 && index < m_partCount) ? m_parts[index] : nullptr;
}

CollisionShape* Model::GetCollisionShape(int index) const {
  return (m_shapes && index >= 0 && index < m_shapeCount) ? m_shapes[index] : nullptr;
}

const Vector3* Model::FindPoint(const char* name) const {
  if (m_pointCount <= 0 || !m_pointPositions) return nullptr;
  if (name && m_pointNames) {
    for (int32_t i = 0; i < m_pointCount; ++i) {
      const char* p = m_pointNames[i];
      if (!p) continue;
      std::size_t k = 0;
      while (p[k] && name[k] &&
             std::tolower(static_cast<unsigned char>(p[k])) == std::tolower(static_cast<unsigned char>(name[k]))) {
        ++k;
      }
      // Both strings must end together: "gun" doesn't match a point named "gunport".
      if (p[k] == '\0' && name[k] == '\0') return &m_pointPositions[i];
    }
  }
  return &m_pointPositions[0];
}

namespace {

// The positions of the points whose names contain part, in point order.
Vector3* CollectPoints(const Model& model, const char* part, int32_t* count) {
  *count = 0;
  // Counts first so that the array is allocated once at its exact size; the second pass applies
  // the same test, so k can't pass n.
  int32_t n = 0;
  for (int32_t i = 0; i < model.m_pointCount; ++i) n += NameContains(model.m_pointNames[i], part);
  if (n == 0) return nullptr;
  Vector3* out = NewModelArray<Vector3>(n);
  if (!out) return nullptr;
  int32_t k = 0;
  for (int32_t i = 0; i < model.m_pointCount; ++i) {
    if (NameContains(model.m_pointNames[i], part)) out[k++] = model.m_pointPositions[i];
  }
  *count = n;
  return out;
}

}  // namespace

void Model::Load(const char* name) {
  MemFree(m_name);
  m_name = CopyModelText(name);
  BinObjOutputs out;
  out.partCount = &m_partCount;
  out.parts = &m_parts;
  out.pointCount = &m_pointCount;
  out.pointPositions = &m_pointPositions;
  out.pointNames = &m_pointNames;
  out.radius = &m_radius;
  out.halfExtents = &m_halfExtents;
  out.shapeCount = &m_shapeCount;
  out.shapes = &m_shapes;
  out.wreckageCount = &m_wreckCount;
  out.wreckagePieces = &m_wreckPieces;
  LoadBinObj(name, out);
  // The loops below read m_pointNames without a null check, so a model without names must count 0
  // points; FindPoint then returns null.
  if (!m_pointNames) m_pointCount = 0;

  // Gun port i is the first point whose name contains "gunport%02d" of i.
  int32_t gunports = 0;
  for (int32_t i = 0; i < m_pointCount; ++i) gunports += NameContains(m_pointNames[i], "gunport");
  if (gunports > 0) {
    m_gunports = NewModelArray<Vector3>(gunports);
    m_gunportCount = m_gunports ? gunports : 0;
    for (int32_t g = 0; g < m_gunportCount; ++g) {
      char wanted[32];
      // Ports need numbers from 00 without gaps. With points gunport00 and gunport02 the count is
      // 2, port 1 isn't found and is set to the origin, and gunport02 is never asked for.
      std::snprintf(wanted, sizeof wanted, "gunport%02d", g);
      int32_t i = 0;
      while (i < m_pointCount && !NameContains(m_pointNames[i], wanted)) ++i;
      if (i < m_pointCount) {
        m_gunports[g] = m_pointPositions[i];
      } else {
        m_gunports[g] = Vector3{};
        DebugPrintf("Couldn't find %s on model:%s\n", wanted, m_name ? m_name : "");
      }
    }
  }
  // A point whose name holds both words lands in both lists.
  m_shots = CollectPoints(*this, "shot", &m_shotCount);
  m_fires = CollectPoints(*this, "fire", &m_fireCount);
}
