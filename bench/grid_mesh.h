#pragma once
// The ground-like mesh the pipeline benchmarks run: a grid seen from just above it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/core/orientation.h"
#include "render/render_poly.h"
#include "render/render_pools.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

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
  void Prepare(uint32_t flags) {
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
      polys[p].flags = flags;
    }
  }
};

// What a mesh run needs before its first frame: the tables, the frame's pools, a 640 × 480
// projection and the view from the origin pitched 40 steps down; the matrix goes to
// worldToCamera.
inline void SetUpMeshFrame(Matrix34* worldToCamera) {
  BuildTrigTables();
  ResetDetailSettings();
  AllocRenderPools();
  SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
  Matrix34 cameraToWorld;
  BuildRotationMatrix(worldToCamera, &cameraToWorld, Vector3{0, 0, 0}, 0, 40, 0);
}

// The rates of a run over the mesh, the polygons that came through and those the pools dropped;
// the pools are freed after.
inline void ReportMeshRun(benchmark::State& state, const GridMesh& mesh, std::size_t kept) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["vertices/s"] = benchmark::Counter(
      iterations * static_cast<double>(mesh.points.size()), benchmark::Counter::kIsRate);
  state.counters["polygons/s"] = benchmark::Counter(
      iterations * static_cast<double>(mesh.polys.size()), benchmark::Counter::kIsRate);
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["dropped"] = static_cast<double>(DroppedPolyCount());
  FreeRenderPools();
}
