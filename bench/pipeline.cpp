// Throughput of the polygon pipeline's first stages on a ground-like mesh seen from just above
// it: transform, near-plane clip, projection, back-face cull and viewport clip.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/detail_settings.h"
#include "app/lookup_tables.h"
#include "render/clip_polys_z.h"
#include "render/render_pools.h"
#include "render/transform_points.h"
#include "render/vertex_pipeline.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

// A grid of cells x cells squares, two triangles each, 40 units apart, lying 30 units below
// the eye and starting 150 units behind it: its near rows cross the near plane and its sides
// run off the screen.
struct GridMesh {
  int side;
  std::vector<Vector3> points;
  std::vector<RenderVertex> vertices;
  std::vector<int> corners;  // three per triangle
  std::vector<RenderVertex*> pointers;
  std::vector<float> uvs;
  std::vector<RenderPoly> polys;

  explicit GridMesh(int cells) : side(cells + 1) {
    for (int r = 0; r < side; ++r) {
      for (int c = 0; c < side; ++c) {
        points.push_back(Vector3{(c - cells / 2) * 40.0f, -30.0f, r * 40.0f - 150.0f});
      }
    }
    vertices.resize(points.size());
    for (int r = 0; r < cells; ++r) {
      for (int c = 0; c < cells; ++c) {
        const int a = r * side + c, b = a + 1, d = a + side, e = d + 1;
        const int tris[2][3] = {{a, d, b}, {b, d, e}};
        for (const auto& t : tris) corners.insert(corners.end(), t, t + 3);
      }
    }
    pointers.resize(corners.size());
    uvs.resize(2 * corners.size());
    polys.resize(corners.size() / 3);
  }

  // The per-frame rebuild of the polygons that the model code does before a submission.
  void Prepare() {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      pointers[i] = &vertices[corners[i]];
      uvs[2 * i] = static_cast<float>(i % 3) * 16.0f;
      uvs[2 * i + 1] = 8.0f;
    }
    for (std::size_t p = 0; p < polys.size(); ++p) {
      polys[p] = RenderPoly{};
      polys[p].vertexCount = 3;
      polys[p].vertices = &pointers[3 * p];
      polys[p].vertexData = &uvs[6 * p];
      polys[p].flags = kPolyTextured | kPolyPerspective;
    }
  }
};

void BM_TransformClipProject(benchmark::State& state) {
  BuildTrigTables();
  ResetDetailSettings();
  AllocRenderPools();
  SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
  Matrix34 worldToCamera, cameraToWorld;
  BuildRotationMatrix(&worldToCamera, &cameraToWorld, Vector3{0, 0, 0}, 0, 40, 0);
  GridMesh mesh(static_cast<int>(state.range(0)));
  const ViewProjection& v = gViewProjection;
  const ClipPools pools = FrameClipPools();
  std::size_t kept = 0;
  for (auto _ : state) {
    ResetRenderPools();
    mesh.Prepare();
    RenderVertex* const added = gRenderPools.vertices.current;
    TransformPoints(worldToCamera, mesh.points.data(), mesh.points.data() + mesh.points.size(),
                    mesh.vertices.data());
    RenderPoly* list = ClipMeshPolysZ(mesh.polys.data(), static_cast<int>(mesh.polys.size()),
                                      kNearPlaneZ, 20000.0f, pools);
    ProjectPoints(mesh.vertices.data(), mesh.vertices.data() + mesh.vertices.size(), v.centreX,
                  v.centreY, v.scale, v.aspect);
    ProjectPoints(added, gRenderPools.vertices.current, v.centreX, v.centreY, v.scale, v.aspect);
    ScaleUVsByW(list);
    list = CullBackFacesScreen(list);
    RenderPoly* last = nullptr;
    ClipPolysToViewport(&list, &last, v.left, v.top, v.right, v.bottom, pools);
    kept = 0;
    for (RenderPoly* p = list; p; p = p->next) ++kept;
    benchmark::DoNotOptimize(list);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["vertices/s"] = benchmark::Counter(
      iterations * static_cast<double>(mesh.points.size()), benchmark::Counter::kIsRate);
  state.counters["polygons/s"] = benchmark::Counter(
      iterations * static_cast<double>(mesh.polys.size()), benchmark::Counter::kIsRate);
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["dropped"] = static_cast<double>(DroppedPolyCount());
  FreeRenderPools();
}
BENCHMARK(BM_TransformClipProject)->Arg(16)->Arg(32)->Arg(48);

}  // namespace
