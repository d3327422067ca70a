/*
 * Turns an effect shape into screen triangles for a flat, turning or freely oriented flash.
 * SetShape copies the shape's triangles into pooled ones, ProjectAnchor finds the flash's depth
 * and screen position, and Draw rejects what is out of view before BuildVertices places the
 * corners and the result is queued. ProjectAnchor must therefore run before Draw whenever the
 * anchor or camera has moved. The subclasses differ mainly in how they build vertices.
 */
#include "render/flash_visual.h"

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "render/effect_shape.h"
#include "render/render_poly.h"
#include "render/screen_triangle.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

Matrix34 gShockwaveGroundMatrix = IdentityMatrix34();

namespace {

float Dot(const float* row, const Vector3& p) { return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3]; }

float FarLimit() { return float(*GetViewDistance()) + 512.0f; }

// The shape triangle that stands at the same position as a node of the visual's list.
template <class F>
void ForEachWithShape(PooledList& list, const EffectShape* shape, F&& f) {
  // Pairs by position, which works because SetShape pushes the copies in the shape's order.
  int i = 0;
  for (ListNode* n = list.Begin(); n != list.End() && i < shape->m_count; n = n->next, ++i)
    f(*static_cast<ScreenTriangle*>(n->value), shape->m_triangles[i]);
}

}  // namespace

void BuildShockwaveGroundMatrix() {
  // At 2048 steps to a turn these are the sine and cosine of a quarter turn, 1 and 0, so the
  // matrix carries local z to -y and local y to z.
  const float s = SinTable[512], c = SinTable[1024];
  Matrix34 m;
  m.m[0][0] = 1.0f;
  m.m[1][1] = c;
  m.m[1][2] = -s;
  m.m[2][1] = s;
  m.m[2][2] = c;
  gShockwaveGroundMatrix = m;
}

FlashVisual::FlashVisual() : m_triangles(gSharedNodePool) {}

FlashVisual::~FlashVisual() { ReleaseTriangles(); }

void FlashVisual::ReleaseTriangles() {
  // The list holds bare pointers, so clearing it alone would lose the triangles; they are handed
  // back one by one.
  while (!m_triangles.Empty()) {
    ScreenTriangle* t = static_cast<ScreenTriangle*>(m_triangles.Front());
    m_triangles.Remove(m_triangles.Begin());
    FreeScreenTriangle(t);
  }
}

Visual* FlashVisual::Clone() const { return new FlashVisual(); }

int FlashVisual::SetShape(int shapeIndex) {
  ReleaseTriangles();
  m_shape = GetEffectShape(shapeIndex);
  if (!m_shape) return 0;
  for (int i = 0; i < m_shape->m_count; ++i) {
    ScreenTriangle* t = AllocScreenTriangle();
    // BuildVertices rewrites positions, oow and alpha, so colours and texture come from this copy.
    if (t) *t = m_shape->m_triangles[i];
    if (!t || !m_triangles.PushBack(t)) {
      // This triangle is not in the list yet, so ReleaseTriangles would miss it. After a failure
      // the list is empty and Draw does nothing.
      if (t) FreeScreenTriangle(t);
      ReleaseTriangles();
      return 0;
    }
  }
  return 1;
}

void FlashVisual::ProjectAnchor(const Vector3& p) {
  const Matrix34& cam = gWorldToCamera;
  m_depth = Dot(cam.m[2], p);
  // m_depth is stored even when out of range, as Draw tests it again; the other fields then keep
  // their old values. The negated form also turns away a NaN depth.
  if (!(m_depth > kNearPlaneZ && m_depth < FarLimit())) return;
  const float x = Dot(cam.m[0], p), y = Dot(cam.m[1], p);
  const ViewProjection& view = gViewProjection;
  m_inverseDepth = 1.0f / m_depth;
  m_screenX = view.centreX - view.scale * x / m_depth;
  m_screenY = view.centreY - view.scale * view.aspect * y / m_depth;
}

void FlashVisual::Draw() {
  if (!(m_depth > kNearPlaneZ && m_depth <= FarLimit()) || !m_shape || m_triangles.Empty()) return;
  const ViewProjection& view = gViewProjection;
  // Pixels per world unit at the anchor's depth: scale 400 at depth 200 gives 2, so a width scale
  // of 100 reaches 200 pixels to either side.
  const float s = view.scale * m_inverseDepth;
  const float m = s * m_widthScale;
  if (m_screenX + m < view.left || m_screenX - m > view.right) return;
  const float o = s * (view.aspect * m_heightScale);
  if (m_screenY + o < view.top || m_screenY - o > view.bottom) return;
  BuildVertices(m, o);
  ClipAndQueueTriangles(DrawList());
}

// The flat and the turning visuals: each vertex at the anchor plus its turned, scaled x and y,
// its depth the anchor's less z times the height scale (at least minZ).
void FlashVisual::PlaceVertices(float m, float o, float c, float s, float minZ) {
  if (!m_shape) return;
  ForEachWithShape(m_triangles, m_shape, [&](ScreenTriangle& t, const ScreenTriangle& from) {
    for (int k = 0; k < 3; ++k) {
      const ScreenVertex& v = from.v[k];
      ScreenVertex& out = t.v[k];
      // A vertex high on the dome comes nearer: depth 500, z 1 and height scale 100 give 400. This
      // changes the depth alone, since x and y are scaled at the anchor's depth. The lower limit
      // keeps 1 / z finite and positive.
      float z = m_depth - v.z * m_heightScale;
      if (z < minZ) z = minZ;
      out.z = z;
      out.x = (c * v.x - s * v.y) * m + m_screenX;
      out.y = (c * v.y + s * v.x) * o + m_screenY;
      out.oow = 1.0f / z;
      // Taken from the shape's own alpha at each build, so fading does not add up from frame to
      // frame.
      out.a = v.a * m_alpha;
    }
    t.flags &= ~kTriCameraSpace;
  });
}

void FlashVisual::BuildVertices(float m, float o) { PlaceVertices(m, o, 1.0f, 0.0f, 1.0f); }

void RotatingFlashVisual::BuildVertices(float m, float o) {
  PlaceVertices(m, o, TableCos(m_angle), TableSin(m_angle), 10.0f);
}

FlashVisual3D::FlashVisual3D() : m_visible(gSharedNodePool) {}

// m_visible borrows triangles that m_triangles owns, so just its nodes are dropped here; the base
// destructor frees the triangles.
FlashVisual3D::~FlashVisual3D() { m_visible.Clear(); }

int FlashVisual3D::SetShape(int shapeIndex) {
  // Puts the ground orientation back, so a call to SetOrientation has to come after this one to
  // last.
  m_matrix = gShockwaveGroundMatrix;
  return FlashVisual::SetShape(shapeIndex);
}

void FlashVisual3D::ProjectAnchor(const Vector3& p) {
  m_matrix.m[0][3] = p.x;
  m_matrix.m[1][3] = p.y;
  m_matrix.m[2][3] = p.z;
  m_anchor = p;
  FlashVisual::ProjectAnchor(p);
}

void FlashVisual3D::BuildVertices(float, float) {
  m_visible.Clear();
  if (!m_shape) return;
  // M = camera matrix x orientation (with the anchor as translation).
  const Matrix34& c = gWorldToCamera;
  const Matrix34& o = m_matrix;
  Matrix34 mm;
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 4; ++k) {
      float v = c.m[r][0] * o.m[0][k] + c.m[r][1] * o.m[1][k] + c.m[r][2] * o.m[2][k];
      // The orientation's implied last row is 0 0 0 1, so the camera's translation enters in the
      // fourth column alone.
      if (k == 3) v += c.m[r][3];
      mm.m[r][k] = v;
    }
  }
  const ViewProjection& view = gViewProjection;
  ForEachWithShape(m_triangles, m_shape, [&](ScreenTriangle& t, const ScreenTriangle& from) {
    bool inFront = true;
    for (int k = 0; k < 3; ++k) {
      const ScreenVertex& v = from.v[k];
      const Vector3 local{-v.x * m_widthScale, -v.y * m_heightScale, -v.z * m_heightScale};
      const float x = Dot(mm.m[0], local), y = Dot(mm.m[1], local), z = Dot(mm.m[2], local);
      ScreenVertex& out = t.v[k];
      // Nothing is clipped at the near plane here: one corner in front of it keeps the whole
      // triangle out of m_visible, and that corner's old screen values go unused.
      if (!(z >= kNearPlaneZ)) {
        inFront = false;
        continue;
      }
      out.oow = 1.0f / z;
      out.z = z;
      out.x = view.centreX - view.scale * x / z;
      out.y = view.centreY - view.scale * view.aspect * y / z;
      out.a = v.a * m_alpha;
    }
    t.flags |= kTriCameraSpace;
    if (inFront) m_visible.PushBack(&t);
  });
}

void FlashVisual3D::SetOrientation(const Vector3& n) {
  // Builds two axes perpendicular to n, which should have unit length as it is stored unscaled. A
  // vertical n would make the first choice of s zero, so another is used: n = (0, 1, 0) gives s =
  // (0, 0, 1) and u = (-1, 0, 0). The translation column is left alone.
  Vector3 s{-n.z, 0.0f, n.x};
  if (n.x == 0.0f && n.z == 0.0f) s = Vector3{0.0f, -n.z, n.y};
  const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  if (length != 1.0f && length != 0.0f) {
    s.x /= length;
    s.y /= length;
    s.z /= length;
  }
  const Vector3 u{s.y * n.z - s.z * n.y, s.z * n.x - s.x * n.z, s.x * n.y - s.y * n.x};
  m_matrix.m[0][0] = u.x;
  m_matrix.m[0][1] = s.x;
  m_matrix.m[0][2] = n.x;
  m_matrix.m[1][0] = u.y;
  m_matrix.m[1][1] = s.y;
  m_matrix.m[1][2] = n.y;
  m_matrix.m[2][0] = u.z;
  m_matrix.m[2][1] = s.z;
  m_matrix.m[2][2] = n.z;
}
