#pragma once
// Flash visuals: the drawable of a running flash. It holds its own copies of an effect
// shape's triangles, places them around the projected position of the flash every frame,
// scaled by the flash's width and height and faded by its alpha, and hands them to the
// screen triangle manager. FlashVisual draws the shape as a flat camera-facing sprite,
// RotatingFlashVisual also turns it by its own angle, and FlashVisual3D gives it an
// orientation in the world (a shockwave ring on the ground); its vertices are transformed
// into camera space and projected to screen pixels like every other flash vertex.
//
// Flash visuals live in the fixed pools of the flash settings and are constructed in place
// when a flash starts.

#include <cstdint>

#include "render/pooled_list.h"
#include "render/visual.h"

class EffectShape;

class FlashVisual : public Visual {
 public:
  // No triangles yet; the list stands on the shared node pool.
  FlashVisual();
  // Every triangle goes back to the screen triangle manager.
  ~FlashVisual() override;

  // Flash visuals are never cloned; a bare visual of the same kind.
  Visual* Clone() const override;
  // Visibility tests against the view, BuildVertices and the clip of the triangles.
  void Draw() override;

  // Copies the shape's triangles into triangles allocated from the manager; 0 (holding none)
  // when the shape is unknown or not enough triangles are free, else 1.
  virtual int SetShape(int shapeIndex);
  // The screen vertices from the shape for the half sizes m (x) and o (y) in pixels.
  virtual void BuildVertices(float m, float o);
  // Projects the flash's world position through the view (only between depth 10 and the
  // view distance + 512; otherwise the last screen position stays).
  virtual void ProjectAnchor(const Vector3& position);

  EffectShape* m_shape = nullptr;
  PooledList m_triangles;
  float m_heightScale = 0.0f;
  float m_widthScale = 0.0f;
  float m_alpha = 0.0f;
  float m_screenX = 0.0f;
  float m_screenY = 0.0f;
  float m_depth = 0.0f;
  float m_inverseDepth = 0.0f;

 protected:
  void ReleaseTriangles();
  void PlaceVertices(float m, float o, float cosine, float sine, float minZ);
  // The triangles to clip and queue this frame.
  virtual PooledList* DrawList() { return &m_triangles; }
};

class RotatingFlashVisual : public FlashVisual {
 public:
  void BuildVertices(float m, float o) override;

  int16_t m_angle = 0;
};

class FlashVisual3D : public FlashVisual {
 public:
  FlashVisual3D();
  ~FlashVisual3D() override;

  // The orientation becomes the shockwave ground matrix, then as FlashVisual.
  int SetShape(int shapeIndex) override;
  // Camera-space vertices of the oriented shape, projected to the screen; triangles that
  // reach nearer than the near plane are left out this frame.
  void BuildVertices(float m, float o) override;
  // The orientation's translation and the anchor = the position, then as FlashVisual.
  void ProjectAnchor(const Vector3& position) override;
  // Local z along the normal, local y along a side vector s, local x along u = s x n.
  void SetOrientation(const Vector3& normal);

  Vector3 m_anchor;

 protected:
  PooledList* DrawList() override { return &m_visible; }

 private:
  PooledList m_visible;
};

// The default orientation of a shockwave (a flat shape lies on the ground): rows (1, 0, 0),
// (0, c, -s), (0, s, c) with s and c the table's sine and cosine at a quarter turn; built
// when flash.stg is read.
extern Matrix34 gShockwaveGroundMatrix;
void BuildShockwaveGroundMatrix();
