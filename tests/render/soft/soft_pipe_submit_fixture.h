#pragma once
// The software submissions' tests: the frame's pools and projection, a camera, and demo models of
// the kit as meshes ready for SubmitMesh (their parts joined, their textures decoded into
// software texture records).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "render/render_pools.h"
#include "render/soft/block_buckets.h"
#include "render/submit_mesh.h"
#include "render/terrain_load.h"
#include "render/texture_handle.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "tools/datakit/demo_models.h"
#include "tools/datakit/model_textures.h"
#include "ui/hud_detail_services.h"

namespace softpipe_test {

// A demo model's parts joined into one mesh (children at their offsets, tracks ignored), one
// triangle per face with texel coordinates into 64 × 64 textures.
struct DemoMesh {
  std::vector<Vector3> points;
  std::vector<RenderVertex> vertices;
  std::vector<RenderVertex*> pointers;
  std::vector<float> uvs;
  std::vector<int> faceTexture;
  std::vector<RenderPoly> polys;
  std::map<std::string, std::vector<uint8_t>> texels;
  std::vector<TextureHandle> handles;
  float radius = 0.0f;

  explicit DemoMesh(const std::string& path) {
    const datakit::ModelFileSpec* model = nullptr;
    for (const datakit::DemoModel& m : datakit::DemoModels())
      if (m.path == path) model = &m.blueprint;
    if (!model) {
      ADD_FAILURE() << "no demo model " << path;
      return;
    }
    radius = model->radius;
    Add(model->root, datakit::Vec3f{});
    handles.resize(model->textures.size());
    for (std::size_t i = 0; i < model->textures.size(); ++i) {
      std::vector<uint8_t>& t = texels[model->textures[i]];
      if (t.empty()) t = DecodeTexture(model->textures[i]);
      handles[i].width = 64;
      handles[i].height = 64;
      handles[i].record = reinterpret_cast<TexRecord*>(t.data());
    }
    vertices.resize(points.size());
    polys.resize(faceTexture.size());
  }

  // The per-frame rebuild of the polygons before a submission.
  void Prepare() {
    work = uvs;
    for (std::size_t i = 0; i < pointers.size(); ++i) pointers[i] = &vertices[std::size_t(corner[i])];
    for (std::size_t f = 0; f < polys.size(); ++f) {
      polys[f] = RenderPoly{};
      polys[f].vertexCount = 3;
      polys[f].vertices = &pointers[3 * f];
      polys[f].vertexData = &work[6 * f];
      polys[f].texture = &handles[std::size_t(faceTexture[f])];
    }
  }

  // Through SubmitMesh standing at the world position (turned by yaw steps about y).
  void Submit(const Vector3& at, int yaw, uint32_t flags, const uint8_t* colourTable = nullptr) {
    Prepare();
    Matrix34 world{};
    const float c = TableCos(yaw), s = TableSin(yaw);
    world.m[0][0] = c;
    world.m[0][2] = s;
    world.m[1][1] = 1.0f;
    world.m[2][0] = -s;
    world.m[2][2] = c;
    world.m[0][3] = at.x;
    world.m[1][3] = at.y;
    world.m[2][3] = at.z;
    Matrix34 toCamera;
    MultiplyTransforms(&toCamera, gWorldToCamera, world);
    SubmitMesh(toCamera, flags, 17512.0f, &at, radius, points.data(), vertices.data(), int(points.size()), polys.data(),
               int(polys.size()), colourTable, nullptr, &world);
  }

 private:
  std::vector<float> work;
  std::vector<int> corner;

  void Add(const datakit::ModelPartSpec& part, datakit::Vec3f offset) {
    const int base = int(points.size());
    for (const datakit::Vec3f& v : part.vertices) points.push_back(Vector3{v.x + offset.x, v.y + offset.y, v.z + offset.z});
    for (std::size_t f = 0; f < part.faces.size(); ++f) {
      for (int k = 0; k < 3; ++k) corner.push_back(base + part.faces[f][std::size_t(k)]);
      for (int k = 0; k < 6; ++k) uvs.push_back(part.uvs[f][std::size_t(k)] * 63.9f);
      faceTexture.push_back(f < part.faceTextures.size() ? part.faceTextures[f] : 0);
    }
    pointers.resize(corner.size());
    for (const datakit::ModelPartSpec::Child& child : part.children)
      Add(child.part, datakit::Vec3f{offset.x + child.offset.x, offset.y + child.offset.y, offset.z + child.offset.z});
  }

  // The kit's 8-bit bitmap, its rows turned top first.
  static std::vector<uint8_t> DecodeTexture(const std::string& name) {
    std::vector<uint8_t> out(64 * 64, 0);
    for (const datakit::ModelTextureSpec& texture : datakit::ModelTextures()) {
      if (name != texture.name) continue;
      const std::vector<uint8_t> bmp = datakit::EncodeModelTexture(texture);
      uint32_t offset = 0;
      std::memcpy(&offset, bmp.data() + 10, 4);
      if (bmp.size() < offset + out.size()) break;
      for (int y = 0; y < 64; ++y) std::memcpy(out.data() + 64 * y, bmp.data() + offset + 64 * (63 - y), 64);
    }
    return out;
  }
};

// The frame's pools, the trig tables, a 640 × 480 projection and empty buckets.
class SoftPipeFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    InstallHudDetailServices();  // the back-end's view distance, as at start-up
    ResetDetailSettings();
    ASSERT_TRUE(AllocRenderPools());
    ResetRenderPools();
    ResetBlockPolys();
    gTerrainBlockMax = nullptr;
    gTerrainPolyList = nullptr;
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    Camera(Vector3{0, 0, 0}, 0, 0);
  }
  void TearDown() override {
    FreeRenderPools();
    ResetBlockPolys();
    gTerrainPolyList = nullptr;
  }
  static void Camera(const Vector3& eye, int16_t pitch, int16_t yaw) {
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, eye, 0, pitch, yaw);
    SetViewAxisFlag(yaw);
  }
  // Every block's polygons, taken once, joined in block order.
  static std::vector<RenderPoly*> TakeAll() {
    std::vector<RenderPoly*> out;
    for (int c = 0; c < 64; ++c) {
      for (int r = 0; r < 64; ++r) {
        RenderPoly* head = nullptr;
        RenderPoly* tail = nullptr;
        TakeBlockPolys(&head, &tail, c, r);
        for (RenderPoly* p = head; p; p = p == tail ? nullptr : p->next) out.push_back(p);
      }
    }
    return out;
  }
};

}  // namespace softpipe_test
