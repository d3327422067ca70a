/*
 * A model node whose mesh is refilled from other meshes without new allocations. The constructor
 * reserves arrays of fixed capacity, CopyFrom fills them, and Clear empties the mesh but keeps the
 * arrays. The vertex array is borrowed from the source, so it must stay alive until the next
 * CopyFrom or Clear.
 */
#include "render/otf_char_mesh.h"

#include "render/model_mesh_data.h"

OtfCharMesh::OtfCharMesh(int16_t vertexCapacity, int16_t faceCapacity)
    : ModelNode("otfChar"),
      m_vertexCapacity(vertexCapacity < 0 ? 0 : vertexCapacity),
      m_faceCapacity(faceCapacity < 0 ? 0 : faceCapacity) {
  auto* mesh = new MeshData("aa");
  mesh->m_ownsData = 0;
  if (mesh->Allocate(m_vertexCapacity, m_faceCapacity, false, true)) {
    // Gives each corner slot a valid target before the first CopyFrom.
    for (int32_t k = 0; k < 3 * m_faceCapacity; ++k) mesh->m_vertexPtrs[k] = mesh->m_transformed;
  } else {
    // With both capacities at 0, a later CopyFrom takes no vertices or faces and so never touches
    // the arrays.
    m_vertexCapacity = 0;
    m_faceCapacity = 0;
  }
  mesh->m_vertexCount = 0;
  mesh->m_faceCount = 0;
  SetMesh(mesh);
}

// The clone starts empty, with the same capacities and draw flags, and needs its own CopyFrom.
OtfCharMesh* OtfCharMesh::Clone() const {
  auto* copy = new OtfCharMesh(m_vertexCapacity, m_faceCapacity);
  copy->m_drawFlags = m_drawFlags;
  return copy;
}

void OtfCharMesh::CopyFrom(const MeshData& source) {
  MeshData* mesh = m_mesh;
  if (!mesh) return;
  mesh->m_vertices = source.m_vertices;
  const int32_t vertices = source.m_vertexCount < m_vertexCapacity ? source.m_vertexCount : m_vertexCapacity;
  mesh->m_vertexCount = source.m_vertices ? vertices : 0;
  mesh->m_radius = source.m_radius;
  mesh->m_halfExtents = source.m_halfExtents;
  mesh->m_top = source.m_top;
  int32_t faces = 0;
  for (int32_t f = 0; f < source.m_faceCount && faces < m_faceCapacity; ++f) {
    int index[3];
    bool inside = source.m_uvs != nullptr;
    for (int c = 0; c < 3 && inside; ++c) {
      index[c] = source.VertexIndexOfSlot(3 * f + c);
      inside = index[c] >= 0 && index[c] < mesh->m_vertexCount;
    }
    // Skipped faces leave no gap: if source face 1 of 0, 1, 2 has an index out of range, faces 0
    // and 2 land in 0 and 1.
    if (!inside) continue;
    RenderPoly& poly = mesh->m_polys[faces];
    for (int c = 0; c < 3; ++c) {
      // Corners point into this mesh's transformed vertices, not the source's.
      mesh->m_vertexPtrs[3 * faces + c] = &mesh->m_transformed[index[c]];
      mesh->m_uvs[6 * faces + 2 * c] = source.m_uvs[6 * f + 2 * c];
      mesh->m_uvs[6 * faces + 2 * c + 1] = source.m_uvs[6 * f + 2 * c + 1];
    }
    poly.vertexCount = 3;
    poly.vertices = &mesh->m_vertexPtrs[3 * faces];
    poly.vertexData = &mesh->m_workUVs[6 * faces];
    poly.texture = source.m_polys[f].texture;
    poly.flags = source.m_polys[f].flags;
    poly.next = nullptr;
    ++faces;
  }
  mesh->m_faceCount = faces;
  m_filled = 1;
}

void OtfCharMesh::Clear() {
  m_filled = 0;
  if (!m_mesh) return;
  m_mesh->m_vertices = nullptr;
  m_mesh->m_vertexCount = 0;
  m_mesh->m_faceCount = 0;
  m_mesh->m_top = 0.0f;
}
