#pragma once
// Models for the tests: an archive in memory holding the demo kit's model textures (and any
// model files a test adds), mounted as xgame.cln, with the texture tables, the templates, the
// wreckage registry and the diagnostics reset around every test.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/lookup_tables.h"
#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "platform/os/debug.h"
#include "render/loaded_textures.h"
#include "render/model.h"
#include "render/model_loader.h"
#include "render/model_mesh_data.h"
#include "render/model_module.h"
#include "render/model_node.h"
#include "render/model_template.h"
#include "render/texture_handle.h"
#include "render/wreckage_models.h"
#include "tools/datakit/cln_writer.h"
#include "tools/datakit/demo_models.h"
#include "tools/datakit/model_textures.h"
#include "tools/datakit/model_writer.h"
#include "world/sim_ticks.h"

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    InitMatrixStacks();
    gTextureImages = 0;
    gGameTick = 0;
    ClearModelTextureNames();
    ClearModelBitmaps();
    os::SetDebugCapture(&log);
  }

  void TearDown() override {
    FreeModelTemplates();
    FreeWreckageBanks();
    FreeModelTextureNames();
    ClearModelTextureNames();
    FreeModelBitmaps();
    CloseClnArchives();
    os::SetDebugCapture(nullptr);
    gTextureImages = 0;
    gGameTick = 0;
  }

  // Mounts an archive with the kit's textures (unless left out) and the given files, in place
  // of the one mounted before.
  void Mount(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& models, bool textures = true) {
    CloseClnArchives();
    std::vector<datakit::ArchiveEntry> entries;
    if (textures) {
      for (const datakit::ModelTextureSpec& t : datakit::ModelTextures()) {
        entries.push_back({std::string("bitmaps\\") + t.name, datakit::EncodeModelTexture(t), datakit::Packing::kAuto});
      }
    }
    for (const auto& [path, bytes] : models) entries.push_back({path, bytes, datakit::Packing::kStored});
    std::string error;
    ASSERT_TRUE(datakit::BuildArchive(entries, &archive, &error)) << error;
    FILE* f = fmemopen(archive.data(), archive.size(), "rb");
    ASSERT_NE(f, nullptr);
    AttachClnArchive(f, 0);
  }

  void MountModel(const std::string& path, const datakit::ModelFileSpec& blueprint) {
    Mount({{path, datakit::EncodeModel(blueprint)}});
  }

  int Count(const std::string& needle) const {
    int n = 0;
    for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

  std::vector<uint8_t> archive;
  std::string log;
};

// Nodes of a tree, depth first.
inline std::vector<ModelNode*> TreeNodes(ModelNode* root) {
  std::vector<ModelNode*> nodes;
  ForEachNode(root, [&](ModelNode* n) { nodes.push_back(n); });
  return nodes;
}

// A small textured box part and a plain model of it (version 500).
inline datakit::ModelFileSpec BoxModel(const std::string& texture = "metal.bmp") {
  datakit::ModelFileSpec m;
  m.version = 500;
  m.kind = datakit::kModelPlain;
  m.textures = {texture};
  m.root = datakit::BoxPart("box", {0, 10, 0}, {10, 10, 10}, 0);
  m.radius = 18;
  m.halfExtents = {10, 20, 10};
  m.spheres = {{{0, 10, 0}, 18}};
  m.points = {{{0, 20, 0}, "top"}};
  return m;
}
