#pragma once
// Small builders of polygons for the pipeline tests: a polygon owns its corners, its corner
// pointers and its vertex data, so a test can state a shape in one line.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/render_pools.h"
#include "render/render_poly.h"

struct Corner {
  float x, y, z, shade;
  float u = 0.0f, v = 0.0f;  // base set (or the colour, in u, for colour polygons)
};

// A polygon with its own arrays. Not movable: the record points into itself.
class TestPoly {
 public:
  // sets: 1 for a plain textured polygon, 1 + layers for a layered one. Layer k's pair of a
  // corner is the base pair plus (100 k, 100 k).
  TestPoly(std::vector<Corner> corners, uint32_t flags, int layers = 0) {
    const int n = static_cast<int>(corners.size());
    verts_.resize(n);
    ptrs_.resize(n);
    for (int i = 0; i < n; ++i) {
      verts_[i] = RenderVertex{corners[i].x, corners[i].y, corners[i].z, corners[i].shade};
      ptrs_[i] = &verts_[i];
    }
    if (flags & kPolyTextured) {
      const int sets = 1 + layers;
      data_.resize(2 * sets * n);
      for (int k = 0; k < sets; ++k) {
        for (int i = 0; i < n; ++i) {
          data_[2 * (k * n + i)] = corners[i].u + 100.0f * k;
          data_[2 * (k * n + i) + 1] = corners[i].v + 100.0f * k;
        }
      }
    } else if (flags & kPolyColourIndexed) {
      for (int i = 0; i < n; ++i) data_.push_back(corners[i].u);
    }
    poly.vertexCount = n;
    poly.vertices = ptrs_.data();
    poly.flags = flags | (layers > 0 ? kPolyDecalLayers : 0);
    poly.layerCount = static_cast<uint32_t>(layers);
    poly.vertexData = data_.empty() ? nullptr : data_.data();
  }
  TestPoly(const TestPoly&) = delete;
  TestPoly& operator=(const TestPoly&) = delete;

  RenderPoly poly;
  // The polygon's own corners, as made (a clip may leave some of them out of the polygon).
  RenderVertex* OwnVertices() { return verts_.data(); }
  RenderVertex* OwnVerticesEnd() { return verts_.data() + verts_.size(); }

 private:
  std::vector<RenderVertex> verts_;
  std::vector<RenderVertex*> ptrs_;
  std::vector<float> data_;
};

// Links the polygons in the order given; returns the head.
inline RenderPoly* Link(std::initializer_list<RenderPoly*> polys) {
  RenderPoly* head = nullptr;
  RenderPoly* prev = nullptr;
  for (RenderPoly* p : polys) {
    p->next = nullptr;
    if (prev) prev->next = p;
    else head = p;
    prev = p;
  }
  return head;
}

inline std::vector<RenderPoly*> ListOf(RenderPoly* head) {
  std::vector<RenderPoly*> out;
  for (RenderPoly* p = head; p; p = p->next) out.push_back(p);
  return out;
}

// Pair (u, v) of corner i in set k.
inline float U(const RenderPoly& p, int i, int k = 0) {
  return p.vertexData[2 * (k * p.vertexCount + i)];
}
inline float V(const RenderPoly& p, int i, int k = 0) {
  return p.vertexData[2 * (k * p.vertexCount + i) + 1];
}

// The frame's pools, allocated for one test and freed after it.
class FramePools : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocRenderPools());
    ResetRenderPools();
    ResetDroppedPolyCount();
  }
  void TearDown() override { FreeRenderPools(); }
};
