// Throughput of the software builds' mesh path on a ground-like mesh seen from just above it:
// transform, depth clip with the triangle split, projection, back-face cull, screen clip and
// the block buckets.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/grid_mesh.h"
#include "render/render_pools.h"
#include "render/soft/block_buckets.h"
#include "render/soft/soft_pipeline.h"
#include "render/view_projection.h"

namespace {

void BM_SoftMeshPath(benchmark::State& state) {
  Matrix34 worldToCamera;
  SetUpMeshFrame(&worldToCamera);
  GridMesh mesh(static_cast<int>(state.range(0)));
  const ViewProjection& v = gViewProjection;
  const ClipPools pools = FrameClipPools();
  std::size_t kept = 0;
  for (auto _ : state) {
    ResetRenderPools();
    ResetBlockPolys();
    mesh.Prepare(kPolyTextured);
    // Marks the vertex pool's top after the reset and before the depth clip, so that the vertices
    // the clip takes from the pool lie between this mark and the pool's new top.
    RenderVertex* const added = gRenderPools.vertices.current;
    soft::TransformPoints(worldToCamera, mesh.points.data(), mesh.points.data() + mesh.points.size(),
                          mesh.vertices.data());
    RenderPoly* list = soft::ClipMeshPolysZ(mesh.polys.data(), static_cast<int>(mesh.polys.size()),
                                            kNearPlaneZ, 17512.0f, pools);
    // Projection comes after the depth clip, which works on camera-space depths, and needs two
    // calls: the mesh's own vertices are in its array, those the clip added are in the pool.
    soft::ProjectPoints(mesh.vertices.data(), mesh.vertices.data() + mesh.vertices.size(),
                        v.centreX, v.centreY, v.scale, v.aspect);
    soft::ProjectPoints(added, gRenderPools.vertices.current, v.centreX, v.centreY, v.scale, v.aspect);
    list = soft::CullBackFacesScreen(list);
    RenderPoly* last = nullptr;
    soft::ClipPolysToViewport(&list, &last, v.left - 0.5f, v.top - 0.5f, v.right - 1.0f,
                              v.bottom - 1.0f, pools);
    // The clip can leave nothing, and then there is no first or last polygon to hand over.
    if (list) AttachPolysToBlocks(Vector3{0, 0, 300}, 400.0f, list, last);
    // Zeroed in every pass, so the reported count is the last frame's and not a sum over
    // iterations.
    kept = 0;
    for (RenderPoly* p = list; p; p = p->next) ++kept;
    benchmark::DoNotOptimize(list);
  }
  ReportMeshRun(state, mesh, kept);
}
BENCHMARK(BM_SoftMeshPath)->Arg(16)->Arg(32)->Arg(48);

}  // namespace
