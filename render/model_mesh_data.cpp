/*
 * Allocates, copies, animates and measures the arrays of a mesh. Allocate builds the per-mesh
 * arrays and ties each polygon to its slice of the pointer and coordinate arrays. Clone uses it
 * too, but borrows the model-space vertices and frame lists, so the owner must outlive its clones,
 * and moving the vertices moves them all. Frame animation needs AllocFaceFrames first, then
 * SetFaceFrames for each animated face, then one AdvanceFaceFrames per step.
 */
#include "render/model_mesh_data.h"

#include <cmath>

#include "render/model_anim_track.h"
#include "render/model_arrays.h"
#include "render/texture_handle.h"

MeshData::MeshData(const char* name) : m_name(CopyModelText(name)) {}

MeshData::~MeshData() {
  if (m_ownsData) {
    MemFree(m_vertices);
    MemFree(m_frameLists);
    MemFree(m_frameCounts);
  }
  MemFree(m_transformed);
  MemFree(m_uvs);
  MemFree(m_workUVs);
  MemFree(m_vertexPtrs);
  MemFree(m_polys);
  MemFree(m_currentFrames);
  MemFree(m_frameDirections);
  MemFree(m_name);
  delete m_track;
}

// All new arrays are obtained before an old one is freed, so a failure leaves the mesh as it was.
// Without ownVertices m_vertices stays untouched, which lets Clone set the borrowed pointer first.
bool MeshData::Allocate(int32_t vertexCount, int32_t faceCount, bool ownVertices, bool workingUVs) {
  if (vertexCount < 0 || faceCount < 0) return false;
  const long long slots = 3LL * faceCount;
  Vector3* vertices = ownVertices ? NewModelArray<Vector3>(vertexCount) : nullptr;
  RenderVertex* transformed = NewModelArray<RenderVertex>(vertexCount);
  RenderVertex** pointers = NewModelArray<RenderVertex*>(slots);
  float* uvs = NewModelArray<float>(2 * slots);
  float* work = workingUVs ? NewModelArray<float>(2 * slots) : nullptr;
  RenderPoly* polys = NewModelArray<RenderPoly>(faceCount);
  // A null array counts as a failure only when its element count is above zero, so a mesh with no
  // vertices or no faces is still accepted.
  const bool ok = (!ownVertices || vertexCount == 0 || vertices) && (vertexCount == 0 || transformed) &&
                  (faceCount == 0 || (pointers && uvs && polys && (!workingUVs || work)));
  if (!ok) {
    MemFree(vertices);
    MemFree(transformed);
    MemFree(pointers);
    MemFree(uvs);
    MemFree(work);
    MemFree(polys);
    return false;
  }
  if (ownVertices) {
    if (m_ownsData) MemFree(m_vertices);
    m_vertices = vertices;
  }
  MemFree(m_transformed);
  MemFree(m_vertexPtrs);
  MemFree(m_uvs);
  MemFree(m_workUVs);
  MemFree(m_polys);
  m_transformed = transformed;
  m_vertexPtrs = pointers;
  m_uvs = uvs;
  m_workUVs = work;
  m_polys = polys;
  m_vertexCount = vertexCount;
  m_faceCount = faceCount;
  for (int32_t f = 0; f < faceCount; ++f) {
    RenderPoly& poly = polys[f];
    poly.vertexCount = 3;
    // Face 2 gets pointer slots 6 to 8 and, at six floats a face, coordinates 12 to 17.
    poly.vertices = &pointers[3 * f];
    poly.vertexData = (work ? work : uvs) + 6 * f;
    poly.flags = kPolyTextured;
  }
  return true;
}

int MeshData::VertexIndexOfSlot(int slot) const {
  if (!m_vertexPtrs || !m_transformed || slot < 0 || slot >= 3 * m_faceCount) return -1;
  const RenderVertex* v = m_vertexPtrs[slot];
  if (v < m_transformed || v >= m_transformed + m_vertexCount) return -1;
  return static_cast<int>(v - m_transformed);
}

MeshData* MeshData::Clone() const {
  MeshData* copy = new MeshData(m_name);
  // Cleared before the pointers are copied, so that deleting a half-built copy below does not free
  // the source's arrays.
  copy->m_ownsData = 0;
  copy->m_vertices = m_vertices;
  copy->m_frameLists = m_frameLists;
  copy->m_frameCounts = m_frameCounts;
  if (!copy->Allocate(m_vertexCount, m_faceCount, false, true)) {
    delete copy;
    return nullptr;
  }
  const int32_t slots = 3 * m_faceCount;
  // The source's pointers lead into its own m_transformed, so each is turned into an index and
  // rebased on the copy's array; a slot without a valid index falls back to vertex 0.
  for (int32_t k = 0; k < slots; ++k) {
    const int index = VertexIndexOfSlot(k);
    copy->m_vertexPtrs[k] = &copy->m_transformed[index >= 0 ? index : 0];
  }
  if (m_uvs) {
    for (int32_t i = 0; i < 2 * slots; ++i) copy->m_uvs[i] = m_uvs[i];
  }
  for (int32_t f = 0; f < m_faceCount; ++f) {
    copy->m_polys[f].texture = m_polys[f].texture;
    copy->m_polys[f].flags = m_polys[f].flags;
    copy->m_polys[f].next = nullptr;
  }
  copy->m_radius = m_radius;
  copy->m_halfExtents = m_halfExtents;
  copy->m_top = m_top;
  if (m_currentFrames) copy->m_currentFrames = CopyModelArray(m_currentFrames, m_faceCount);
  if (m_frameDirections) copy->m_frameDirections = CopyModelArray(m_frameDirections, m_faceCount);
  if (m_track) copy->m_track = m_track->Clone();
  if ((m_currentFrames && !copy->m_currentFrames) || (m_frameDirections && !copy->m_frameDirections) ||
      (m_track && !copy->m_track)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

int MeshData::AllocFaceFrames() {
  if (m_faceCount <= 0) return 0;
  TexRecord*** lists = NewModelArray<TexRecord**>(m_faceCount);
  int16_t* counts = NewModelArray<int16_t>(m_faceCount);
  int16_t* current = NewModelArray<int16_t>(m_faceCount);
  int8_t* directions = NewModelArray<int8_t>(m_faceCount);
  if (!lists || !counts || !current || !directions) {
    MemFree(lists);
    MemFree(counts);
    MemFree(current);
    MemFree(directions);
    return 0;
  }
  MemFree(m_frameLists);
  MemFree(m_frameCounts);
  MemFree(m_currentFrames);
  MemFree(m_frameDirections);
  m_frameLists = lists;
  m_frameCounts = counts;
  m_currentFrames = current;
  m_frameDirections = directions;
  return 1;
}

// Keeps the list pointer, not a copy, so the list must last as long as the face uses it. The
// texture itself changes only at the next AdvanceFaceFrames, which with two or more frames already
// steps to frame 1.
void MeshData::SetFaceFrames(int face, int16_t count, TexRecord** list) {
  if (!m_frameLists || face < 0 || face >= m_faceCount) return;
  m_frameLists[face] = list;
  m_frameCounts[face] = count;
  if (m_currentFrames) m_currentFrames[face] = 0;
  if (m_frameDirections) m_frameDirections[face] = 1;
}

// Hitting a limit turns the direction without moving, so an end frame lasts two steps: with 3
// frames the sequence from 0 is 1, 2, 2, 1, 0, 0, 1.
void MeshData::AdvanceFaceFrames() {
  if (!m_frameLists || !m_frameCounts || !m_currentFrames || !m_frameDirections) return;
  for (int32_t f = m_faceCount - 1; f >= 0; --f) {
    const int count = m_frameCounts[f];
    if (!m_frameLists[f] || count <= 0) continue;
    int current = m_currentFrames[f] + m_frameDirections[f];
    if (current < 0) {
      current = 0;
      m_frameDirections[f] = 1;
    } else if (current > count - 1) {
      current = count - 1;
      m_frameDirections[f] = -1;
    }
    m_currentFrames[f] = static_cast<int16_t>(current);
    // The record is written through the handle, so every polygon using that handle changes. Faces
    // run from last to first, so the lowest-numbered animated face wins when several share one.
    if (m_polys[f].texture) m_polys[f].texture->record = m_frameLists[f][current];
  }
}

float MeshData::NearestVertex(const Vector3& p, Vector3* out) const {
  float best = 1e13f;
  if (!m_vertices) return best;
  for (int32_t i = 0; i < m_vertexCount; ++i) {
    const Vector3& v = m_vertices[i];
    const float dx = v.x - p.x, dy = v.y - p.y, dz = v.z - p.z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (d < best) {
      best = d;
      if (out) *out = v;
    }
  }
  return best;
}

void MeshData::GetBounds(Vector3* min, Vector3* max) const {
  Vector3 lo, hi;
  for (int32_t i = 0; m_vertices && i < m_vertexCount; ++i) {
    const Vector3& v = m_vertices[i];
    // The first vertex seeds both corners, so a mesh lying away from the origin does not get a box
    // stretched to include it.
    if (i == 0) {
      lo = hi = v;
      continue;
    }
    lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
    hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
  }
  if (min) *min = lo;
  if (max) *max = hi;
}

// Subtracts offset, so passing a point makes it the new origin. The stored radius, half extents
// and top keep their old values until ComputeExtents runs.
void MeshData::Translate(const Vector3& offset) {
  for (int32_t i = 0; m_vertices && i < m_vertexCount; ++i) {
    m_vertices[i].x -= offset.x;
    m_vertices[i].y -= offset.y;
    m_vertices[i].z -= offset.z;
  }
}

Vector3 MeshData::BoundsCentre() const {
  Vector3 lo, hi;
  GetBounds(&lo, &hi);
  return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
}

Vector3 MeshData::CentreOnBounds() {
  const Vector3 centre = BoundsCentre();
  Translate(centre);
  return centre;
}

// Measures from the centre of the box and scales by 0.8: a farthest vertex at distance 10 gives
// radius 8, so vertices may lie outside the sphere.
void MeshData::BoundingSphere(Vector3* centre, float* radius) const {
  const Vector3 c = BoundsCentre();
  float largest = 0.0f;
  for (int32_t i = 0; m_vertices && i < m_vertexCount; ++i) {
    const Vector3& v = m_vertices[i];
    const float dx = v.x - c.x, dy = v.y - c.y, dz = v.z - c.z;
    largest = std::fmax(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  if (centre) *centre = c;
  if (radius) *radius = 0.8f * largest;
}

void MeshData::ComputeExtents() {
  m_radius = 0.0f;
  m_halfExtents = Vector3{};
  m_top = 0.0f;
  for (int32_t i = 0; m_vertices && i < m_vertexCount; ++i) {
    const Vector3& v = m_vertices[i];
    m_radius = std::fmax(m_radius, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    m_halfExtents.x = std::fmax(m_halfExtents.x, std::fabs(v.x));
    m_halfExtents.y = std::fmax(m_halfExtents.y, std::fabs(v.y));
    m_halfExtents.z = std::fmax(m_halfExtents.z, std::fabs(v.z));
    // Seeded from the first vertex, so a mesh wholly below the origin gets a negative top: heights
    // -5 and -2 give -2, not 0.
    m_top = i == 0 ? v.y : std::fmax(m_top, v.y);
  }
}

void MeshData::OrFaceFlags(uint32_t flags) {
  for (int32_t f = 0; m_polys && f < m_faceCount; ++f) m_polys[f].flags |= flags;
}
