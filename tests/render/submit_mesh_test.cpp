/*
 * Checks how a mesh is turned into screen polygons and sorted onto lists. SubmitMesh transforms
 * the points into the vertex array, drops back faces, clips, stamps flags and tables, then puts
 * polygons on gMeshPolyList or hands them to AddSortedPoly; SubmitGroundMesh feeds gMainPolyList
 * instead. The lists link the test's own polygons, so a mesh must outlive the checks on them.
 * Submitting changes polygons in place, and they have to be prepared again before the next
 * submission.
 */
#include "render/submit_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/core/detail_settings.h"
#include "render/terrain_light.h"
#include "render/test_polys.h"
#include "render/view_projection.h"

// A stand-in for the back-end's sorted list, which the mesh path calls.
namespace {
std::vector<RenderPoly*> gSorted;
}  // namespace

// Defined outside the unnamed namespace because the mesh code links to it by name. It records the
// polygons in the order of the calls.
void AddSortedPoly(RenderPoly* poly) { gSorted.push_back(poly); }

namespace {

// A small mesh in model space: a square of two front-facing triangles and one back-facing
// triangle, and a triangle reaching 95 units towards the eye. Placed 100 units in front of a
// camera at the origin, its front faces cover (320, 240) to about (375, 295) on the screen.
struct Mesh {
  std::array<Vector3, 6> points{{{0, 0, 0},
                                 {0, -10, 0},
                                 {-10, 0, 0},
                                 {-10, -10, 0},
                                 {0, -10, -95},
                                 {-10, 0, -95}}};
  std::array<RenderVertex, 6> vertices{};
  static constexpr int kPolys = 4;
  // Faces 0 and 2 use the same three points in opposite order, which makes one front-facing and
  // the other back-facing. Face 3 reaches point 5, which lies at depth 5 when the mesh is placed
  // at 100.
  static constexpr int kCorners[kPolys][3] = {{0, 1, 2}, {1, 3, 2}, {0, 2, 1}, {0, 1, 5}};
  std::array<RenderPoly, kPolys> polys{};
  std::array<std::array<RenderVertex*, 3>, kPolys> corners{};
  std::array<std::array<float, 6>, kPolys> uvs{};

  // Rebuilds the polygons for a submission, as the model code does every frame.
  void Prepare(std::array<uint32_t, kPolys> ownFlags = {kPolyTextured, kPolyTextured,
                                                        kPolyTextured, kPolyTextured}) {
    for (int p = 0; p < kPolys; ++p) {
      for (int c = 0; c < 3; ++c) {
        corners[p][c] = &vertices[kCorners[p][c]];
        uvs[p][2 * c] = 8.0f * c;
        uvs[p][2 * c + 1] = 4.0f;
      }
      polys[p] = RenderPoly{};
      polys[p].vertexCount = 3;
      polys[p].vertices = corners[p].data();
      polys[p].vertexData = uvs[p].data();
      polys[p].flags = ownFlags[p];
    }
  }
  // Only the square's two front faces and the back face.
  int SquareOnly() const { return 3; }
};

Matrix34 Placed(float z) {
  Matrix34 m = IdentityMatrix34();
  // Row 2, column 3 is the translation along z, so the mesh is moved away from the eye without
  // being turned.
  m.m[2][3] = z;
  return m;
}

class Submission : public FramePools {
 protected:
  void SetUp() override {
    FramePools::SetUp();
    ResetDetailSettings();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    gSorted.clear();
    // Nulled for each test, since a test may link its own local polygons into this global.
    gMainPolyList = nullptr;
  }

  void Submit(Mesh& mesh, uint32_t flags, float z, int polyCount,
              const Vector3* light = nullptr, const uint8_t* colours = nullptr,
              const uint8_t* shades = nullptr, float far = 20000.0f) {
    static const Matrix34 world = IdentityMatrix34();
    SubmitMesh(Placed(z), flags, far, light, 0.0f, mesh.points.data(), mesh.vertices.data(),
               static_cast<int>(mesh.points.size()), mesh.polys.data(), polyCount, colours,
               shades, &world);
  }
};

constexpr uint32_t kModelFlags = kPolyTextured | kPolyPerspective | kPolyPassThrough;

TEST_F(Submission, MeshBehindTheNearPlaneAddsNothing) {
  Mesh mesh;
  mesh.Prepare();
  // At -100 the mesh's depths run from -100 to -195, so no polygon reaches the near plane.
  Submit(mesh, kModelFlags, -100.0f, Mesh::kPolys);
  EXPECT_EQ(gMeshPolyList, nullptr);
  EXPECT_TRUE(gSorted.empty());
}

TEST_F(Submission, FrontFacesGoOnTheMeshListAndDepthWritersInFront) {
  Mesh a, b, c;
  a.Prepare();
  b.Prepare();
  c.Prepare();
  // Three reversals leave the two faces in the opposite order to the array, hence 1 before 0.
  Submit(a, kModelFlags, 100.0f, a.SquareOnly());
  // Within a mesh: the near clip, the cull and the viewport clip each reverse the order.
  EXPECT_EQ(ListOf(gMeshPolyList), (std::vector<RenderPoly*>{&a.polys[1], &a.polys[0]}));
  // The depth-writing mesh goes in front of what is already listed, while the next one, without
  // that flag, goes behind. The order is therefore b, a, c, although a was submitted first.
  Submit(b, kModelFlags | kPolyDepthWrite, 100.0f, b.SquareOnly());
  Submit(c, kModelFlags, 100.0f, c.SquareOnly());
  EXPECT_EQ(ListOf(gMeshPolyList),
            (std::vector<RenderPoly*>{&b.polys[1], &b.polys[0], &a.polys[1], &a.polys[0],
                                      &c.polys[1], &c.polys[0]}));
  EXPECT_TRUE(gSorted.empty());
  // Screen space now: corner 0 of the first face is the view centre at 1/100 depth, its
  // coordinates scaled by that depth.
  EXPECT_EQ(a.vertices[0].x, 320.0f);
  EXPECT_EQ(a.vertices[0].z, 0.01f);
  EXPECT_FLOAT_EQ(U(a.polys[0], 1), 8.0f * 0.01f);
}

TEST_F(Submission, AlphaTestedAndTranslucentPolygonsGoToTheSortedList) {
  Mesh mesh;
  // Only polygon 0 has the alpha test, and the submission's flags do not, so one mesh is split
  // between the two lists.
  mesh.Prepare({kPolyTextured | kPolyAlphaTested, kPolyTextured, kPolyTextured, kPolyTextured});
  Submit(mesh, kModelFlags, 100.0f, mesh.SquareOnly());
  EXPECT_EQ(ListOf(gMeshPolyList), (std::vector<RenderPoly*>{&mesh.polys[1]}));
  EXPECT_EQ(gSorted, (std::vector<RenderPoly*>{&mesh.polys[0]}));
  EXPECT_NE(mesh.polys[0].flags & kPolyAlphaTested, 0u) << "kept from the polygon's own flags";

  // Both the mesh list and the recorded polygons must be emptied, or the first submission would
  // show up in the second check.
  ResetRenderPools();
  gSorted.clear();
  mesh.Prepare();
  Submit(mesh, kModelFlags | kPolyTranslucent, 100.0f, mesh.SquareOnly());
  EXPECT_EQ(gMeshPolyList, nullptr);
  EXPECT_EQ(gSorted, (std::vector<RenderPoly*>{&mesh.polys[1], &mesh.polys[0]}));
}

TEST_F(Submission, TablesAndFlagsAreStampedOnEveryPolygon) {
  struct Case {
    uint32_t flags;
    const uint8_t* colours;
    const uint8_t* shades;
    const uint8_t* wantColours;
    const uint8_t* wantShades;
  };
  static const uint8_t team[4] = {1, 2, 3, 4};
  static uint8_t shadeTable[256];
  // A table flag with no table passed selects a default, a passed table is used as it is, and
  // without the flag the pointer ends up null.
  const Case cases[] = {
      {kPolyTeamColour, nullptr, nullptr, gIdentityColourTable, nullptr},
      {kPolyShadeTable, nullptr, nullptr, nullptr, gZeroShadeTable},
      {kPolyShadeTableAlt, nullptr, nullptr, nullptr, gZeroShadeTable},
      {kPolyTeamColour | kPolyShadeTable, team, shadeTable, team, shadeTable},
      {0, nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ResetRenderPools();
    Mesh mesh;
    // Polygon 0 brings flags of its own to show which survive: texture repeat does, depth writing
    // and the constant flag do not. The constant flag is dropped even though the submission asks
    // for it too.
    mesh.Prepare({kPolyTextured | kPolyTextureRepeat | kPolyConstant | kPolyDepthWrite,
                  kPolyTextured, kPolyTextured, kPolyTextured});
    mesh.polys[0].colourTable = gZeroShadeTable;  // whatever was there is replaced
    Submit(mesh, kModelFlags | kPolyConstant | c.flags, 100.0f, mesh.SquareOnly(), nullptr,
           c.colours, c.shades);
    const RenderPoly& p = mesh.polys[0];
    EXPECT_EQ(p.colourTable, c.wantColours) << c.flags;
    EXPECT_EQ(p.shadeTable, c.wantShades) << c.flags;
    EXPECT_EQ(p.flags, kModelFlags | c.flags | kPolyTextureRepeat)
        << "own 0x10000 kept, own 0x8 and every 0x20 dropped";
  }
}

TEST_F(Submission, LightingRunsOnlyWithAPositionOnMeshesThatAreLit) {
  // With no terrain loaded and no lights, lighting gives every vertex the average light.
  gTerrainAverageLight = 77.0f;
  const Vector3 light{0, 0, 0};
  // Light needs both a position and a mesh that is neither unshaded nor unlit. The shade of 5 set
  // beforehand is a marker: it stays when lighting is skipped and becomes 77 when it runs.
  struct Case {
    const Vector3* position;
    uint32_t flags;
    bool lit;
  } cases[] = {{&light, 0, true}, {nullptr, 0, false}, {&light, kPolyUnshaded, false}, {&light, kPolyUnlit, false}};
  for (const Case& c : cases) {
    ResetRenderPools();
    Mesh mesh;
    for (RenderVertex& v : mesh.vertices) v.shade = 5.0f;
    mesh.Prepare();
    Submit(mesh, kModelFlags | c.flags, 100.0f, mesh.SquareOnly(), c.position);
    EXPECT_EQ(mesh.vertices[0].shade, c.lit ? 77.0f : 5.0f) << c.flags;
  }
  gTerrainAverageLight = 0.0f;
}

TEST_F(Submission, PolygonsBeyondTheFarDistanceStayAndCarryTheFogBit) {
  Mesh mesh;
  mesh.Prepare();
  // The far distance is 50 and the mesh stands at 100. Both front faces are still listed, now with
  // the fog flag.
  Submit(mesh, kModelFlags, 100.0f, mesh.SquareOnly(), nullptr, nullptr, nullptr, 50.0f);
  ASSERT_EQ(ListOf(gMeshPolyList).size(), 2u);
  for (RenderPoly* p : ListOf(gMeshPolyList)) {
    EXPECT_NE(p->flags & kPolyFogged, 0u);
    EXPECT_EQ(p->flags & kPolyMeshFogged, 0u) << "the clipper's second bit is not kept";
  }
}

TEST_F(Submission, PolygonCrossingTheNearPlaneIsClippedButLeftOutOfAGroundMesh) {
  Mesh mesh;
  mesh.Prepare();
  Submit(mesh, kModelFlags, 100.0f, Mesh::kPolys);
  std::vector<RenderPoly*> list = ListOf(gMeshPolyList);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.front(), &mesh.polys[3]);
  EXPECT_GT(mesh.polys[3].vertexCount, 3) << "clipped by the near plane and the viewport";
  // After clipping the polygon has more corners than the three pointers the mesh holds for it, so
  // the corners are read through the polygon's own vertices pointer.
  for (int i = 0; i < mesh.polys[3].vertexCount; ++i) {
    const RenderVertex& v = *mesh.polys[3].vertices[i];
    EXPECT_TRUE(v.x >= 0 && v.x <= 640 && v.y >= 0 && v.y <= 480) << v.x << ", " << v.y;
  }

  Mesh ground;
  ground.Prepare({kPolyTextured | kPolyFogged | kPolyTranslucent, kPolyTextured, kPolyTextured,
                  kPolyTextured});
  RenderPoly before;
  gMainPolyList = &before;
  // Ends the list after this polygon, so that ListOf can walk it. The ground's faces must come
  // before it.
  before.next = nullptr;
  SubmitGroundMesh(Placed(100.0f), ground.points.data(), ground.vertices.data(),
                   static_cast<int>(ground.points.size()), ground.polys.data(), Mesh::kPolys);
  EXPECT_EQ(ListOf(gMainPolyList),
            (std::vector<RenderPoly*>{&ground.polys[1], &ground.polys[0], &before}));
  // Ground polygons get a fixed set of flags, with only the fog bit carried over from these own
  // flags; translucency is lost. Polygon 3, which crosses the near plane, is not listed at all.
  EXPECT_EQ(ground.polys[0].flags, 0x119u | kPolyFogged) << "own 0x400 kept, own 0x800 not";
  EXPECT_EQ(ground.polys[1].flags, 0x119u);
}

}  // namespace
