/*
 * Tests how flash visuals take triangles for a shape from a shared pool, place them on screen and
 * hand them on for drawing. The fixture rebuilds the global projection, camera, clip range and
 * shape list for each test, since the visuals read them. A test picks a shape first, sets scales
 * and alpha, projects an anchor point and then draws, or sets the depth by hand and builds the
 * vertices directly. Results are read from the held triangles and from the manager's flat list.
 */
#include "render/flash_visual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "render/effect_shape.h"
#include "render/screen_triangle.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

class FlashVisualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    ResetDetailSettings();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    // Overrides the scale after the projection setup, so that screen x is 320 - 320 * x / z and y
    // is 240 - 320 * y / z in the tests below.
    gViewProjection.scale = 320.0f;
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, Vector3{0, 0, 0}, 0, 0, 0);
    InitScreenTriangles();
    SetScreenClipRect(0, 0, 640, 480, 10, 22000);
    BuildShockwaveGroundMatrix();
    os::SetDebugCapture(&log_);
    RegisterEffectShapeBlocks();
    ResetEffectShapeNames();
    // POINT is one triangle in which only the first vertex has a z other than 0, so a depth offset
    // shows on that vertex alone. RING gives eight triangles.
    const std::string text =
        "BEGIN SHAPE POINT\n SET NUMPOLYS 1\n TRI GSHADE\n VERT 1 0 1\n VERT 0 1 0\n VERT -1 0 0\n"
        " COLOR 255 255 255 100\n COLOR 255 255 255 100\n COLOR 255 255 255 100\nEND\n"
        "BEGIN SHAPE RING\n SET NUMPOLYS 8\n TORUS 0.5 0.8\nEND\n";
    ReadSettingsText(text.data(), text.size(), "flash.stg(TEST)", kSettingsBothPasses);
  }
  void TearDown() override {
    FlushScreenTriangles();
    FreeEffectShapes();
    FreeScreenTriangles();
    // The capture was given the address of log_, a member of this fixture, so it is detached
    // before the fixture is destroyed.
    os::SetDebugCapture(nullptr);
  }

  // Needs a visual that holds a shape: the front entry is cast with no check for an empty list.
  static ScreenTriangle* First(FlashVisual& v) { return static_cast<ScreenTriangle*>(v.m_triangles.Front()); }

  std::string log_;
};

TEST_F(FlashVisualTest, ShapesAreCopiedIntoAllocatedTriangles) {
  FlashVisual v;
  const int before = FreeScreenTriangleCount();
  ASSERT_EQ(v.SetShape(FindEffectShape("RING")), 1);
  EXPECT_EQ(v.m_triangles.Count(), 8);
  EXPECT_EQ(FreeScreenTriangleCount(), before - 8);
  EXPECT_EQ(v.SetShape(-1), 0);
  EXPECT_TRUE(v.m_triangles.Empty());
  EXPECT_EQ(FreeScreenTriangleCount(), before);
  // With 100 or fewer free, nothing is held.
  std::vector<ScreenTriangle*> taken;
  while (FreeScreenTriangleCount() > 104) taken.push_back(AllocScreenTriangle());
  // The count starts above 100, but eight triangles would take it from 104 to 96. The refusal must
  // therefore keep no part of the ring and leave all 104 free.
  EXPECT_EQ(v.SetShape(FindEffectShape("RING")), 0);
  EXPECT_TRUE(v.m_triangles.Empty());
  EXPECT_EQ(FreeScreenTriangleCount(), 104);
  for (ScreenTriangle* t : taken) FreeScreenTriangle(t);
}

TEST_F(FlashVisualTest, TooNearIsNeitherProjectedNorDrawn) {
  FlashVisual v;
  v.SetShape(FindEffectShape("POINT"));
  v.m_widthScale = v.m_heightScale = 10.0f;
  // A marker value: it survives the projection at depth 5, nearer than the clip limit of 10,
  // although the depth itself is stored.
  v.m_screenX = -7.0f;
  v.ProjectAnchor(Vector3{0, 0, 5});
  EXPECT_EQ(v.m_depth, 5.0f);
  EXPECT_EQ(v.m_screenX, -7.0f);
  v.Draw();
  EXPECT_TRUE(gScreenTriangleManager->m_flat.Empty());
  v.ProjectAnchor(Vector3{0, 0, 100});
  EXPECT_EQ(v.m_screenX, 320.0f);
  v.Draw();
  EXPECT_EQ(gScreenTriangleManager->m_flat.Count(), 1);
}

TEST_F(FlashVisualTest, DepthFloorDiffersBetweenFlatAndTurningVisuals) {
  FlashVisual flat;
  RotatingFlashVisual turning;
  for (FlashVisual* v : {static_cast<FlashVisual*>(&flat), static_cast<FlashVisual*>(&turning)}) {
    v->SetShape(FindEffectShape("POINT"));
    v->m_heightScale = 40.0f;
    v->m_alpha = 0.5f;
    v->m_depth = 30.0f;
    v->BuildVertices(1.0f, 1.0f);
  }
  // The first vertex has z 1, so its depth is 30 - 1 * 40 = -10, which is raised to 1 for the flat
  // visual and to 10 for the turning one. The second has z 0 and keeps 30, and its alpha is 100 *
  // 0.5 = 50.
  EXPECT_EQ(First(flat)->v[0].z, 1.0f);
  EXPECT_EQ(First(turning)->v[0].z, 10.0f);
  EXPECT_EQ(First(flat)->v[0].oow, 1.0f);
  EXPECT_EQ(First(flat)->v[1].z, 30.0f);
  EXPECT_EQ(First(flat)->v[1].a, 50.0f);
}

TEST_F(FlashVisualTest, AQuarterTurnMapsXOntoY) {
  RotatingFlashVisual v;
  v.SetShape(FindEffectShape("POINT"));
  // Angles run to 2048 for a full turn, so 512 is a quarter.
  v.m_angle = 512;
  v.m_depth = 100.0f;
  v.BuildVertices(1.0f, 1.0f);
  EXPECT_NEAR(First(v)->v[0].x, 0.0f, 1e-6f);  // (1, 0) ...
  EXPECT_NEAR(First(v)->v[0].y, 1.0f, 1e-6f);  // ... to (0, 1)
}

TEST_F(FlashVisualTest, OrientationFromAnUpwardNormal) {
  FlashVisual3D v;
  v.SetOrientation(Vector3{0, 1, 0});
  // The normal itself is the third column, and u x s = n.
  const float expected[3][3] = {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}};  // columns u, s, n
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(v.m_matrix.m[r][c], expected[r][c]) << r << c;
}

// Shockwave vertices reach the clipper in screen pixels like every other flash vertex.
TEST_F(FlashVisualTest, ShockwaveVerticesAreProjectedToTheScreen) {
  FlashVisual3D v;
  ASSERT_EQ(v.SetShape(FindEffectShape("RING")), 1);
  v.m_widthScale = v.m_heightScale = 100.0f;
  v.m_alpha = 1.0f;
  // Below the camera's axis: the anchor lands at x 320, y 240 + 320 * 50 / 1000 = 256.
  const Vector3 anchor{0, -50, 1000};
  v.ProjectAnchor(anchor);
  v.Draw();
  const EffectShape* shape = GetEffectShape(FindEffectShape("RING"));
  int i = 0;
  for (ListNode* n = v.m_triangles.Begin(); n != v.m_triangles.End(); n = n->next, ++i) {
    const ScreenTriangle* t = static_cast<ScreenTriangle*>(n->value);
    for (int k = 0; k < 3; ++k) {
      // The held triangles keep the shape's order, so index i pairs each one with its source.
      const ScreenVertex& s = shape->m_triangles[i].v[k];
      // Local (-x w, -y h, -z h) on the ground matrix, then through the camera (identity).
      const float lx = -s.x * 100.0f, ly = -s.y * 100.0f, lz = -s.z * 100.0f;
      const Matrix34& g = gShockwaveGroundMatrix;
      const float cx = g.m[0][0] * lx + g.m[0][1] * ly + g.m[0][2] * lz + anchor.x;
      const float cy = g.m[1][0] * lx + g.m[1][1] * ly + g.m[1][2] * lz + anchor.y;
      const float cz = g.m[2][0] * lx + g.m[2][1] * ly + g.m[2][2] * lz + anchor.z;
      EXPECT_NEAR(t->v[k].x, 320.0f - 320.0f * cx / cz, 1e-3f);
      EXPECT_NEAR(t->v[k].y, 240.0f - 320.0f * cy / cz, 1e-3f);
      EXPECT_NEAR(t->v[k].oow, 1.0f / cz, 1e-9f);
    }
    EXPECT_NE(t->flags & kTriCameraSpace, 0);
  }
  EXPECT_EQ(gScreenTriangleManager->m_flat.Count(), 8);  // all inside the screen
}

TEST_F(FlashVisualTest, NothingIsBuiltForAFlashOutsideTheViewport) {
  FlashVisual v;
  v.SetShape(FindEffectShape("POINT"));
  v.m_widthScale = v.m_heightScale = 10.0f;
  // Screen x is 320 + 320 * 1000 / 100 = 3520, far beyond the right edge at 640.
  v.ProjectAnchor(Vector3{-1000, 0, 100});  // far right of the screen
  // Another marker: building the vertices would overwrite it, so finding it unchanged shows that
  // Draw gave up before that step.
  First(v)->v[0].x = -1.0f;
  v.Draw();
  EXPECT_EQ(First(v)->v[0].x, -1.0f);
  EXPECT_TRUE(gScreenTriangleManager->m_flat.Empty());
}

}  // namespace
