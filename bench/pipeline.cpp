// Throughput of the polygon pipeline's first stages on a ground-like mesh seen from just above
// it: transform, near-plane clip, projection, back-face cull and viewport clip.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/grid_mesh.h"
#include "render/clip_polys_z.h"
#include "render/render_pools.h"
#include "render/transform_points.h"
#include "render/vertex_pipeline.h"
#include "render/view_projection.h"

namespace {

void BM_TransformClipProject(benchmark::State& state) {
  Matrix34 worldToCamera;
  SetUpMeshFrame(&worldToCamera);
  GridMesh mesh(static_cast<int>(state.range(0)));
  const ViewProjection& v = gViewProjection;
  const ClipPools pools = FrameClipPools();
  std::size_t kept = 0;
  for (auto _ : state) {
    ResetRenderPools();
    mesh.Prepare(kPolyTextured | kPolyPerspective);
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
  ReportMeshRun(state, mesh, kept);
}
BENCHMARK(BM_TransformClipProject)->Arg(16)->Arg(32)->Arg(48);

}  // namespace
