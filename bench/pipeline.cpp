// Throughput of the polygon pipeline's first stages on a ground-like mesh seen from just above
// it: transform, near-plane clip, projection, back-face cull and viewport clip; and the five
// replaceable routines one by one, the generic forms beside the 3DNow! ones.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/grid_mesh.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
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

// One side of the comparison: the generic forms or the 3DNow! ones.
struct Forms {
  void (*transform)(const Matrix34&, const RenderVertex*, const RenderVertex*, RenderVertex*);
  void (*project)(RenderVertex*, RenderVertex*, float, float, float, float);
  RenderPoly* (*cull)(RenderPoly*);
  void (*clip)(RenderPoly**, RenderPoly**, float, float, float, float, const ClipPools&);
};
constexpr Forms kGeneric{&TransformVertices, &ProjectPoints, &CullBackFacesScreen,
                         &ClipPolysToViewport};
constexpr Forms kAmd3dnow{&amd3dnow::TransformVertices, &amd3dnow::ProjectPoints,
                          &amd3dnow::CullBackFacesScreen, &amd3dnow::ClipPolysToViewport};

// The mesh in camera space, its near-plane clip done: what the transform and the projection
// take, and the list the cull and the clip take.
struct CameraMesh {
  Matrix34 worldToCamera;
  GridMesh mesh{48};
  std::vector<RenderVertex> camera;
  CameraMesh() {
    SetUpMeshFrame(&worldToCamera);
    TransformPoints(worldToCamera, mesh.points.data(), mesh.points.data() + mesh.points.size(),
                    mesh.vertices.data());
    camera = mesh.vertices;
  }
  // The near-clipped, projected list of this frame (the pools reset first).
  RenderPoly* ProjectedList() {
    ResetRenderPools();
    mesh.vertices = camera;
    mesh.Prepare(kPolyTextured | kPolyPerspective);
    RenderPoly* list = ClipMeshPolysZ(mesh.polys.data(), static_cast<int>(mesh.polys.size()),
                                      kNearPlaneZ, 20000.0f, FrameClipPools());
    const ViewProjection& v = gViewProjection;
    ProjectPoints(mesh.vertices.data(), mesh.vertices.data() + mesh.vertices.size(), v.centreX,
                  v.centreY, v.scale, v.aspect);
    return list;
  }
};

void VerticesRate(benchmark::State& state, std::size_t n) {
  state.counters["vertices/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(n), benchmark::Counter::kIsRate);
}

void BM_Transform(benchmark::State& state, Forms forms) {
  CameraMesh m;
  std::vector<RenderVertex> out(m.camera.size());
  for (auto _ : state) {
    forms.transform(m.worldToCamera, m.camera.data(), m.camera.data() + m.camera.size(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  VerticesRate(state, m.camera.size());
  FreeRenderPools();
}

void BM_Project(benchmark::State& state, Forms forms) {
  CameraMesh m;
  const ViewProjection& v = gViewProjection;
  std::vector<RenderVertex> work(m.camera.size());
  for (auto _ : state) {
    work = m.camera;
    forms.project(work.data(), work.data() + work.size(), v.centreX, v.centreY, v.scale, v.aspect);
    benchmark::DoNotOptimize(work.data());
  }
  VerticesRate(state, m.camera.size());
  FreeRenderPools();
}

// Cull and then clip the projected mesh; the rebuild of each frame's list is outside the timing.
void BM_CullAndClip(benchmark::State& state, Forms forms) {
  CameraMesh m;
  const ViewProjection& v = gViewProjection;
  std::size_t polys = 0, kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RenderPoly* list = m.ProjectedList();
    polys = 0;
    for (RenderPoly* p = list; p; p = p->next) ++polys;
    state.ResumeTiming();
    list = forms.cull(list);
    RenderPoly* last = nullptr;
    forms.clip(&list, &last, v.left, v.top, v.right, v.bottom, FrameClipPools());
    benchmark::DoNotOptimize(list);
    kept = 0;
    for (RenderPoly* p = list; p; p = p->next) ++kept;
  }
  state.counters["polygons/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(polys), benchmark::Counter::kIsRate);
  state.counters["kept"] = static_cast<double>(kept);
  FreeRenderPools();
}

BENCHMARK_CAPTURE(BM_Transform, generic, kGeneric);
BENCHMARK_CAPTURE(BM_Transform, amd3dnow, kAmd3dnow);
BENCHMARK_CAPTURE(BM_Project, generic, kGeneric);
BENCHMARK_CAPTURE(BM_Project, amd3dnow, kAmd3dnow);
BENCHMARK_CAPTURE(BM_CullAndClip, generic, kGeneric);
BENCHMARK_CAPTURE(BM_CullAndClip, amd3dnow, kAmd3dnow);

}  // namespace
